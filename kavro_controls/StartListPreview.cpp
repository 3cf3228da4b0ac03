/*
 * Shows a text document in Qt's print preview and adds a button that saves it as PDF. The
 * constructor hands the start page layout to the dialog's printer and answers paintRequested by
 * printing document_ on it. SavePdf writes the same document with that printer's current layout
 * and resolution, so a changed page setup reaches the PDF too.
 */
#include "StartListPreview.h"

#include "ControlTexts.h"
#include "ModalSeam.h"
#include "StartListDocument.h"
#include "TextResources.h"

#include <QAction>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTextDocument>
#include <QToolBar>

namespace kavro::controls {

StartListPreview::StartListPreview(std::unique_ptr<QTextDocument> document, QWidget* parent)
    : QPrintPreviewDialog(parent), document_(std::move(document)) {
    setWindowTitle(ResourceText(texts::kPrintTitle));
    // The preview and its PDF share one page setup (which the preview's own
    // page setup button may change).
    printer()->setPageLayout(StartListPageLayout());
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { document_->print(printer); });
    // First on the tool bar, so that a narrow window does not hide it.
    if (auto* toolBar = findChild<QToolBar*>()) {
        auto* savePdf = new QAction(ResourceText(texts::kPrintSavePdf), toolBar);
        savePdf->setObjectName(QStringLiteral("savePdf"));
        connect(savePdf, &QAction::triggered, this, [this] { SavePdf(); });
        // value(0) gives null on an empty tool bar, and insertAction then appends the button
        // instead.
        QAction* first = toolBar->actions().value(0);
        toolBar->insertAction(first, savePdf);
        toolBar->insertSeparator(first);
    }
}

StartListPreview::~StartListPreview() = default;

int StartListPreview::PreviewPageCount() const {
    // The page count comes from Qt's inner preview widget, found among the children; without one
    // it is 0.
    const auto* widget = findChild<QPrintPreviewWidget*>();
    return widget ? widget->pageCount() : 0;
}

bool StartListPreview::SavePdf() {
    const QString path =
        AskSaveFileName(this, ResourceText(texts::kPrintSavePdf),
                        ResourceText(texts::kPrintPdfFilter), QStringLiteral("start-list.pdf"));
    // An empty path means no file was chosen, so this ends without a message.
    if (path.isEmpty())
        return false;
    QString error;
    if (WriteDocumentPdf(*document_, path, &error, printer()->pageLayout(),
                         printer()->resolution()))
        return true;
    AskMessage(this, ResourceText(texts::kPrintPdfFailed) + u'\n' + error, windowTitle(),
               MessageButtons::Ok, MessageIcon::Warning);
    return false;
}

} // namespace kavro::controls
