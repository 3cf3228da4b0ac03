#include "EntryUseListModel.h"

#include "EntryAssignment.h"

#include <algorithm>

namespace kavro {

// Counts above 2 share the last table: an entry with 5 related ids gives 2.
int EntryUseListModel::ListTypeOf(const clsEntryItem& entry) {
    return std::min(entry.RelatedCount(), 2);
}

void EntryUseListModel::SetHeadings(const QStringList& headings) {
    headings_ = headings;
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

void EntryUseListModel::Refill(const EntryItemList& table) {
    beginResetModel();
    rows_.clear();
    rows_.reserve(static_cast<std::size_t>(table.Count()));
    // The sequence is copied because the entry's own number rises when it is touched again, while
    // the row must stay findable under the old one.
    for (const EntryItemPtr& entry : table)
        rows_.push_back({entry, entry->UseSequence()});
    // The store appends entries with ever higher sequences; a table read in
    // the middle of a batch is ordered the same way.
    endResetModel();
    ++refills_;
}

void EntryUseListModel::Update(const std::vector<clsEntryData::TouchedEntry>& touched,
                               int listType) {
    std::vector<int> gone;
    std::vector<EntryItemPtr> come;
    for (const clsEntryData::TouchedEntry& change : touched) {
        const clsEntryItem* entry = change.entry.get();
        // Listed before the batch, or (a window filled during the batch)
        // already under its new sequence.
        int row = FindRow(entry, change.previousSequence);
        if (row < 0)
            row = FindRow(entry, entry->UseSequence());
        if (row >= 0)
            gone.push_back(row);
        // An entry that stays in this table is in both lists: its old row goes and a new one comes
        // at the end.
        if (ListTypeOf(*entry) == listType)
            come.push_back(change.entry);
    }
    // The row numbers in `gone` hold for rows_ as it is now, so nothing may change the rows before
    // this call.
    RemoveRows(std::move(gone));
    AppendRows(std::move(come));
}

int EntryUseListModel::FindRow(const clsEntryItem* entry, std::uint64_t sequence) const {
    const auto at =
        std::lower_bound(rows_.begin(), rows_.end(), sequence,
                         [](const Row& row, std::uint64_t s) { return row.sequence < s; });
    // The search gives the first row whose sequence is not lower; it counts only if both the
    // number and the entry match.
    if (at == rows_.end() || at->sequence != sequence || at->entry.get() != entry)
        return -1;
    return static_cast<int>(at - rows_.begin());
}

// From the last row to the first, a run of neighbouring rows at a time. The
// grid's one empty row of an empty table stays: the last data row becomes it.
void EntryUseListModel::RemoveRows(std::vector<int> rows) {
    // Working downwards keeps the row numbers still to come valid. Rows 2, 5 and 4 become 5, 4, 2:
    // rows 4 to 5 go in one run, then row 2.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    // A row found twice must be removed only once.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::size_t i = 0;
    while (i < rows.size()) {
        int first = rows[i];
        const int last = rows[i];
        while (i + 1 < rows.size() && rows[i + 1] == first - 1)
            first = rows[++i];
        ++i;
        // The run covers the whole table. The view goes from, say, 3 rows to 1, not to 0, so only
        // rows 1 to 2 are announced as removed and row 0 is reported as changed.
        if (first == 0 && last + 1 == static_cast<int>(rows_.size())) {
            if (last > 0) {
                beginRemoveRows(QModelIndex(), 1, last);
                rows_.erase(rows_.begin() + 1, rows_.end());
                endRemoveRows();
            }
            rows_.clear();
            emit dataChanged(index(0, 0), index(0, kColumnCount - 1));
            continue;
        }
        beginRemoveRows(QModelIndex(), first, last);
        rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
        endRemoveRows();
    }
}

void EntryUseListModel::AppendRows(std::vector<EntryItemPtr> entries) {
    if (entries.empty())
        return;
    // The current sequences give the order of the use table, and ascending order keeps the binary
    // search of FindRow working.
    std::sort(entries.begin(), entries.end(), [](const EntryItemPtr& a, const EntryItemPtr& b) {
        return a->UseSequence() < b->UseSequence();
    });
    // Read before the rows are filled, because the choice of signals at the end depends on it too.
    const bool wasEmpty = rows_.empty();
    const int first = static_cast<int>(rows_.size());
    const int last = first + static_cast<int>(entries.size()) - 1;
    // An empty table shows one empty row: the first entry takes its place.
    if (wasEmpty) {
        // With three new entries last is 2, and rows 1 to 2 are inserted behind the row already
        // shown. A single entry inserts nothing and only changes row 0.
        if (last > 0)
            beginInsertRows(QModelIndex(), 1, last);
    } else {
        beginInsertRows(QModelIndex(), first, last);
    }
    for (EntryItemPtr& entry : entries) {
        // Read first, since the next line moves the entry pointer away.
        const std::uint64_t sequence = entry->UseSequence();
        rows_.push_back({std::move(entry), sequence});
    }
    // True in exactly the cases where an insertion was begun above; Qt needs the two calls in
    // pairs.
    if (!wasEmpty || last > 0)
        endInsertRows();
    if (wasEmpty)
        emit dataChanged(index(0, 0), index(0, kColumnCount - 1));
}

std::vector<EntryItemPtr> EntryUseListModel::Entries() const {
    std::vector<EntryItemPtr> entries;
    entries.reserve(rows_.size());
    for (const Row& row : rows_)
        entries.push_back(row.entry);
    return entries;
}

QString EntryUseListModel::CellText(int row, int column) const {
    // Also covers row 0 of an empty table, which the view asks for although no entry stands behind
    // it.
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return QString();
    const clsEntryItem& entry = *rows_[static_cast<std::size_t>(row)].entry;
    switch (column) {
    case kEntryNumberColumn:
        return entry.EntryNumberToString(QStringLiteral("0000"));
    case kRunnerNameColumn:
        return entry.RunnerName1();
    case kClubNameColumn:
        return entry.ClubName1();
    case kAssignColumn:
        return EntryAssignmentText(entry, runnerList_);
    default:
        return QString();
    }
}

int EntryUseListModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent gives 0.
    if (parent.isValid())
        return 0;
    return rows_.empty() ? 1 : static_cast<int>(rows_.size());
}

// The empty row of an empty table can be neither the current cell nor
// selected: the grid shows it blank.
Qt::ItemFlags EntryUseListModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || rows_.empty())
        return Qt::NoItemFlags;
    return QAbstractTableModel::flags(index);
}

int EntryUseListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant EntryUseListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole) {
        const Qt::Alignment horizontal =
            index.column() == kEntryNumberColumn ? Qt::AlignRight : Qt::AlignLeft;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    // A text wider than its column is shown whole in the tool tip.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    return CellText(index.row(), index.column());
}

QVariant EntryUseListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    // SetHeadings takes a list of any length; a column without a heading gets an empty value.
    if (role == Qt::DisplayRole && section >= 0 && section < headings_.size())
        return headings_[section];
    return {};
}

} // namespace kavro
