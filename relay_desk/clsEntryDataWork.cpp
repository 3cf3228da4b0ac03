// The entry store's work in slices: the load of a large entry list and the
// change records that wait for it, done a slice at a time with the event
// loop running in between.
#include "clsEntryData.h"

#include <QElapsedTimer>

#include <limits>

namespace kavro {

bool clsEntryData::IsBusy() const {
    return mLoad != nullptr || mNextWaitingRecord < mWaitingRecords.size();
}

int clsEntryData::LoadedLineCount() const {
    return mLoad ? LoadJobPosition() : mLoadLineCount;
}

int clsEntryData::LineCount() const {
    return mLoadLineCount;
}

int clsEntryData::WaitingRecordCount() const {
    return static_cast<int>(mWaitingRecords.size() - mNextWaitingRecord);
}

void clsEntryData::SetSliceSizes(int lines, int records) {
    mLinesPerSlice = std::max(lines, 1);
    mRecordsPerSlice = std::max(records, 1);
    mSliceTimeMs = 0;
}

void clsEntryData::FinishPendingWork() {
    if (IsBusy())
        RunWork(true);
}

// Records wait while work is left, so that they are applied after the load
// and in the order they came.
void clsEntryData::mChangesData_GotExtraChangesData(const QString& dataClassName,
                                                    const QString& lineData, bool isInitData) {
    Q_UNUSED(isInitData); // replayed and new records are applied alike
    if (dataClassName != kDataClassName)
        return;
    if (IsBusy()) {
        mWaitingRecords.push_back(lineData);
        return;
    }
    ApplyRecord(lineData);
}

bool clsEntryData::ApplyRecordSlice(int recordBudget) {
    const std::size_t stop = std::min(mWaitingRecords.size(),
                                      mNextWaitingRecord + static_cast<std::size_t>(recordBudget));
    while (mNextWaitingRecord < stop) {
        const QString lineData = std::move(mWaitingRecords[mNextWaitingRecord]);
        ++mNextWaitingRecord;
        ApplyRecord(lineData);
    }
    if (mNextWaitingRecord < mWaitingRecords.size())
        return false;
    mWaitingRecords.clear();
    mWaitingRecords.shrink_to_fit();
    mNextWaitingRecord = 0;
    return true;
}

// A turn of work takes pieces of a slice's size until kSliceTimeMs have
// passed (one piece when the slice sizes were set), then lets the event loop
// run.
void clsEntryData::RunWork(bool all) {
    mWorkTimer.stop();
    constexpr int kEverything = std::numeric_limits<int>::max();
    QElapsedTimer turn;
    turn.start();
    do {
        if (mLoad) {
            if (LoadSlice(all ? kEverything : mLinesPerSlice))
                FinishLoad();
        } else {
            ApplyRecordSlice(all ? kEverything : mRecordsPerSlice);
        }
    } while (IsBusy() && (all || turn.elapsed() < mSliceTimeMs));
    emit LoadProgressChanged();
    if (IsBusy()) {
        mWorkTimer.start();
        return;
    }
    if (mFinishRefreshDue)
        RaiseBatchEvents();
}

} // namespace kavro
