// The entry store's three use tables: which entry each lists, in the order
// the entries entered it.
#include "clsEntryData.h"

#include <algorithm>

namespace kavro {

namespace {

int UseTableOf(int relatedCount) {
    return relatedCount <= 0 ? 0 : (relatedCount == 1 ? 1 : 2);
}

} // namespace

EntryItemList& clsEntryData::UseTableAt(int table) const {
    switch (table) {
    case 0:
        return mNoUseEntryTable;
    case 1:
        return mOneUseEntryTable;
    default:
        return mOverUseEntryTable;
    }
}

const EntryItemList& clsEntryData::NoUseEntryTable() const {
    FlushUseTables();
    return mNoUseEntryTable;
}

const EntryItemList& clsEntryData::OneUseEntryTable() const {
    FlushUseTables();
    return mOneUseEntryTable;
}

const EntryItemList& clsEntryData::OverUseEntryTable() const {
    FlushUseTables();
    return mOverUseEntryTable;
}

// An entry enters the end of the table of its new number of ids: it gets
// the next use sequence now and is listed there at the next flush.
void clsEntryData::MarkMoved(const EntryItemPtr& entry) {
    NoteTouched(entry);
    if (!entry->UseMovePending()) {
        entry->SetUseMovePending(true);
        mPendingMoves.push_back(entry);
    }
}

// Appends an entry that no table lists (a new one, or one taken out) to the
// table of its number of ids.
void clsEntryData::ListInUseTable(const EntryItemPtr& entry) const {
    const int table = UseTableOf(entry->RelatedCount());
    UseTableAt(table).AddNewKey(entry, entry->ObjectId());
    entry->SetListedUseTable(table);
}

// Every table is in the order of the use sequences, and the waiting entries
// have later sequences than every listed one (the loader, which lists new
// entries at once, flushes first): taken out and appended in the order of
// their sequences, they stand where moving them one by one put them.
void clsEntryData::FlushUseTables() const {
    if (mPendingMoves.empty())
        return;
    for (const EntryItemPtr& entry : mPendingMoves) {
        const int listed = entry->ListedUseTable();
        if (listed >= 0)
            UseTableAt(listed).Remove(entry->ObjectId());
        entry->SetListedUseTable(-1);
        entry->SetUseMovePending(false);
    }
    std::sort(mPendingMoves.begin(), mPendingMoves.end(),
              [](const EntryItemPtr& a, const EntryItemPtr& b) {
                  return a->UseSequence() < b->UseSequence();
              });
    for (const EntryItemPtr& entry : mPendingMoves)
        ListInUseTable(entry);
    mPendingMoves.clear();
}

} // namespace kavro
