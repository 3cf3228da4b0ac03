#include "ResultListWindow.h"

#include "ClientSystem.h"
#include "ControlTexts.h"
#include "EventInfo.h"
#include "EventSystem.h"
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
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>

namespace kavro::controls {

namespace {

const QString kResultListName = QStringLiteral("result-list");

QString EventNameOf(kavro::ClientSystem* clientSystem) {
    kavro::EventSystem* events = clientSystem ? clientSystem->EventSystem() : nullptr;
    kavro::EventInfo* info = events ? events->EventInfo() : nullptr;
    return info ? info->EventName() : QString();
}

} // namespace

ResultListWindow::ResultListWindow(kavro::ClientSystem* clientSystem, QWidget* owner)
    : QWidget(owner, Qt::Window), clientSystem_(clientSystem) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("resultListWindow"));
    BuildLayout();
    UpdateTitle(EventNameOf(clientSystem));
    if (clientSystem)
        connect(clientSystem, &kavro::ClientSystem::ListPrepared, this,
                &ResultListWindow::ListPrepared);
    resize(640, 520);
}

ResultListWindow::~ResultListWindow() = default;

void ResultListWindow::BuildLayout() {
    auto* layout = new QVBoxLayout(this);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    layout->addWidget(status_);
    grid_ = new QTableView(this);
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
    print_->setEnabled(false);
    savePdf_->setEnabled(false);
    connect(refresh_, &QPushButton::clicked, this, &ResultListWindow::Refresh);
    connect(print_, &QPushButton::clicked, this, &ResultListWindow::Print);
    connect(savePdf_, &QPushButton::clicked, this, &ResultListWindow::SavePdf);
}

// The name takes the room left; the other columns fit their texts.
void ResultListWindow::FitColumns() {
    QHeaderView* header = grid_->horizontalHeader();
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
    const QString title = ResourceText(texts::kResultsTitle);
    setWindowTitle(eventName.isEmpty() ? title : title + QStringLiteral(" - ") + eventName);
}

void ResultListWindow::Refresh() {
    if (!clientSystem_)
        return;
    waiting_ = true;
    ShowStatus(ResourceText(texts::kResultsPreparing));
    // The client prepares the list away from the window thread and reports
    // it with ListPrepared (possibly before OutputList returns).
    clientSystem_->OutputList(QStringLiteral("print"), QStringLiteral("all"), kResultListName,
                              QString(), ResourceText(QStringLiteral("RES_META_DEFAULT_STYLE")));
}

void ResultListWindow::ListPrepared() {
    const kavro::ResultList* prepared =
        clientSystem_ ? clientSystem_->PreparedResultList() : nullptr;
    if (prepared) {
        ShowList(*prepared);
        return;
    }
    if (!waiting_)
        return; // another list than ours
    waiting_ = false;
    QString text = ResourceText(texts::kResultsFailed);
    const QString reason = clientSystem_ ? clientSystem_->LastMessage() : QString();
    if (!reason.isEmpty())
        text += u' ' + reason;
    ShowStatus(text);
}

void ResultListWindow::ShowList(const kavro::ResultList& list) {
    waiting_ = false;
    hasList_ = true;
    model_.SetList(list);
    FitColumns();
    print_->setEnabled(true);
    savePdf_->setEnabled(true);
    if (!list.eventName.isEmpty())
        UpdateTitle(list.eventName);
    const QString when = list.prepared.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
    QString text = ResourceText(texts::kResultsPrepared).arg(when);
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
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(ResourceText(texts::kResultsPrint));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    document->print(&printer);
    return true;
}

bool ResultListWindow::SavePdf() {
    if (!hasList_)
        return false;
    const std::unique_ptr<QTextDocument> document = ResultListDocument(model_.List());
    const QString title = ResourceText(texts::kPrintSavePdf);
    const QString path = AskSaveFileName(this, title, ResourceText(texts::kPrintPdfFilter),
                                         QStringLiteral("result-list.pdf"));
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
