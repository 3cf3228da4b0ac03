#pragma once

// An in-memory client library for the desk's tests: a client system with its
// event system, runner and relay team lists, changes object, extra data
// (scripted entry list lines), operation log and configuration, plus a
// client library whose entry field table knows a small fixed vocabulary. The
// tests drive the events themselves (every signal can be emitted directly)
// and read back what the desk called.

#include "ChangesData.h"
#include "ClientLibrary.h"
#include "ClientSystem.h"
#include "CommandLineOptions.h"
#include "ConfigData.h"
#include "DataSystem.h"
#include "EntryFieldTable.h"
#include "EventInfo.h"
#include "EventSystem.h"
#include "ExtraDataSystem.h"
#include "OperationLog.h"
#include "RelayTeam.h"
#include "RelayTeams.h"
#include "Runner.h"
#include "ScoreCardResult.h"
#include "ScoreSystem.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kavro::test {

class FakeRelayTeam;

class FakeRunner : public Runner {
public:
    FakeRunner(int number, const QString& name);

    QString ObjectId() const override { return objectId; }
    int RunnerNumber() const override { return number; }
    QString DisplayName() const override;
    QString RunnerName() const override { return name; }
    QString RunnerName2() const override { return name2; }
    QString ClubName() const override { return club; }
    QString ClubName2() const override { return club2; }
    QString CountryName() const override { return country; }
    QString CountryName2() const override { return country2; }
    int Age() const override { return age; }
    int Sex() const override { return sex; }
    int CardNumber() const override { return cardNumber; }
    QString CardMemo() const override { return cardMemo; }
    QString RunnerNumberToString(const QString& picture) const override;
    RelayTeamPtr RelayTeam() const override { return team.lock(); }
    int LegNumber() const override { return leg; }
    QString PhoneNumber() const override { return phone; }
    QString Memo() const override { return memo; }
    double ManualFinishTime() const override { return manualFinishTime; }

    QString objectId; // "RUNNER_" + number
    int number = 0;
    QString name, name2, club, club2, country, country2;
    int age = 0;
    int sex = 0;
    int cardNumber = 0;
    QString cardMemo, phone, memo;
    std::weak_ptr<kavro::RelayTeam> team; // the team holds its runners
    int leg = 0;
    double manualFinishTime = kNoDateTime;
};

class FakeRelayTeam : public RelayTeam {
public:
    FakeRelayTeam(int number, const QString& name, int legCount);

    QString ObjectId() const override { return objectId; }
    int TeamNumber() const override { return number; }
    QString TeamName() const override { return name; }
    QString TeamNumberToString(const QString& picture) const override;
    int MemberCount() const override { return static_cast<int>(members.size()); }
    RunnerPtr Member(int leg) const override;
    bool FlagA(const QString& fieldName) const override { return flagsA.value(fieldName); }
    bool FlagB(const QString& fieldName) const override { return flagsB.value(fieldName); }

    QString objectId; // "RELAY_TEAM_" + number
    int number = 0;
    QString name;
    std::vector<RunnerPtr> members; // leg 1 at index 0; nullptr for an empty place
    QHash<QString, bool> flagsA, flagsB;
};

// Runners and teams by object id; the number part may carry leading zeros.
// They are hashed by number, as the client library's mirror holds them; the
// lists of all of them, or of a card's runners, go by number.
class FakeDataSystem : public DataSystem {
public:
    RunnerPtr Runner(const QString& key) const override;
    QList<RunnerPtr> RunnersByCardNumber(int cardNumber) const override;
    CalcParameterPtr CalcParameter() const override { return nullptr; }
    QList<RunnerPtr> AllRunners() const override;

    QHash<int, std::shared_ptr<FakeRunner>> runners;
};

class FakeRelayTeams : public RelayTeams {
public:
    RelayTeamPtr RelayTeam(const QString& key) const override;
    QStringList FlagFieldsA() const override { return flagFieldsA; }
    QStringList FlagFieldsB() const override { return flagFieldsB; }
    QList<RelayTeamPtr> AllTeams() const override;

    QHash<int, std::shared_ptr<FakeRelayTeam>> teams;
    QStringList flagFieldsA, flagFieldsB;
};

// Records every change call. CommitChanges moves the queue to `committed`
// and, with echo on, sends every extra command back as a change record
// ("seq,terminal,time,COMMAND,word,...") followed by the end of the batch.
class FakeChangesData : public ChangesData {
public:
    struct Call {
        QString name;     // "AddExtraCommand", "ChangeRunnerPersonal", ...
        QStringList args; // arguments as text, in order
    };

    void AddExtraCommand(const QString& dataClassName, const QString& commandName,
                         const QString& data) override;
    void ChangeRunnerPersonal(const QString& runnerId, const QString& name1, const QString& name2,
                              const QString& club1, const QString& club2, const QString& country1,
                              const QString& country2, int age, int sex) override;
    void ChangeRunnerCard(const QString& runnerId, int cardNumber,
                          const QString& cardMemo) override;
    void ChangeRunnerPhoneNumber(const QString& runnerId, const QString& phone) override;
    void ChangeRunnerMemo(const QString& runnerId, const QString& memo) override;
    void SetTeamFlagFieldsA(const QStringList& names) override;
    void SetTeamFlagFieldsB(const QStringList& names) override;
    void ChangeTeamFlags(const QString& teamId, const QStringList& namesB,
                         const QList<bool>& valuesB, const QStringList& namesA,
                         const QList<bool>& valuesA) override;
    void ChangeTeamName(const QString& teamId, const QString& name) override;
    bool CommitChanges() override;
    int PendingCount() const override { return static_cast<int>(queued.size()); }
    void DiscardChanges() override { queued.clear(); }

    // Emits one change record.
    void SendRecord(const QString& dataClassName, const QString& lineData, bool isInitData = false);
    // Emits an entry record "n,TERMINAL,0,COMMAND,word,..." of the class "ENTRY".
    void SendEntryRecord(const QString& command, const QStringList& words, bool isInitData = false);

    std::vector<Call> queued;
    std::vector<Call> committed;
    int commitCount = 0;
    bool commitResult = true;
    bool echoOnCommit = false;
    std::function<void()> endOfBatch; // set by the event system
    int recordSequence = 0;
};

class FakeEventInfo : public EventInfo {
public:
    QString EventName() const override { return eventName; }
    QString TerminalName() const override { return terminalName; }
    QString eventName = QStringLiteral("Test Event");
    QString terminalName = QStringLiteral("TERMINAL1");
};

class FakeEventSystem : public EventSystem {
public:
    FakeEventSystem();
    kavro::DataSystem* DataSystem() override { return &dataSystem; }
    kavro::RelayTeams* RelayTeams() override { return &relayTeams; }
    kavro::ChangesData* ChangesData() override { return &changesData; }
    kavro::EventInfo* EventInfo() override { return &eventInfo; }
    kavro::CardData* CardData() override { return nullptr; }

    FakeDataSystem dataSystem;
    FakeRelayTeams relayTeams;
    FakeChangesData changesData;
    FakeEventInfo eventInfo;
};

class FakeExtraData : public ExtraData {
public:
    QStringList FileLines() const override {
        ++fileLinesCalls;
        return lines;
    }
    QStringList lines;
    mutable int fileLinesCalls = 0;
};

class FakeExtraDataFiles : public ExtraDataFiles {
public:
    struct Registration {
        QString className, fileName;
        bool required = false;
        int option1 = 0, option2 = 0;
    };
    void Register(const QString& className, const QString& fileName, bool required, int option1,
                  int option2) override {
        registrations.push_back({className, fileName, required, option1, option2});
    }
    std::vector<Registration> registrations;
};

class FakeEventDefinition : public EventDefinition {
public:
    QString EventCode() const override { return eventCode; }
    kavro::ExtraDataFiles* ExtraDataFiles() override { return &files; }
    QString eventCode = QStringLiteral("TEST");
    FakeExtraDataFiles files;
};

class FakeExtraDataSystem : public ExtraDataSystem {
public:
    kavro::ExtraData* ExtraData(const QString& className) override;
    kavro::EventDefinition* EventDefinition() override { return &definition; }
    QWidget* MainWindow() const override { return mainWindow.data(); }
    void CloseOnError() override { ++closeOnErrorCount; }
    bool FileErrorMode() const override { return fileErrorMode; }

    // The data class, created on first use.
    FakeExtraData& Class(const QString& className);

    std::map<QString, std::unique_ptr<FakeExtraData>> classes;
    QStringList requestedClasses;
    FakeEventDefinition definition;
    QPointer<QWidget> mainWindow;
    int closeOnErrorCount = 0;
    bool fileErrorMode = false;
};

class FakeOperationLog : public OperationLog {
public:
    void Add(int kind, const QString& code, const QString& text) override;
    void AddRunner(const RunnerPtr& runner, const QString& text) override;
    void Flush() override { ++flushCount; }
    QList<OperationLine> Lines() const override { return lines; }

    QList<OperationLine> lines; // AddRunner lines carry the runner's id as code
    int flushCount = 0;
};

class FakeConfigData : public ConfigData {
public:
    QString Value(const QString& key) const override { return values.value(key); }
    QHash<QString, QString> values;
};

class FakeClientSystem : public ClientSystem {
public:
    explicit FakeClientSystem(QObject* parent = nullptr);

    void Init(QWidget* ownerForm, const QString& identity, bool standardMode) override;
    void Connect(const QString& server, int option = 0) override;
    void Disconnect() override { ++disconnectCalls; }
    int State() const override { return state; }
    bool CanTerminate() const override { return canTerminate; }
    void PrepareTerminate() override { ++prepareTerminateCalls; }
    void OutputList(const QString& mode, const QString& scope, const QString& listName,
                    const QString& option, const QString& style) override;
    QWidget* OwnerForm() const override { return ownerForm.data(); }
    kavro::ConfigData* ConfigData() override { return &configData; }
    kavro::OperationLog* OperationLog() override { return &operationLog; }
    kavro::EventSystem* EventSystem() override { return &eventSystem; }
    kavro::ExtraDataSystem* ExtraDataSystem() override { return &extraDataSystem; }
    kavro::LocalData* LocalData() override { return nullptr; }
    kavro::CardReaderSystem* CardReaderSystem() override { return nullptr; }
    QString Identity() const override { return identity; }
    QString LastMessage() const override { return lastMessage; }

    // Shortcuts into the parts.
    FakeChangesData& Changes() { return eventSystem.changesData; }
    FakeDataSystem& Runners() { return eventSystem.dataSystem; }
    FakeRelayTeams& Teams() { return eventSystem.relayTeams; }
    // The lines of the "ENTRY" class (the entry list file).
    QStringList& EntryLines();

    // A sprint runner, or a relay team with `legCount` runners on its legs
    // (runner numbers teamNumber * 10 + leg).
    std::shared_ptr<FakeRunner> AddRunner(int number, const QString& name);
    std::shared_ptr<FakeRelayTeam> AddTeam(int number, const QString& name, int legCount);

    FakeEventSystem eventSystem;
    FakeExtraDataSystem extraDataSystem;
    FakeOperationLog operationLog;
    FakeConfigData configData;
    QPointer<QWidget> ownerForm;
    QString identity;
    QString lastMessage;
    int state = kStateDisconnected;
    bool canTerminate = true;
    int initCalls = 0;
    QStringList connectCalls;
    int disconnectCalls = 0;
    int prepareTerminateCalls = 0;
    QStringList outputListCalls;
};

// Field kinds by exact heading; any other heading is unknown (1).
class FakeEntryFieldTable : public EntryFieldTable {
public:
    explicit FakeEntryFieldTable(QHash<QString, int> kinds) : kinds_(std::move(kinds)) {}
    int FieldKind(const QString& heading) const override { return kinds_.value(heading, kUnknown); }

private:
    QHash<QString, int> kinds_;
};

class FakeCommandLineOptions : public CommandLineOptions {
public:
    void Parse(kavro::ExtraDataSystem*, const QString& commandLine) override {
        parsed = commandLine;
    }
    bool HasServerName() const override { return !serverName.isEmpty(); }
    QString ServerName() const override { return serverName; }
    bool NoAutoConnect() const override { return noAutoConnect; }
    QStringList UnknownWords() const override { return unknownWords; }
    QString parsed, serverName;
    bool noAutoConnect = false;
    QStringList unknownWords;
};

// The client library of the tests: installed while it lives. Its field table
// knows the headings of DefaultFieldKinds(); tests may change `fieldKinds`.
class FakeClientLibrary : public ClientLibrary {
public:
    FakeClientLibrary();
    ~FakeClientLibrary() override;
    FakeClientLibrary(const FakeClientLibrary&) = delete;
    FakeClientLibrary& operator=(const FakeClientLibrary&) = delete;

    std::unique_ptr<kavro::ClientSystem> NewClientSystem(QObject* parent = nullptr) override;
    std::unique_ptr<kavro::CommandLineOptions> NewCommandLineOptions() override;
    // Handed out by the next NewCommandLineOptions, when set.
    std::unique_ptr<kavro::CommandLineOptions> nextCommandLineOptions;
    std::unique_ptr<kavro::EntryFieldTable> NewEntryFieldTable() override;
    std::unique_ptr<kavro::ScoreSystem> NewScoreSystem() override { return nullptr; }
    std::unique_ptr<kavro::ScoreCardResult> NewScoreCardResult() override { return nullptr; }
    // The desk reads no cards.
    PhysicalCardDataPtr NewReadout(int, int, double, double, const QList<CardPunch>&) override {
        return nullptr;
    }

    // "No" entry number, "Name", "Club", "Country", "Name2", "Club2",
    // "Country2", "Age", "Sex", "Card", "CardMemo", "Phone", "Memo".
    static QHash<QString, int> DefaultFieldKinds();

    QHash<QString, int> fieldKinds;
    int entryFieldTablesMade = 0;
    int clientSystemsMade = 0;
};

} // namespace kavro::test
