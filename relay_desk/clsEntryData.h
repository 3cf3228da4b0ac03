#pragma once

#include "CclsSplit.h"
#include "EntryNumberIndex.h"
#include "clsEntryItem.h"
#include "frmDataError.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <memory>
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
//
// Loading and replaying in slices: a large entry list is loaded a slice of
// lines at a time, and the change records that arrive meanwhile wait in a
// queue and are applied a slice at a time once the list is loaded, the event
// loop running between the slices. A FinishRefreshEvent that arrives while
// work waits is kept until the work is done; only then are Initialized and
// Refreshed raised, so the use tables are complete whenever they are. A small
// list (one slice) and records that find no work waiting are handled at
// once, within the event that brought them. LoadProgressChanged reports each
// slice, so that a window can show how far the load is.
//
// Use-list windows follow the changes without refilling: every entry that
// moved into or within a use table since the last Refreshed is in
// TouchedEntries() while Refreshed is raised, and its UseSequence() orders
// the entries as they entered their tables.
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
    static constexpr int kMaxColumns = EntryListLayout::kMaxColumns;
    // Lines loaded and records applied in one piece of work, and how long
    // the event loop waits at most while the pieces of one turn run.
    static constexpr int kLinesPerSlice = 1024;
    static constexpr int kRecordsPerSlice = 1024;
    static constexpr int kSliceTimeMs = 10;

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
    // The use tables, up to date with every relation (see MarkMoved).
    const EntryItemList& NoUseEntryTable() const;
    const EntryItemList& OneUseEntryTable() const;
    const EntryItemList& OverUseEntryTable() const;
    const EntryItemList& RunnerEntryTable() const { return mRunnerEntryTable; }
    const KeyedList<QString>& OptionFieldNameList() const { return mOptionFieldNameList; }
    const QStringList& DataErrorList() const { return mDataErrorList; }
    bool InitializedPending() const { return mInitializedPending; }
    bool RefreshPending() const { return mRefreshPending; }

    // Work in slices: whether a load or queued records wait, how far the
    // load of the entry list is (lines of the file handled and their number),
    // and the records of this load applied and waiting.
    bool IsBusy() const;
    int LoadedLineCount() const;
    int LineCount() const;
    int AppliedRecordCount() const { return mAppliedRecords; }
    int WaitingRecordCount() const;
    // Does every waiting piece of work now.
    void FinishPendingWork();
    // The size of a slice, and one slice a turn (for tests: small slices
    // make any load slow).
    void SetSliceSizes(int lines, int records);

    // An entry that entered a use table (or moved to the end of its own)
    // since the last Refreshed, with its UseSequence() before that.
    struct TouchedEntry {
        EntryItemPtr entry;
        std::uint64_t previousSequence = 0;
    };
    // The touched entries, each once; complete while Refreshed is raised.
    // After a load the tables are new: TablesReplaced() is true and the list
    // is left empty.
    const std::vector<TouchedEntry>& TouchedEntries() const { return mTouched; }
    bool TablesReplaced() const { return mTablesReplaced; }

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
    // A load started, went on by a slice, or its work is done.
    void LoadProgressChanged();
    // A load with errors opened a data error window.
    void DataErrorWindowOpened(kavro::frmDataError* window);

private:
    // A load in progress: the lines, the layout read from the heading line,
    // and the next line to load.
    struct LoadJob {
        QStringList lines;
        std::shared_ptr<const EntryListLayout> layout;
        int next = 0; // the next data line
        int last = -1;
        CclsSplit split; // reused for every line
        int entryColumn = -1, sexColumn = -1, ageColumn = -1, cardColumn = -1;
    };

    void BeginReload();
    void LoadEntryFile();
    void StartLoad(const QStringList& lines);
    // Loads lines until the slice is full; true when the load is done.
    bool LoadSlice(int lineBudget);
    bool ApplyRecordSlice(int recordBudget);
    // Runs one slice of work (everything when `all`); schedules the next
    // slice while work is left, and finishes the batch once it is done.
    void RunWork(bool all);
    void FinishLoad();
    void RaiseBatchEvents();
    void ApplyRecord(const QString& lineData);
    void NoteTouched(const EntryItemPtr& entry);
    void OpenDataErrorWindow();
    void ReleaseClientObjects();
    // The use table 0, 1 or 2 (no use, one use, over use).
    EntryItemList& UseTableAt(int table) const;
    void MarkMoved(const EntryItemPtr& entry);
    void FlushUseTables() const;
    void ListInUseTable(const EntryItemPtr& entry) const;
    bool IsStoredEntry(const EntryItemPtr& entry) const;
    void MoveRunnerToEntry(const QString& runnerId, const EntryItemPtr& entry);
    // The relation operations on an entry known to be in EntryTable.
    void RelateStoredEntry(const EntryItemPtr& entry, const QString& id, bool findPrevious);
    void UnrelateStoredEntry(const EntryItemPtr& entry, const QString& id);
    void ApplyRelayRecord(const CclsSplit& fields);
    void ApplyIndividualRecord(const CclsSplit& fields);
    void ApplyRemoveRelationRecord(const CclsSplit& fields);
    void ApplyCancelRecord(const CclsSplit& fields);
    EntryItemPtr EntryItemOfView(QStringView entryId) const;

    ClientSystem* mClientSystem = nullptr;
    EventSystem* mDataSystem = nullptr;
    ChangesData* mChangesData = nullptr;
    ExtraDataSystem* mExtraDataSystem = nullptr;
    DataSystem* mRunnerList = nullptr;
    RelayTeams* mRelayTeamList = nullptr;
    ExtraData* mEntryClass = nullptr;

    EntryItemList mEntryTable;
    EntryNumberIndex mEntryNumbers; // the entries of EntryTable by number
    // The use tables follow the relations when they are next looked at: an
    // entry whose relations change only gets its new use sequence and waits
    // in mPendingMoves, and FlushUseTables takes the waiting entries out of
    // the tables that list them and appends them to their tables in the
    // order of their sequences. A table is thus always what moving every
    // entry at once would have made of it, while many records in a row move
    // an entry once, not at every record.
    mutable EntryItemList mNoUseEntryTable;
    mutable EntryItemList mOneUseEntryTable;
    mutable EntryItemList mOverUseEntryTable;
    mutable std::vector<EntryItemPtr> mPendingMoves;
    EntryItemList mRunnerEntryTable;
    KeyedList<QString> mOptionFieldNameList;
    QStringList mDataErrorList;
    bool mInitializedPending = false;
    bool mRefreshPending = false;

    bool mShowDataErrorWindow = true;
    QPointer<frmDataError> mLastDataErrorWindow;

    // Work in slices.
    std::unique_ptr<LoadJob> mLoad;
    int LoadJobPosition() const;
    int mLoadLineCount = 0;
    std::vector<QString> mWaitingRecords;
    std::size_t mNextWaitingRecord = 0;
    bool mFinishRefreshDue = false;
    int mAppliedRecords = 0;
    int mLinesPerSlice = kLinesPerSlice;
    int mRecordsPerSlice = kRecordsPerSlice;
    int mSliceTimeMs = kSliceTimeMs;
    QTimer mWorkTimer;
    std::unique_ptr<CclsSplit> mRecordFields; // reused for every record

    // Changes since the last Refreshed.
    std::vector<TouchedEntry> mTouched;
    std::uint64_t mUseSequence = 0;
    std::uint64_t mBatchStart = 0;
    bool mTablesReplaced = false;
};

} // namespace kavro
