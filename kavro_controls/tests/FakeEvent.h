/*
 * Keeps an event in plain public lists that a test fills, changes and reads directly, and answers
 * the client interfaces from them. FakeClientSystem holds a FakeEventSystem and a FakeOperationLog
 * by value, and the event system in turn holds the runners, teams, queued changes and event info,
 * so the pointers they hand out stay good as long as the client object lives. Edits made through
 * FakeChangesData are recorded there and do not alter the runners or teams. Adding a log line
 * emits a signal; after changing a field such as state, a test must emit whatever signal the code
 * under test waits for.
 */
#pragma once

// A small in-memory event behind the client contracts, for tests that need
// exact control over the data and count the calls made to it.

#include "ChangesData.h"
#include "ClientSystem.h"
#include "DataSystem.h"
#include "EventInfo.h"
#include "EventSystem.h"
#include "OperationLog.h"
#include "QtPrinters.h"
#include "RelayTeam.h"
#include "RelayTeams.h"
#include "ResultList.h"
#include "Runner.h"

#include <QList>
#include <QPair>

#include <memory>
#include <optional>

namespace kavro::testing {

class FakeRelayTeam;

// The number doubles as identity: ObjectId is built from it, so runners in one event need
// different numbers to be found by key.
class FakeRunner : public Runner {
public:
    // Team and leg are left out because the team is created separately. Until SetTeam is called,
    // RelayTeam() returns null and LegNumber() returns 0.
    FakeRunner(int number, QString name, QString club, int card, int sex = 0)
        : number_(number), name_(std::move(name)), club_(std::move(club)), card_(card), sex_(sex) {}
    QString ObjectId() const override { return QStringLiteral("RUNNER_%1").arg(number_); }
    int RunnerNumber() const override { return number_; }
    // Falls back to the number for a nameless runner, so runner 20 with an empty name shows as
    // "20", while RunnerName() still returns the empty text.
    QString DisplayName() const override {
        return name_.isEmpty() ? QString::number(number_) : name_;
    }
    QString RunnerName() const override { return name_; }
    QString RunnerName2() const override { return {}; }
    QString ClubName() const override { return club_; }
    QString ClubName2() const override { return {}; }
    QString CountryName() const override { return country_; }
    QString CountryName2() const override { return {}; }
    int Age() const override { return 0; }
    int Sex() const override { return sex_; }
    int CardNumber() const override { return card_; }
    QString CardMemo() const override { return {}; }
    // The format argument is ignored, so tests see the bare number whatever format is asked for.
    QString RunnerNumberToString(const QString&) const override { return QString::number(number_); }
    // Gives null both for a runner never put in a team and for one whose team has been destroyed.
    RelayTeamPtr RelayTeam() const override { return team_.lock(); }
    int LegNumber() const override { return leg_; }
    QString PhoneNumber() const override { return {}; }
    QString Memo() const override { return {}; }
    double ManualFinishTime() const override { return kNoDateTime; }

    // Sets the runner's side of the link and nothing else. The caller must also store the runner
    // in the team's members_ at index leg - 1, as addLeg in FillSmallEvent does, or the two sides
    // disagree.
    void SetTeam(const RelayTeamPtr& team, int leg) {
        team_ = team;
        leg_ = leg;
    }
    // Public and without a constructor argument: a test that needs a country assigns it after
    // construction.
    QString country_;

private:
    int number_;
    QString name_;
    QString club_;
    int card_;
    int sex_;
    // Weak because the team holds its runners by shared pointer; a shared pointer back would make
    // a cycle that is never freed. The type is written with its namespace since plain RelayTeam
    // names the method inside this class.
    std::weak_ptr<kavro::RelayTeam> team_;
    int leg_ = 0;
};

class FakeRelayTeam : public RelayTeam {
public:
    // The leg count is fixed here: 3 creates three null entries, which can then be filled by index
    // in any order.
    FakeRelayTeam(int number, QString name, int legs)
        : number_(number), name_(std::move(name)), members_(legs) {}
    QString ObjectId() const override { return QStringLiteral("RELAY_TEAM_%1").arg(number_); }
    int TeamNumber() const override { return number_; }
    QString TeamName() const override { return name_; }
    QString TeamNumberToString(const QString&) const override { return QString::number(number_); }
    // Counts legs, not runners: team 2 of FillSmallEvent has two runners and still returns 3.
    int MemberCount() const override { return static_cast<int>(members_.size()); }
    // Legs count from 1. With three legs, 1 to 3 map to indexes 0 to 2, while 0 and 4 return null,
    // the same answer as for an empty leg.
    RunnerPtr Member(int leg) const override {
        return leg >= 1 && leg <= members_.size() ? members_.at(leg - 1) : nullptr;
    }
    bool FlagA(const QString&) const override { return false; }
    bool FlagB(const QString&) const override { return false; }

    int number_;
    QString name_;
    QList<RunnerPtr> members_;
};

class FakeRelayTeams : public RelayTeams {
public:
    // Compares ids one by one and returns the first match, such as "RELAY_TEAM_2" for team 2, or
    // null for an unknown key.
    RelayTeamPtr RelayTeam(const QString& key) const override {
        for (const auto& team : teams)
            if (team->ObjectId() == key)
                return team;
        return nullptr;
    }
    QStringList FlagFieldsA() const override { return {}; }
    QStringList FlagFieldsB() const override { return {}; }
    // Copied element by element because a list of pointers to the fake class does not convert to a
    // list of pointers to the interface. The order is that of teams, without sorting.
    QList<RelayTeamPtr> AllTeams() const override {
        QList<RelayTeamPtr> all;
        for (const auto& team : teams)
            all.append(team);
        return all;
    }
    // Typed as the fake class so that tests can reach members_ and name_ without a cast.
    QList<std::shared_ptr<FakeRelayTeam>> teams;
};

class FakeDataSystem : public DataSystem {
public:
    RunnerPtr Runner(const QString& key) const override {
        for (const auto& runner : runners)
            if (runner->ObjectId() == key)
                return runner;
        return nullptr;
    }
    // Empty even when a runner holds the card, so this fake does not suit tests that look up
    // runners by card.
    QList<RunnerPtr> RunnersByCardNumber(int) const override { return {}; }
    CalcParameterPtr CalcParameter() const override { return nullptr; }
    QList<RunnerPtr> AllRunners() const override {
        QList<RunnerPtr> all;
        for (const auto& runner : runners)
            all.append(runner);
        return all;
    }
    QList<std::shared_ptr<FakeRunner>> runners;
};

// Counts every call; ChangeTeamName goes to the queue, CommitChanges moves
// the queue into the committed batches (or keeps it when told to fail).
class FakeChangesData : public ChangesData {
public:
    // Edits other than team names share one counter and their arguments are dropped; a test can
    // tell that such an edit happened, but not which one.
    void AddExtraCommand(const QString&, const QString&, const QString&) override { ++otherCalls; }
    void ChangeRunnerPersonal(const QString&, const QString&, const QString&, const QString&,
                              const QString&, const QString&, const QString&, int, int) override {
        ++otherCalls;
    }
    void ChangeRunnerCard(const QString&, int, const QString&) override { ++otherCalls; }
    void ChangeRunnerPhoneNumber(const QString&, const QString&) override { ++otherCalls; }
    void ChangeRunnerMemo(const QString&, const QString&) override { ++otherCalls; }
    void SetTeamFlagFieldsA(const QStringList&) override { ++otherCalls; }
    void SetTeamFlagFieldsB(const QStringList&) override { ++otherCalls; }
    void ChangeTeamFlags(const QString&, const QStringList&, const QList<bool>&, const QStringList&,
                         const QList<bool>&) override {
        ++otherCalls;
    }
    // Entries are not merged: renaming the same team twice leaves two entries in call order, and
    // PendingCount() returns 2.
    void ChangeTeamName(const QString& teamId, const QString& name) override {
        queue.append({teamId, name});
    }
    // The attempt is counted before failCommit is looked at, so failed commits count too. On
    // failure the queue stays as it was and a later commit can deliver it. Each success adds one
    // batch, an empty one if nothing was queued.
    bool CommitChanges() override {
        ++commitCalls;
        if (failCommit)
            return false;
        committed.append(queue);
        queue.clear();
        return true;
    }
    int PendingCount() const override { return static_cast<int>(queue.size()); }
    // Drops what is still queued; batches already in committed remain.
    void DiscardChanges() override {
        ++discardCalls;
        queue.clear();
    }

    using NameChange = QPair<QString, QString>;
    QList<NameChange> queue;
    QList<QList<NameChange>> committed;
    int commitCalls = 0;
    int discardCalls = 0;
    int otherCalls = 0;
    bool failCommit = false;
};

class FakeEventInfo : public EventInfo {
public:
    QString EventName() const override { return eventName; }
    QString TerminalName() const override { return QStringLiteral("TEST-PC"); }
    QString eventName = QStringLiteral("Test Relay 2024");
};

class FakeEventSystem : public EventSystem {
public:
    // These getters return addresses of the members below, so callers must not delete them or use
    // them after this object is gone. The return types carry the namespace because each method has
    // the same name as its type.
    kavro::DataSystem* DataSystem() override { return &dataSystem; }
    kavro::RelayTeams* RelayTeams() override { return &relayTeams; }
    kavro::ChangesData* ChangesData() override { return &changes; }
    kavro::EventInfo* EventInfo() override { return &eventInfo; }
    kavro::CardData* CardData() override { return nullptr; }

    FakeDataSystem dataSystem;
    FakeRelayTeams relayTeams;
    FakeChangesData changes;
    FakeEventInfo eventInfo;
};

class FakeOperationLog : public OperationLog {
public:
    void Add(int kind, const QString& code, const QString& text) override {
        OperationLine line;
        // Numbered from the list size before appending, so the first line gets 1.
        line.sequence = static_cast<qint64>(lines.size()) + 1;
        line.time = QDateTime::currentDateTime();
        line.terminal = terminal;
        line.kind = kind;
        line.code = code;
        line.text = text;
        lines.append(line);
        // Emitted after the append, so a slot that calls Lines() already finds the new line.
        emit LinesChanged();
    }
    // The runner is dropped; the line is stored with kind 0 and an empty code.
    void AddRunner(const RunnerPtr&, const QString& text) override { Add(0, QString(), text); }
    void Flush() override {}
    QList<OperationLine> Lines() const override { return lines; }
    QList<OperationLine> lines;
    QString terminal = QStringLiteral("TEST-PC");
};

class FakeClientSystem : public ClientSystem {
public:
    void Init(QWidget*, const QString& identity, bool) override { identity_ = identity; }
    // Connecting and disconnecting leave state alone. It starts as connected, so a test that needs
    // another state assigns it.
    void Connect(const QString&, int) override {}
    void Disconnect() override {}
    int State() const override { return state; }
    bool CanTerminate() const override { return true; }
    void PrepareTerminate() override {}
    // Records the call; the test answers it with resultList and ListPrepared.
    void OutputList(const QString& mode, const QString& scope, const QString& listName,
                    const QString& option, const QString& style) override {
        // One entry per call, with the five arguments in parameter order: index 0 is the mode and
        // index 4 the style.
        outputLists.append({mode, scope, listName, option, style});
    }
    // Null until a test fills resultList. The pointer leads into the optional, so it must not be
    // used after the optional is reset.
    const kavro::ResultList* PreparedResultList() const override {
        return resultList ? &*resultList : nullptr;
    }
    QWidget* OwnerForm() const override { return nullptr; }
    kavro::ConfigData* ConfigData() override { return nullptr; }
    kavro::OperationLog* OperationLog() override { return &log; }
    kavro::EventSystem* EventSystem() override { return &events; }
    kavro::ExtraDataSystem* ExtraDataSystem() override { return nullptr; }
    kavro::LocalData* LocalData() override { return nullptr; }
    kavro::CardReaderSystem* CardReaderSystem() override { return nullptr; }
    QString Identity() const override { return identity_; }
    QString LastMessage() const override { return message; }
    bool IsRetrying() const override { return retrying; }

    int state = kStateConnected;
    bool retrying = false;
    QString message;
    QList<QStringList> outputLists;
    std::optional<kavro::ResultList> resultList;
    FakeEventSystem events;
    FakeOperationLog log;

private:
    QString identity_;
};

// Relay teams 2 and 1 (given out of order), three legs each, team 2's leg 3
// empty; sprint runners 20 and 10.
inline void FillSmallEvent(FakeEventSystem& events) {
    auto team1 = std::make_shared<FakeRelayTeam>(1, QStringLiteral("Forest Foxes"), 3);
    // The quotes and the comma in this name exercise output that has to quote or separate its
    // fields.
    auto team2 = std::make_shared<FakeRelayTeam>(2, QStringLiteral("Hill \"Runners\", B"), 3);
    // Links a runner in three places: its own team and leg, the team's member list and the event's
    // runner list. The leg must lie within the team's size, since members_ is indexed directly:
    // leg 2 of team 1 goes to members_[1].
    const auto addLeg = [&](const std::shared_ptr<FakeRelayTeam>& team, int leg, int number,
                            const QString& name, const QString& club, int card) {
        auto runner = std::make_shared<FakeRunner>(number, name, club, card, 1);
        runner->SetTeam(team, leg);
        team->members_[leg - 1] = runner;
        events.dataSystem.runners.append(runner);
    };
    addLeg(team1, 1, 101, QStringLiteral("Reid Samuel"), QStringLiteral("Forest OK"), 54321);
    addLeg(team1, 2, 102, QStringLiteral("山田 花子"), QStringLiteral("東京OLC"), 0);
    addLeg(team1, 3, 103, QStringLiteral("Hall Brent"), QStringLiteral("Forest OK"), 10583);
    addLeg(team2, 1, 201, QStringLiteral("Parker Jeffrey"), QString(), 33354);
    addLeg(team2, 2, 202, QStringLiteral("Simmons Nicole"), QStringLiteral("Hill OK"), 19930);
    // Replaces the team list, whereas runners are appended, so a second call on the same event
    // would double the runners. This list also keeps the teams alive once the local pointers are
    // gone; the runners' weak links would expire without it.
    events.relayTeams.teams = {team2, team1};
    // SetTeam is not called for the sprint runners, so their RelayTeam() is null, which sets them
    // apart from the relay runners.
    events.dataSystem.runners.append(std::make_shared<FakeRunner>(
        20, QStringLiteral("Jenkins Allison"), QStringLiteral("Sprint Club"), 68490, 2));
    events.dataSystem.runners.append(
        std::make_shared<FakeRunner>(10, QStringLiteral("Collins"), QString(), 96463, 2));
}

} // namespace kavro::testing
