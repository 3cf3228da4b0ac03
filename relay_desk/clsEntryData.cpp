#include "clsEntryData.h"

#include "CclsSplit.h"
#include "ChangesData.h"
#include "ClientSystem.h"
#include "EventSystem.h"
#include "ExtraDataSystem.h"
#include "FontHelpers.h"
#include "LogCategories.h"
#include "frmDataError.h"

#include <QVarLengthArray>

namespace kavro {

clsEntryData::clsEntryData(QObject* parent)
    : QObject(parent), mRecordFields(std::make_unique<CclsSplit>()) {
    mWorkTimer.setSingleShot(true);
    mWorkTimer.setInterval(0);
    connect(&mWorkTimer, &QTimer::timeout, this, [this] { RunWork(false); });
}

clsEntryData::~clsEntryData() {
    ReleaseClientObjects();
}

// Lets go of the client library's objects in the order the store took them
// apart: the entry class, the runner and relay team lists, the changes object
// and the event system (whose events stop reaching the store), then the
// extra data system and the client system.
void clsEntryData::ReleaseClientObjects() {
    mEntryClass = nullptr;
    mRunnerList = nullptr;
    mRelayTeamList = nullptr;
    if (mChangesData)
        disconnect(mChangesData, nullptr, this, nullptr);
    mChangesData = nullptr;
    if (mDataSystem)
        disconnect(mDataSystem, nullptr, this, nullptr);
    mDataSystem = nullptr;
    mExtraDataSystem = nullptr;
    mClientSystem = nullptr;
}

void clsEntryData::SetClientSystemObject(ClientSystem* clientSystem) {
    ReleaseClientObjects();
    mClientSystem = clientSystem;
    if (mClientSystem) {
        mDataSystem = mClientSystem->EventSystem();
        mExtraDataSystem = mClientSystem->ExtraDataSystem();
        if (mDataSystem) {
            connect(mDataSystem, &EventSystem::FinishInitData, this,
                    &clsEntryData::mDataSystem_FinishInitData);
            connect(mDataSystem, &EventSystem::FinishRefreshEvent, this,
                    &clsEntryData::mDataSystem_FinishRefreshEvent);
            mChangesData = mDataSystem->ChangesData();
            if (mChangesData)
                connect(mChangesData, &ChangesData::GotExtraChangesData, this,
                        &clsEntryData::mChangesData_GotExtraChangesData);
            mRunnerList = mDataSystem->DataSystem();
            mRelayTeamList = mDataSystem->RelayTeams();
        }
        if (mExtraDataSystem)
            mEntryClass = mExtraDataSystem->ExtraData(kDataClassName);
    }
    InitTables();
}

EntryItemPtr clsEntryData::EntryItem(const QString& entryId) const {
    return EntryItemOfView(entryId);
}

// An id that reads as an entry number is looked up by the number; one of
// ASCII characters that does not names no entry.
EntryItemPtr clsEntryData::EntryItemOfView(QStringView entryId) const {
    const EntryNumberIndex::Reading reading = EntryNumberIndex::ReadObjectId(entryId);
    switch (reading.kind) {
    case EntryNumberIndex::Reading::Number:
        return mEntryNumbers.Find(reading.number);
    case EntryNumberIndex::Reading::NotAnEntry:
        return nullptr;
    case EntryNumberIndex::Reading::Unknown:
        break;
    }
    return mEntryTable.ValueOr(entryId, nullptr);
}

EntryItemPtr clsEntryData::EntryItemFromRunner(const QString& runnerObjectId) const {
    return mRunnerEntryTable.ValueOr(runnerObjectId, nullptr);
}

void clsEntryData::InitTables() {
    mEntryTable.Clear();
    mEntryNumbers.Clear();
    mOptionFieldNameList.Clear();
    mNoUseEntryTable.Clear();
    mOneUseEntryTable.Clear();
    mOverUseEntryTable.Clear();
    mPendingMoves.clear();
    mRunnerEntryTable.Clear();
}

// An entry enters the end of its table: it counts as touched in this batch
// (once) and gets the next use sequence.
void clsEntryData::NoteTouched(const EntryItemPtr& entry) {
    if (!mTablesReplaced && entry->UseSequence() <= mBatchStart)
        mTouched.push_back({entry, entry->UseSequence()});
    entry->SetUseSequence(++mUseSequence);
}

bool clsEntryData::IsStoredEntry(const EntryItemPtr& entry) const {
    return entry && mEntryNumbers.Find(entry->EntryNumber()) == entry;
}

void clsEntryData::AddRelatedRunner(const EntryItemPtr& entry, const QString& id) {
    if (id.isEmpty() || !IsStoredEntry(entry))
        return;
    RelateStoredEntry(entry, id, true);
}

// The entry is one of EntryTable; `findPrevious` false when the caller has
// already taken a runner off the entry it used.
void clsEntryData::RelateStoredEntry(const EntryItemPtr& entry, const QString& id,
                                     bool findPrevious) {
    KeyedList<QString>& related = entry->RelatedRunnerObjectIdList();
    const bool isMarker = clsEntryItem::IsCancelMarker(id);
    if (related.ContainsKey(id)) {
        // Already related: the entry only moves to the end of its table.
        MarkMoved(entry);
        return;
    }
    if (isMarker) {
        // A cancel stands alone: the runners the entry holds are let go first.
        QVarLengthArray<QString, 4> held;
        for (auto it = related.begin(); it != related.end(); ++it)
            held.append(it.key());
        for (auto i = held.size(); i > 0; --i)
            UnrelateStoredEntry(entry, held[i - 1]);
    } else if (findPrevious) {
        // A runner uses one entry at a time (the entries of RunnerEntryTable
        // are stored ones).
        if (const EntryItemPtr previous = EntryItemFromRunner(id))
            UnrelateStoredEntry(previous, id);
    }

    if (related.Count() == 1 && related.ContainsKey(clsEntryItem::kCancelMarker))
        related.Remove(clsEntryItem::kCancelMarker);
    if (!isMarker)
        mRunnerEntryTable.Add(entry, id);
    related.Add(id, id);
    MarkMoved(entry);
}

void clsEntryData::RemoveRelatedRunner(const EntryItemPtr& entry, const QString& id) {
    if (id.isEmpty() || !IsStoredEntry(entry))
        return;
    UnrelateStoredEntry(entry, id);
}

void clsEntryData::UnrelateStoredEntry(const EntryItemPtr& entry, const QString& id) {
    KeyedList<QString>& related = entry->RelatedRunnerObjectIdList();
    if (!related.ContainsKey(id))
        return;
    if (!clsEntryItem::IsCancelMarker(id))
        mRunnerEntryTable.Remove(id);
    related.Remove(id);
    MarkMoved(entry);
}

void clsEntryData::mDataSystem_FinishInitData() {
    BeginReload();
    LoadEntryFile();
}

void clsEntryData::ReloadEntryList(const QStringList& lines) {
    const bool show = mShowDataErrorWindow;
    mShowDataErrorWindow = false;
    BeginReload();
    StartLoad(lines);
    RunWork(true);
    mShowDataErrorWindow = show;
}

void clsEntryData::LoadEntryLines(const QStringList& lines) {
    StartLoad(lines);
    RunWork(true);
}

// Both events become due, every entry and relation is gone, the messages of
// the previous load are dropped, and so is the work that waited for it.
void clsEntryData::BeginReload() {
    mInitializedPending = true;
    InitTables();
    mRefreshPending = true;
    mDataErrorList = QStringList();
    mLoad.reset();
    mWaitingRecords.clear();
    mNextWaitingRecord = 0;
    mAppliedRecords = 0;
    mWorkTimer.stop();
    mTouched.clear();
    mTablesReplaced = true;
}

// A file that gives no data lines to load (none, a heading only, a
// duplicate heading) is done at once, and so is one that fits in a slice; a
// longer one is loaded in later turns of the event loop.
void clsEntryData::LoadEntryFile() {
    StartLoad(mEntryClass ? mEntryClass->FileLines() : QStringList());
    if (!mLoad) {
        FinishLoad();
        RunWork(false);
    } else if (mLoad->last - mLoad->next < mLinesPerSlice) {
        RunWork(false);
    } else {
        emit LoadProgressChanged();
        mWorkTimer.start();
    }
}

// The reasons go to standard error as well as to the window.
void clsEntryData::FinishLoad() {
    if (mDataErrorList.isEmpty() || !mShowDataErrorWindow)
        return;
    for (const QString& error : mDataErrorList)
        qCWarning(lcKavroEntryList).noquote() << kEntryFileName + QStringLiteral(": ") + error;
    OpenDataErrorWindow();
}

frmDataError* clsEntryData::LastDataErrorWindow() const {
    return mLastDataErrorWindow.data();
}

void clsEntryData::OpenDataErrorWindow() {
    auto* window = new frmDataError();
    window->SetErrorList(mDataErrorList);
    window->SetExtraDataSystem(mExtraDataSystem);
    mLastDataErrorWindow = window;
    ShowFormWithOwner(mClientSystem ? mClientSystem->OwnerForm() : nullptr, window);
    emit DataErrorWindowOpened(window);
}

void clsEntryData::mDataSystem_FinishRefreshEvent() {
    if (IsBusy()) {
        mFinishRefreshDue = true;
        return;
    }
    RaiseBatchEvents();
}

// The end of a batch: the events that are due, then a new batch of changes.
void clsEntryData::RaiseBatchEvents() {
    mFinishRefreshDue = false;
    if (mInitializedPending) {
        mInitializedPending = false;
        emit Initialized();
    }
    if (mRefreshPending) {
        mRefreshPending = false;
        emit Refreshed();
    }
    mTouched.clear();
    mBatchStart = mUseSequence;
    mTablesReplaced = false;
}

} // namespace kavro
