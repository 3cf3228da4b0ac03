/*
 * Shows the result list that a client system prepares and prints it or saves it as a PDF. Changes
 * of the event start a short timer, whose end leads through RefreshByItself to AskForList; the
 * answer comes back through ListPrepared, which passes a list on to ShowList or reports a failure.
 * Two flags steer this: `waiting_` marks a request under way, and `askAgain_` remembers a change
 * that came during it. The constructor connects the signals but asks for nothing, so the first
 * list needs a call of Refresh or a change of the event.
 */
#include "ResultListWindow.h"

#include "CardData.h"
#include "ClientSystem.h"
#include "ControlTexts.h"
#include "EventInfo.h"
#include "EventSystem.h"
#include "FontHelpers.h"
#include "ModalSeam.h"
#include "ResultListDocument.h"
#include "StartListDocument.h"
#include "TextResources.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace kavro::controls {

namespace {

const QString kResultListName = QStringLiteral("result-list");

QString EventNameOf(kavro::ClientSystem* clientSystem) {
    // Each step may be missing; the name is then empty.
    kavro::EventSystem* events = clientSystem ? clientSystem->EventSystem() : nullptr;
    kavro::EventInfo* info = events ? events->EventInfo() : nullptr;
    return info ? info->EventName() : QString();
}

} // namespace

ResultListWindow::ResultListWindow(kavro::ClientSystem* clientSystem, QWidget* owner)
    : QWidget(owner, Qt::Window), clientSystem_(clientSystem) {
    // The window is gone after closing, so whoever keeps a pointer to it needs one that notices
    // this, such as a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("resultListWindow"));
    BuildLayout();
    ApplyFontToControls(this);
    UpdateTitle(EventNameOf(clientSystem));
    // Made before the event is connected, because EventChanged uses the timer without a null
    // check.
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setSingleShot(true);
    refreshTimer_->setInterval(kRefreshDelayMs);
    connect(refreshTimer_, &QTimer::timeout, this, &ResultListWindow::RefreshByItself);
    if (clientSystem) {
        connect(clientSystem, &kavro::ClientSystem::ListPrepared, this,
                &ResultListWindow::ListPrepared);
        ConnectEvent();
    }
    resize(640, 520);
}

// Readouts stored by any workstation, and every batch of changes or new load
// of the event, bring a new list.
void ResultListWindow::ConnectEvent() {
    kavro::EventSystem* events = clientSystem_->EventSystem();
    // Without an event system nothing is connected, and the window asks for a list only through
    // Refresh.
    if (!events)
        return;
    connect(events, &kavro::EventSystem::FinishInitData, this, &ResultListWindow::EventChanged);
    connect(events, &kavro::EventSystem::FinishRefreshEvent, this, &ResultListWindow::EventChanged);
    if (kavro::CardData* cards = events->CardData())
        connect(cards, &kavro::CardData::GotCard, this, &ResultListWindow::EventChanged);
}

ResultListWindow::~ResultListWindow() = default;

void ResultListWindow::BuildLayout() {
    auto* layout = new QVBoxLayout(this);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    layout->addWidget(status_);
    grid_ = new QTableView(this);
    // The view does not take ownership: the model is a member of the window and is refilled in
    // place, so it is set only once.
    grid_->setModel(&model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->hide();
    layout->addWidget(grid_, 1);
    auto* buttons = new QHBoxLayout;
    refresh_ = new QPushButton(ResourceText(texts::kResultsRefresh), this);
    refresh_->setObjectName(QStringLiteral("refresh"));
    print_ = new QPushButton(ResourceText(texts::kResultsPrint), this);
    print_->setObjectName(QStringLiteral("print"));
    savePdf_ = new QPushButton(ResourceText(texts::kPrintSavePdf), this);
    savePdf_->setObjectName(QStringLiteral("savePdf"));
    buttons->addWidget(refresh_);
    buttons->addStretch(1);
    buttons->addWidget(print_);
    buttons->addWidget(savePdf_);
    layout->addLayout(buttons);
    // Both stay off until ShowList has a list to give them.
    print_->setEnabled(false);
    savePdf_->setEnabled(false);
    connect(refresh_, &QPushButton::clicked, this, &ResultListWindow::Refresh);
    connect(print_, &QPushButton::clicked, this, &ResultListWindow::Print);
    connect(savePdf_, &QPushButton::clicked, this, &ResultListWindow::SavePdf);
}

// The name takes the room left; the other columns fit their texts.
void ResultListWindow::FitColumns() {
    QHeaderView* header = grid_->horizontalHeader();
    // Has to run after each SetList, because the kind of list decides which index holds the name:
    // 2 in a Foot-O list, 1 in a Score-O list. Modes left from the former kind are overwritten, as
    // each column is set.
    for (int column = 0; column < model_.Columns().size(); ++column)
        header->setSectionResizeMode(column, model_.Columns().at(column) == ResultColumn::Name
                                                 ? QHeaderView::Stretch
                                                 : QHeaderView::Interactive);
    grid_->resizeColumnsToContents();
}

QString ResultListWindow::StatusText() const {
    return status_->text();
}

void ResultListWindow::ShowStatus(const QString& text) {
    status_->setText(text);
}

void ResultListWindow::UpdateTitle(const QString& eventName) {
    setWindowTitle(ResultListTitle(eventName));
}

void ResultListWindow::Refresh() {
    // The pointer is a QPointer and turns null when the client system is destroyed before the
    // window.
    if (!clientSystem_)
        return;
    // Only a refresh asked for by hand announces itself; RefreshByItself goes straight to
    // AskForList and leaves the status line alone.
    ShowStatus(ResourceText(texts::kResultsPreparing));
    AskForList();
}

void ResultListWindow::AskForList() {
    // Must be set before the call. When the answer comes from inside OutputList, ShowList has
    // already cleared the flag by the time the call returns; setting it afterwards would leave the
    // window waiting for a list that has arrived.
    waiting_ = true;
    // The client prepares the list away from the window thread and reports
    // it with ListPrepared (possibly before OutputList returns).
    clientSystem_->OutputList(QStringLiteral("print"), QStringLiteral("all"), kResultListName,
                              QString(), ResourceText(QStringLiteral("RES_META_DEFAULT_STYLE")));
}

void ResultListWindow::EventChanged() {
    // A running timer is not restarted, so a steady stream of changes cannot put the refresh off.
    // Changes at 0, 150 and 390 ms lead to one request at 400 ms; one at 500 ms starts a new wait.
    if (!refreshTimer_->isActive())
        refreshTimer_->start();
}

// The list on show stays while the new one is prepared; a change that comes
// meanwhile asks once more when it has arrived.
void ResultListWindow::RefreshByItself() {
    if (!clientSystem_ || clientSystem_->State() != kavro::ClientSystem::kStateConnected)
        return;
    // However many changes come during a request, they leave one flag and so one further request.
    if (waiting_) {
        askAgain_ = true;
        return;
    }
    AskForList();
}

void ResultListWindow::ListPrepared() {
    const kavro::ResultList* prepared =
        clientSystem_ ? clientSystem_->PreparedResultList() : nullptr;
    // Handled before the result is looked at, so a failed list is followed up like a good one.
    // Starting the timer instead of asking directly gathers further changes and lets
    // RefreshByItself check the connection again.
    if (askAgain_) {
        askAgain_ = false;
        refreshTimer_->start();
    }
    // A prepared list is shown whether or not this window asked for it.
    if (prepared) {
        ShowList(*prepared);
        return;
    }
    if (!waiting_)
        return; // another list than ours
    waiting_ = false;
    // A failure changes only the status line: the former list stays in the grid and can still be
    // printed.
    QString text = ResourceText(texts::kResultsFailed);
    const QString reason = clientSystem_ ? clientSystem_->LastMessage() : QString();
    if (!reason.isEmpty())
        text += u' ' + reason;
    ShowStatus(text);
}

void ResultListWindow::ShowList(const kavro::ResultList& list) {
    waiting_ = false;
    hasList_ = true;
    // The rows selected and the current one, by runner, and the scroll
    // position stay as they were.
    QSet<QString> selected;
    // Rows are noted by key, not by number, and before SetList, whose reset clears the selection.
    // A runner who moves from row 3 to row 5 is then selected in row 5.
    for (const QModelIndex& index : grid_->selectionModel()->selectedRows())
        selected.insert(model_.RowKey(index.row()));
    const QModelIndex current = grid_->currentIndex();
    const QString currentKey = current.isValid() ? model_.RowKey(current.row()) : QString();
    const int scroll = grid_->verticalScrollBar()->value();
    model_.SetList(list);
    FitColumns();
    for (int row = 0; row < model_.rowCount(); ++row) {
        const QString key = model_.RowKey(row);
        // NoUpdate moves the current cell without touching the selection, which the next step
        // restores by itself. With no current cell before, the key is empty and matches no row.
        if (key == currentKey)
            grid_->selectionModel()->setCurrentIndex(model_.index(row, current.column()),
                                                     QItemSelectionModel::NoUpdate);
        // Rows are added to the selection one by one; a key that is missing from the new list
        // simply drops out of it.
        if (selected.contains(key))
            grid_->selectionModel()->select(model_.index(row, 0), QItemSelectionModel::Select |
                                                                      QItemSelectionModel::Rows);
    }
    // Comes after the rows are restored, because making a cell current can scroll the grid to it.
    grid_->verticalScrollBar()->setValue(scroll);
    print_->setEnabled(true);
    savePdf_->setEnabled(true);
    // A list without an event name leaves the title as it was.
    if (!list.eventName.isEmpty())
        UpdateTitle(list.eventName);
    const QString when = list.prepared.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
    QString text = ResourceText(texts::kResultsPrepared).arg(when);
    // An empty list counts as a list: the note is added to the time, and printing stays possible.
    if (list.IsEmpty())
        text += u' ' + ResourceText(texts::kResultsEmpty);
    ShowStatus(text);
}

bool ResultListWindow::Print() {
    if (!hasList_)
        return false;
    // What is on show now is printed, whatever arrives while the dialog is open.
    const std::unique_ptr<QTextDocument> document = ResultListDocument(model_.List());
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(StartListPageLayout());
    // The window title, which carries the event's name, becomes the name of the print job.
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    // Modal to this window only: the station's event choice stays open.
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setWindowTitle(ResourceText(texts::kResultsPrint));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // QTextDocument::print returns no result, so true means that the dialog was accepted and the
    // document handed to the printer.
    document->print(&printer);
    return true;
}

bool ResultListWindow::SavePdf() {
    if (!hasList_)
        return false;
    // Built before the file is asked for, so the PDF holds the list on show at the click even if a
    // new one arrives meanwhile.
    const std::unique_ptr<QTextDocument> document = ResultListDocument(model_.List());
    const QString title = ResourceText(texts::kPrintSavePdf);
    const QString path = AskSaveFileName(this, title, ResourceText(texts::kPrintPdfFilter),
                                         QStringLiteral("result-list.pdf"));
    // An empty path means that no file was chosen; this ends without a message, unlike a failed
    // write.
    if (path.isEmpty())
        return false;
    QString error;
    if (WriteDocumentPdf(*document, path, &error))
        return true;
    AskMessage(this, ResourceText(texts::kPrintPdfFailed) + u'\n' + error, windowTitle(),
               MessageButtons::Ok, MessageIcon::Warning);
    return false;
}

} // namespace kavro::controls
