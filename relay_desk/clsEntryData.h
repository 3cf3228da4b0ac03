#pragma once

#include "clsEntryItem.h"
#include "frmDataError.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

namespace kavro {

class ClientSystem;
class EventSystem;
class ChangesData;
class ExtraDataSystem;
class ExtraData;
class DataSystem;
class RelayTeams;
class RelayTeam;
class Runner;
class CclsSplit;
using RelayTeamPtr = std::shared_ptr<RelayTeam>;
using RunnerPtr = std::shared_ptr<Runner>;

// The entry store of the relay order desk. It loads the entry list file on
// every data initialisation of the event, follows the entry change records
// that every desk receives, and keeps the three use tables: entries used by
// no runner, by one (or cancelled), by more than one.
//
// Invariants:
// 1. Every entry of EntryTable is in exactly one use table, chosen by the
//    number of ids in its related list (0, 1, 2 or more); an entry entering a
//    table is appended at its end.
// 2. A runner object id is in the related list of at most one entry, and
//    RunnerEntryTable maps exactly those ids to that entry.
// 3. The cancel marker is never a key of RunnerEntryTable; in a related list
//    it is the only id.
class clsEntryData : public QObject {
    Q_OBJECT
public:
    static inline const QString kDataClassName = QStringLiteral("ENTRY");
    static inline const QString kEntryFileName = QStringLiteral("Entry.dat");
    static inline const QString kWordSeparator = QStringLiteral("/zq2wd/");
    static inline const QString kRelayCommand = QStringLiteral("ENTRY_RELAY");
    static inline const QString kIndividualCommand = QStringLiteral("ENTRY_INDIVIDUAL");
    static inline const QString kCancelCommand = QStringLiteral("ENTRY_CANCEL");
    static inline const QString kRemoveRelationCommand = QStringLiteral("ENTRY_REMOVE_RELATION");
    // Columns of the entry list beyond this count are not read.
    static constexpr int kMaxColumns = 100;

    explicit clsEntryData(QObject* parent = nullptr);
    ~clsEntryData() override;
    clsEntryData(const clsEntryData&) = delete;
    clsEntryData& operator=(const clsEntryData&) = delete;

    // Binds the store to a client system: handles the events of its event
    // system and changes object, takes the lists it needs and empties the tables.
    void SetClientSystemObject(ClientSystem* clientSystem);
    ClientSystem* ClientSystemObject() const { return mClientSystem; }

    // Lookups; an empty id or an unknown one gives nullptr.
    EntryItemPtr EntryItem(const QString& entryId) const;
    EntryItemPtr EntryItemFromRunner(const QString& runnerObjectId) const;

    const EntryItemList& EntryTable() const { return mEntryTable; }
    const EntryItemList& NoUseEntryTable() const { return mNoUseEntryTable; }
    const EntryItemList& OneUseEntryTable() const { return mOneUseEntryTable; }
    const EntryItemList& OverUseEntryTable() const { return mOverUseEntryTable; }
    const EntryItemList& RunnerEntryTable() const { return mRunnerEntryTable; }
    const KeyedList<QString>& OptionFieldNameList() const { return mOptionFieldNameList; }
    const QStringList& DataErrorList() const { return mDataErrorList; }
    bool InitializedPending() const { return mInitializedPending; }
    bool RefreshPending() const { return mRefreshPending; }

    // Internal operations of the store, public for the desk's tools and tests.
    void InitTables();
    // Relates a runner object id, or the cancel marker, to an entry of the
    // store. Arguments outside the usual expectations keep the invariants:
    // an id the entry already holds moves the entry to the end of its use
    // table; a runner related to another entry is taken off that entry first;
    // the cancel marker replaces every runner the entry holds. An empty id,
    // a null entry or an entry that is not the one the store holds under its
    // object id change nothing.
    void AddRelatedRunner(const EntryItemPtr& entry, const QString& id);
    // Removes a relation. An id the entry does not hold changes nothing.
    void RemoveRelatedRunner(const EntryItemPtr& entry, const QString& id);

    // Runs the reload steps of a data initialisation on the given lines of
    // the entry list file: both events become due, the tables and the error
    // list are emptied and the lines are loaded. Opens no window.
    void ReloadEntryList(const QStringList& lines);
    // Loads lines of the entry list file into the (empty) tables.
    void LoadEntryLines(const QStringList& lines);

    // Whether a load with errors opens the data error window (on by default;
    // the command-line tools switch it off).
    void SetShowDataErrorWindow(bool show) { mShowDataErrorWindow = show; }
    // The data error window opened last, while it is open.
    frmDataError* LastDataErrorWindow() const;

    // Entry commands: sent through the changes object; the store changes only
    // when the record comes back.
    // memberList: the entry of leg i at position i (1..), position 0 unused.
    void AddRelayEntryCommand(const RelayTeamPtr& teamData,
                              const std::vector<EntryItemPtr>& memberList);
    void AddIndividualEntryCommand(const RunnerPtr& runnerData, const EntryItemPtr& entryItem);
    void AddEntryCancelCommand(const EntryItemPtr& entryItem);
    void AddEntryRelationRemoveCommand(const RunnerPtr& runnerData, const EntryItemPtr& entryItem);
    // Sends one entry command with its words joined by the word separator.
    void AddEntryCommand(const QString& commandName, const QStringList& words);

    // Operation log lines.
    void AddRelayEntryLog(const RelayTeamPtr& teamData, const QString& memberList);
    void AddIndividualEntryLog(const RunnerPtr& runnerData, const QString& entryName);
    void AddEntryCancelLog(const QString& entryName);

    // The texts of the log lines and of the load messages.
    static QString RelayEntryLogText(const RelayTeam& team, const QString& memberList);
    static QString IndividualEntryLogText(const Runner& runner, const QString& entryName);
    static QString EntryCancelLogText(const QString& entryName);
    static QString DuplicateFieldMessage();
    static QString WrongEntryNumberMessage(int linePosition);
    static QString DuplicateEntryNumberMessage(const clsEntryItem& entry, int linePosition);

    // Event handlers of the client library's objects.
    void mDataSystem_FinishInitData();
    void mDataSystem_FinishRefreshEvent();
    void mChangesData_GotExtraChangesData(const QString& dataClassName, const QString& lineData,
                                          bool isInitData);

signals:
    void Initialized();
    void Refreshed();
    // A load with errors opened a data error window.
    void DataErrorWindowOpened(kavro::frmDataError* window);

private:
    void BeginReload();
    void LoadEntryFile();
    void OpenDataErrorWindow();
    void ReleaseClientObjects();
    EntryItemList& UseTableFor(int relatedCount);
    void TakeOutOfUseTable(const EntryItemPtr& entry);
    void PutIntoUseTable(const EntryItemPtr& entry);
    bool IsStoredEntry(const EntryItemPtr& entry) const;
    void MoveRunnerToEntry(const QString& runnerId, const EntryItemPtr& entry);
    void ApplyRelayRecord(const CclsSplit& fields);
    void ApplyIndividualRecord(const CclsSplit& fields);
    void ApplyRemoveRelationRecord(const CclsSplit& fields);
    void ApplyCancelRecord(const CclsSplit& fields);

    ClientSystem* mClientSystem = nullptr;
    EventSystem* mDataSystem = nullptr;
    ChangesData* mChangesData = nullptr;
    ExtraDataSystem* mExtraDataSystem = nullptr;
    DataSystem* mRunnerList = nullptr;
    RelayTeams* mRelayTeamList = nullptr;
    ExtraData* mEntryClass = nullptr;

    EntryItemList mEntryTable;
    EntryItemList mNoUseEntryTable;
    EntryItemList mOneUseEntryTable;
    EntryItemList mOverUseEntryTable;
    EntryItemList mRunnerEntryTable;
    KeyedList<QString> mOptionFieldNameList;
    QStringList mDataErrorList;
    bool mInitializedPending = false;
    bool mRefreshPending = false;

    bool mShowDataErrorWindow = true;
    QPointer<frmDataError> mLastDataErrorWindow;
};

} // namespace kavro
