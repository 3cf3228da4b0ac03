#include "frmEntryUseList.h"

#include "ClientSystem.h"
#include "EntryReport.h"
#include "EntryUseListModel.h"
#include "EventSystem.h"
#include "FontHelpers.h"
#include "TextResources.h"
#include "WindowHelpers.h"
#include "clsEntryData.h"
#include "clsEntrySystem.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace kavro {

namespace {

// Sizes of the design, in twips.
constexpr int kClientWidth = 7770;
constexpr int kClientHeight = 6435;
constexpr int kGridMargin = 60;
// The columns take 7200 of the 7650 twips between the margins, which leaves 450 for the frame and
// a vertical scroll bar.
constexpr int kColumnWidths[EntryUseListModel::kColumnCount] = {1200, 1200, 1200, 3600};

} // namespace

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
    // Runs last because the header has no columns to size until the model is set.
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
    SetCurrentCell(0, EntryUseListModel::kAssignColumn);
    grdObject->scrollTo(mModel->index(0, EntryUseListModel::kEntryNumberColumn));
}

// Escape closes the window, as its close box does (the grid passes it on).
void frmEntryUseList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The current cell of a table with entries; an empty table has none, so that
// its empty row shows no selection.
void frmEntryUseList::SetCurrentCell(int row, int column) {
    if (mModel->EntryCount() == 0) {
        grdObject->selectionModel()->clear();
        return;
    }
    grdObject->setCurrentIndex(mModel->index(std::min(row, mModel->rowCount() - 1), column));
}

void frmEntryUseList::DataSet(ClientSystem* clientSystemObject, clsEntrySystem* entrySystemObject,
                              int listType, const QString& title) {
    mEntrySystem = entrySystemObject;
    // A window may be bound again, so the old connections are cut first; otherwise a former client
    // or store would still drive this window, or the same one would call the handlers twice.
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
    // The rows may still belong to the former table, so the call below must refill and not update.
    // The list type is already set at this point because ChosenTable reads it.
    mFilled = false;
    mEntryData_Refreshed();
}

// The use table of the list type; none for a type that names no table.
const EntryItemList* frmEntryUseList::ChosenTable() const {
    if (!mEntryData || mListType < kNoUseList || mListType > kOverUseList)
        return nullptr;
    return &UseTable(*mEntryData, mListType);
}

// The first fill and every load refill the grid; any other batch changes
// the rows of the entries it moved.
void frmEntryUseList::mEntryData_Refreshed() {
    const EntryItemList* table = ChosenTable();
    if (table == nullptr || !mFilled || mEntryData->TablesReplaced() ||
        mEntryData->TouchedEntries().size() > EntryUseListModel::kMaxTouchedForUpdate) {
        RefillGrid(table);
        return;
    }
    mModel->Update(mEntryData->TouchedEntries(), mListType);
    if (mModel->EntryCount() == 0)
        SetCurrentCell(0, 0);
}

void frmEntryUseList::RefillGrid(const EntryItemList* table) {
    grdObject->hide();
    // The current cell stays where it was (the last column at first).
    const QModelIndex current = grdObject->currentIndex();
    const int currentRow = current.isValid() ? current.row() : 0;
    const int currentColumn =
        current.isValid() ? current.column() : EntryUseListModel::kAssignColumn;
    mModel->SetRunnerList(mRunnerList);
    static const EntryItemList kNoEntries;
    mModel->Refill(table != nullptr ? *table : kNoEntries);
    mFilled = table != nullptr;
    SetCurrentCell(currentRow, currentColumn);
    grdObject->show();
}

void frmEntryUseList::mClientSystem_Disconnected() {
    TryUnloadForm(this);
}

} // namespace kavro
