#pragma once

#include "clsEntryData.h"
#include "clsEntryItem.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace kavro {

class DataSystem;

// The lines of a use-list grid: the heading row as the header, one data row
// per entry of the chosen use table, in table order (one empty row, which
// cannot be selected, when the table is empty).
//
// The rows hold the entries themselves; the cells are made from the entry
// when the grid asks for them, so a long table costs a pointer a row and
// only the rows on screen are ever formatted. After a batch of change
// records the rows follow the store's touched entries (Update): the rows of
// touched entries go, and the touched entries that are now in the table come
// at its end, in the order they entered it. Each row keeps the use sequence
// its entry had when it was listed, which orders the rows and finds the row
// of a touched entry by binary search.
class EntryUseListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kEntryNumberColumn, kRunnerNameColumn, kClubNameColumn, kAssignColumn };
    static constexpr int kColumnCount = 4;
    // Batches that touch more entries than this refill the rows instead.
    static constexpr std::size_t kMaxTouchedForUpdate = 4096;

    using QAbstractTableModel::QAbstractTableModel;

    // The runner list of the assignment texts (may be none).
    void SetRunnerList(const DataSystem* runnerList) { runnerList_ = runnerList; }
    void SetHeadings(const QStringList& headings);

    // Replaces every data row by the entries of the table.
    void Refill(const EntryItemList& table);
    // Brings the rows up to date after a batch: `touched` are the entries
    // the batch moved, `listType` the use table shown (0, 1 or 2).
    void Update(const std::vector<clsEntryData::TouchedEntry>& touched, int listType);

    // The listed entries in grid order (without the empty row of an empty
    // table), the text of a cell, and how many refills there were.
    std::vector<EntryItemPtr> Entries() const;
    int EntryCount() const { return static_cast<int>(rows_.size()); }
    QString CellText(int row, int column) const;
    int RefillCount() const { return refills_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The use table (0, 1 or 2) that an entry belongs in now.
    static int ListTypeOf(const clsEntryItem& entry);

private:
    struct Row {
        EntryItemPtr entry;
        std::uint64_t sequence = 0; // the entry's use sequence when it was listed
    };

    // The row listing `entry` under the use sequence, or -1.
    int FindRow(const clsEntryItem* entry, std::uint64_t sequence) const;
    void RemoveRows(std::vector<int> rows);
    void AppendRows(std::vector<EntryItemPtr> entries);

    std::vector<Row> rows_;
    QStringList headings_;
    const DataSystem* runnerList_ = nullptr;
    int refills_ = 0;
};

} // namespace kavro
