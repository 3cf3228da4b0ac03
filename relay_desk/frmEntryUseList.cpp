#include "frmEntryUseList.h"

#include "ClientSystem.h"
#include "EntryReport.h"
#include "EventSystem.h"
#include "FontHelpers.h"
#include "TextResources.h"
#include "WindowHelpers.h"
#include "clsEntryData.h"
#include "clsEntrySystem.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace kavro {

namespace {

// Sizes of the design, in twips.
constexpr int kClientWidth = 7770;
constexpr int kClientHeight = 6435;
constexpr int kGridMargin = 60;
constexpr int kColumnWidths[EntryUseListModel::kColumnCount] = {1200, 1200, 1200, 3600};

} // namespace

void EntryUseListModel::SetRows(std::vector<Row> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void EntryUseListModel::SetHeadings(const QStringList& headings) {
    headings_ = headings;
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

int EntryUseListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return rows_.empty() ? 1 : static_cast<int>(rows_.size());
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
    if (index.row() >= static_cast<int>(rows_.size()))
        return QString();
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case kEntryNumberColumn:
        return row.entryNumber;
    case kRunnerNameColumn:
        return row.runnerName;
    case kClubNameColumn:
        return row.clubName;
    case kAssignColumn:
        return row.assignment;
    default:
        return {};
    }
}

QVariant EntryUseListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    if (role == Qt::DisplayRole && section >= 0 && section < headings_.size())
        return headings_[section];
    return {};
}

frmEntryUseList::frmEntryUseList(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmEntryUseList"));
    setAttribute(Qt::WA_DeleteOnClose);
    grdObject = new QTableView(this);
    grdObject->setObjectName(QStringLiteral("grdObject"));
    mModel = new EntryUseListModel(this);
    grdObject->setModel(mModel);
    auto* layout = new QVBoxLayout(this);
    const int margin = TwipsToPixels(kGridMargin);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(grdObject);
    resize(TwipsToPixels(kClientWidth), TwipsToPixels(kClientHeight));
    Form_Load();
}

void frmEntryUseList::Form_Load() {
    ApplyFontToControls(this);
    // One heading row and no fixed column; rows of one height, so that a long
    // list is laid out without measuring every row.
    grdObject->verticalHeader()->hide();
    grdObject->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdObject->verticalHeader()->setDefaultSectionSize(grdObject->fontMetrics().height() +
                                                       TwipsToPixels(60));
    grdObject->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grdObject->setWordWrap(false);
    grdObject->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int column = 0; column < EntryUseListModel::kColumnCount; ++column)
        grdObject->setColumnWidth(column, TwipsToPixels(kColumnWidths[column]));
    mModel->SetHeadings({ResourceText(QStringLiteral("RES_LABEL_ENTRY_NUMBER")),
                         ResourceText(QStringLiteral("RES_LABEL_RUNNER_NAME")),
                         ResourceText(QStringLiteral("RES_LABEL_CLUB_NAME")),
                         ResourceText(QStringLiteral("RES_LABEL_ASSIGN"))});
    grdObject->setCurrentIndex(mModel->index(0, EntryUseListModel::kAssignColumn));
    grdObject->scrollTo(mModel->index(0, EntryUseListModel::kEntryNumberColumn));
}

void frmEntryUseList::DataSet(ClientSystem* clientSystemObject, clsEntrySystem* entrySystemObject,
                              int listType, const QString& title) {
    mEntrySystem = entrySystemObject;
    if (mClientSystem)
        disconnect(mClientSystem, nullptr, this, nullptr);
    mClientSystem = clientSystemObject;
    if (mClientSystem)
        connect(mClientSystem, &ClientSystem::Disconnected, this,
                &frmEntryUseList::mClientSystem_Disconnected);
    if (mEntryData)
        disconnect(mEntryData, nullptr, this, nullptr);
    mEntryData = mEntrySystem ? mEntrySystem->EntryDataObject() : nullptr;
    if (mEntryData)
        connect(mEntryData, &clsEntryData::Refreshed, this, &frmEntryUseList::mEntryData_Refreshed);
    mRunnerList = mClientSystem ? mClientSystem->EventSystem()->DataSystem() : nullptr;
    setWindowTitle(title);
    mListType = listType;
    mEntryData_Refreshed();
}

// The use table of the list type; none for a type that names no table.
const EntryItemList* frmEntryUseList::ChosenTable() const {
    if (!mEntryData || mListType < kNoUseList || mListType > kOverUseList)
        return nullptr;
    return &UseTable(*mEntryData, mListType);
}

void frmEntryUseList::mEntryData_Refreshed() {
    const EntryItemList* table = ChosenTable();
    grdObject->hide();
    std::vector<EntryUseListModel::Row> rows;
    if (table != nullptr) {
        rows.reserve(static_cast<std::size_t>(table->Count()));
        for (const EntryItemPtr& entry : *table) {
            const QStringList cells = EntryUseCells(*entry, mRunnerList);
            rows.push_back({cells[EntryUseListModel::kEntryNumberColumn],
                            cells[EntryUseListModel::kRunnerNameColumn],
                            cells[EntryUseListModel::kClubNameColumn],
                            cells[EntryUseListModel::kAssignColumn]});
        }
    }
    // The current cell stays where it was (the last column at first).
    const QModelIndex current = grdObject->currentIndex();
    const int currentRow = current.isValid() ? current.row() : 0;
    const int currentColumn =
        current.isValid() ? current.column() : EntryUseListModel::kAssignColumn;
    mModel->SetRows(std::move(rows));
    grdObject->setCurrentIndex(
        mModel->index(std::min(currentRow, mModel->rowCount() - 1), currentColumn));
    grdObject->show();
}

void frmEntryUseList::mClientSystem_Disconnected() {
    TryUnloadForm(this);
}

} // namespace kavro
