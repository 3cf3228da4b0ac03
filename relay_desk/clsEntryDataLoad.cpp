// Loading the entry list file into the entry store, a slice of lines at a
// time.
#include "clsEntryData.h"

#include "CclsSplit.h"
#include "ClientLibrary.h"
#include "EntryFieldTable.h"
#include "EntryListLayout.h"
#include "TextResources.h"

#include <algorithm>

namespace kavro {

namespace {

QString FilePosition(int linePosition) {
    return QStringLiteral(" ( ") + clsEntryData::kEntryFileName + QStringLiteral(": ") +
           QString::number(linePosition) + QStringLiteral(" )");
}

} // namespace

QString clsEntryData::DuplicateFieldMessage() {
    return ResourceText(QStringLiteral("RES_CLIENT_DUPLICATE_FIELD"), false) +
           QStringLiteral(" ( ") + kEntryFileName + QStringLiteral(" )");
}

QString clsEntryData::WrongEntryNumberMessage(int linePosition) {
    return ResourceText(QStringLiteral("RES_MESSAGE_WRONG_ENTRY_NUMBER"), false) +
           FilePosition(linePosition);
}

QString clsEntryData::DuplicateEntryNumberMessage(const clsEntryItem& entry, int linePosition) {
    return ResourceText(QStringLiteral("RES_MESSAGE_DUPLICATE_ENTRY_NUMBER"), false) +
           QStringLiteral(" ") + entry.EntryNumberToString(QStringLiteral("[000]")) +
           FilePosition(linePosition);
}

// The first line that is not exactly empty is the heading line; a file whose
// heading would be its last line (or that has no lines) loads nothing and
// reports nothing. Columns are classified by a new field table of the client
// library (EntryListLayout); two option columns with the same heading stop
// the load before any entry. The data lines are loaded by LoadSlice.
void clsEntryData::StartLoad(const QStringList& lines) {
    mLoad.reset();
    mLoadLineCount = static_cast<int>(lines.size());
    if (lines.isEmpty())
        return;
    const int last = static_cast<int>(lines.size()) - 1;
    int headingPosition = 0;
    while (headingPosition < last && lines[headingPosition].isEmpty())
        ++headingPosition;
    if (headingPosition == last)
        return;

    const std::unique_ptr<EntryFieldTable> fieldTable = Client().NewEntryFieldTable();
    EntryListLayout::Reading reading =
        EntryListLayout::Read(lines[headingPosition], fieldTable.get());
    if (reading.duplicateOption) {
        mDataErrorList.append(DuplicateFieldMessage());
        mOptionFieldNameList.Clear();
        return;
    }
    const EntryListLayout& layout = *reading.layout;
    for (const QString& heading : layout.OptionNames())
        mOptionFieldNameList.Add(heading, heading);

    auto job = std::make_unique<LoadJob>();
    job->lines = lines;
    job->layout = std::move(reading.layout);
    job->next = headingPosition + 1;
    job->last = last;
    job->entryColumn = layout.ColumnOf(EntryFieldTable::kEntryNumber);
    job->sexColumn = layout.ColumnOf(EntryFieldTable::kSex);
    job->ageColumn = layout.ColumnOf(EntryFieldTable::kAge);
    job->cardColumn = layout.ColumnOf(EntryFieldTable::kCardNumber);
    mEntryTable.Reserve(last - headingPosition);
    mEntryNumbers.Reserve(last - headingPosition);
    mNoUseEntryTable.Reserve(last - headingPosition);
    mLoad = std::move(job);
}

int clsEntryData::LoadJobPosition() const {
    return mLoad ? mLoad->next : mLoadLineCount;
}

// Each data line that is not blank becomes an entry: its numbers are read
// now, its text fields when asked for (clsEntryItem). A line without a
// usable entry number, or with one loaded before, is reported and skipped.
bool clsEntryData::LoadSlice(int lineBudget) {
    if (!mLoad)
        return true;
    FlushUseTables(); // new entries are listed at once, after every entry that moved
    LoadJob& job = *mLoad;
    const EntryListLayout& layout = *job.layout;
    const int lastColumn = layout.LastColumn();
    const int stop =
        static_cast<int>(std::min<qint64>(job.last + 1, qint64(job.next) + lineBudget));
    for (; job.next < stop; ++job.next) {
        const QString& line = job.lines.at(job.next); // no copy of the shared list
        if (EntryListLayout::IsBlankLine(line))
            continue;
        job.split.SetExpression(line, EntryListLayout::SeparatorOf(line));
        const auto field = [&](int column) {
            return column <= lastColumn ? job.split.ValueView(column) : QStringView();
        };
        auto entry = std::make_shared<clsEntryItem>();
        entry->SetEntryNumber(EntryListLayout::NumberOf(field(job.entryColumn)));
        entry->SetSex(EntryListLayout::SexCode(field(job.sexColumn)));
        entry->SetAge(EntryListLayout::NumberOf(field(job.ageColumn)));
        entry->SetCardNumber(EntryListLayout::NumberOf(field(job.cardColumn)));
        if (entry->EntryNumber() == 0) {
            mDataErrorList.append(WrongEntryNumberMessage(job.next));
        } else if (mEntryNumbers.Find(entry->EntryNumber())) {
            // Its object id, "ENTRY_" and the number, is in EntryTable.
            mDataErrorList.append(DuplicateEntryNumberMessage(*entry, job.next));
        } else {
            // Not in EntryTable before, so listed in no use table either.
            entry->SetLine(line, job.layout);
            mEntryTable.AddNewKey(entry, entry->ObjectId());
            mEntryNumbers.Add(entry);
            entry->SetUseSequence(++mUseSequence);
            ListInUseTable(entry);
        }
    }
    if (job.next <= job.last)
        return false;
    // The entries leave the no-use table by key as records come: its index
    // is made now, in one pass (EntryTable's waits for a lookup by text).
    mNoUseEntryTable.IndexPending();
    mLoad.reset();
    return true;
}

} // namespace kavro
