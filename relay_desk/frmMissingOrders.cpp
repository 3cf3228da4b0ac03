/*
 * Fills two read-only grids from one scan of the entry store. The constructor builds a table model
 * and a view for each grid, still without rows; DataSet then binds the data objects, connects
 * their signals and runs the first fill. A later Refreshed signal runs the same fill again: the
 * scan result is kept in mListed, turned into rows of text and handed to both models, which
 * replace their old rows whole. Without a client, entry store or event system the lists are empty
 * and the counts read 0.
 */
#include "frmMissingOrders.h"

#include "ClientSystem.h"
#include "EventSystem.h"
#include "FontHelpers.h"
#include "Runner.h"
#include "TextResources.h"
#include "WindowHelpers.h"
#include "clsEntryData.h"
#include "clsEntrySystem.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace kavro {

namespace {

// Sizes of the design, in twips.
constexpr int kClientWidth = 7770;
constexpr int kClientHeight = 6435;
constexpr int kMargin = 60;
// One width per heading of the grid's model, in column order. Both sets add up to 7500 twips,
// while the margins leave 7770 - 2 * 60 = 7650 for a grid, so the columns fit with 150 to spare.
constexpr int kTeamColumnWidths[] = {1200, 3900, 2400};
constexpr int kRunnerColumnWidths[] = {1200, 3000, 3300};

} // namespace

// The rows of one grid as texts, made once per refresh; the view asks only
// for the rows on screen.
class MissingOrdersModel : public QAbstractTableModel {
public:
    MissingOrdersModel(const QStringList& headings, QObject* parent)
        : QAbstractTableModel(parent), headings_(headings) {}

    // The swap has to stand between the two reset calls, or the view would go on using indexes of
    // rows that no longer exist. A reset also clears the view's selection, so a refresh loses the
    // selected row.
    void SetRows(QList<QStringList> rows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // A valid parent is a cell, and cells of a table have no children; the full count here
        // would describe a tree.
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(headings_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        // Column 0 holds the team or runner number, which lines up on the right; the texts in the
        // other columns start at the left.
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue((index.column() == 0 ? Qt::AlignRight : Qt::AlignLeft) |
                                       Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        const QStringList& cells = rows_.at(index.row());
        // A row with fewer cells than there are headings shows blanks at its end instead of
        // reading past the list.
        return index.column() < cells.size() ? cells.at(index.column()) : QString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < headings_.size())
            return headings_.at(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QStringList headings_;
    QList<QStringList> rows_;
};

namespace {

// The widths are in twips, and the array must hold at least as many values as the model has
// columns, because the loop below reads one for each column without knowing the array's length.
QTableView* NewGrid(QWidget* parent, const QString& name, QAbstractItemModel* model,
                    const int* widths) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    // The model comes before the widths: the header has no sections to size until it knows the
    // columns. The view does not take ownership of the model.
    grid->setModel(model);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The last column takes whatever width is left, so its value in the width table does not
    // decide its final size.
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setWordWrap(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int column = 0; column < model->columnCount(); ++column)
        grid->setColumnWidth(column, TwipsToPixels(widths[column]));
    return grid;
}

} // namespace

frmMissingOrders::frmMissingOrders(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmMissingOrders"));
    // Closing the window deletes it, so it must be created with new, and a pointer kept elsewhere
    // must not be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    mTeamModel = new MissingOrdersModel({ResourceText(QStringLiteral("RES_LABEL_TEAM_NUMBER")),
                                         ResourceText(QStringLiteral("RES_LABEL_TEAM_NAME")),
                                         ResourceText(QStringLiteral("RES_LABEL_MISSING_LEGS"))},
                                        this);
    mRunnerModel = new MissingOrdersModel({ResourceText(QStringLiteral("RES_LABEL_RUNNER_NUMBER")),
                                           ResourceText(QStringLiteral("RES_LABEL_RUNNER_NAME")),
                                           ResourceText(QStringLiteral("RES_LABEL_CLUB_NAME"))},
                                          this);
    lblTeams = new QLabel(this);
    lblTeams->setObjectName(QStringLiteral("lblTeams"));
    grdTeams = NewGrid(this, QStringLiteral("grdTeams"), mTeamModel, kTeamColumnWidths);
    lblRunners = new QLabel(this);
    lblRunners->setObjectName(QStringLiteral("lblRunners"));
    grdRunners = NewGrid(this, QStringLiteral("grdRunners"), mRunnerModel, kRunnerColumnWidths);
    auto* layout = new QVBoxLayout(this);
    const int margin = TwipsToPixels(kMargin);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(lblTeams);
    layout->addWidget(grdTeams, 1);
    layout->addWidget(lblRunners);
    layout->addWidget(grdRunners, 1);
    resize(TwipsToPixels(kClientWidth), TwipsToPixels(kClientHeight));
    setWindowTitle(ResourceText(QStringLiteral("RES_TITLE_MISSING_ORDERS")));
    // Comes last because Form_Load uses both grids.
    Form_Load();
}

void frmMissingOrders::Form_Load() {
    ApplyFontToControls(this);
    // Row height is the font's height plus 60 twips, so it has to be worked out after the fonts
    // are applied.
    for (QTableView* grid : {grdTeams, grdRunners})
        grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() +
                                                      TwipsToPixels(60));
}

void frmMissingOrders::DataSet(ClientSystem* clientSystemObject,
                               clsEntrySystem* entrySystemObject) {
    // Dropping the old connections first lets DataSet be called again: binding the same object
    // twice would otherwise run the slot twice for one signal.
    if (mClientSystem)
        disconnect(mClientSystem, nullptr, this, nullptr);
    mClientSystem = clientSystemObject;
    if (mClientSystem)
        connect(mClientSystem, &ClientSystem::Disconnected, this,
                &frmMissingOrders::mClientSystem_Disconnected);
    if (mEntryData)
        disconnect(mEntryData, nullptr, this, nullptr);
    mEntryData = entrySystemObject ? entrySystemObject->EntryDataObject() : nullptr;
    if (mEntryData)
        connect(mEntryData, &clsEntryData::Refreshed, this,
                &frmMissingOrders::mEntryData_Refreshed);
    EventSystem* events = mClientSystem ? mClientSystem->EventSystem() : nullptr;
    mRelayTeamList = events ? events->RelayTeams() : nullptr;
    mRunnerList = events ? events->DataSystem() : nullptr;
    // The signal comes only with the next refresh, so the first fill is called directly.
    mEntryData_Refreshed();
}

void frmMissingOrders::mEntryData_Refreshed() {
    // If any of the three sources is missing, an empty result replaces the old one, which clears
    // both grids rather than leaving outdated rows.
    mListed = mEntryData && mRelayTeamList && mRunnerList
                  ? FindMissingOrders(*mEntryData, *mRelayTeamList, *mRunnerList)
                  : MissingOrders();
    QList<QStringList> teamRows;
    for (const TeamWithoutOrder& team : mListed.teams)
        teamRows.append(MissingTeamCells(team));
    QList<QStringList> runnerRows;
    // The list must hold no null pointers, as each runner is dereferenced.
    for (const RunnerPtr& runner : mListed.sprintRunners)
        runnerRows.append(MissingRunnerCells(*runner));
    mTeamModel->SetRows(std::move(teamRows));
    mRunnerModel->SetRows(std::move(runnerRows));
    // The resource text needs a %1 for the count: "teams without an order: %1" with two teams
    // reads "teams without an order: 2".
    lblTeams->setText(
        ResourceText(QStringLiteral("RES_LABEL_MISSING_TEAMS")).arg(mListed.teams.size()));
    lblRunners->setText(ResourceText(QStringLiteral("RES_LABEL_MISSING_SPRINTERS"))
                            .arg(mListed.sprintRunners.size()));
}

void frmMissingOrders::mClientSystem_Disconnected() {
    TryUnloadForm(this);
}

} // namespace kavro
