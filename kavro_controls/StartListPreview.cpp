#include "StartListPreview.h"

#include "ControlTexts.h"
#include "ModalSeam.h"
#include "StartListDocument.h"
#include "TextResources.h"

#include <QAction>
#include <QPrinter>
#include <QTextDocument>
#include <QToolBar>

namespace kavro::controls {

namespace {

QString Text(const QString& key) {
    return ResourceText(key, false);
}

} // namespace

StartListPreview::StartListPreview(std::unique_ptr<QTextDocument> document, QWidget* parent)
    : QPrintPreviewDialog(parent), document_(std::move(document)) {
    setWindowTitle(Text(texts::kPrintTitle));
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { document_->print(printer); });
    // First on the tool bar, so that a narrow window does not hide it.
    if (auto* toolBar = findChild<QToolBar*>()) {
        auto* savePdf = new QAction(Text(texts::kPrintSavePdf), toolBar);
        savePdf->setObjectName(QStringLiteral("savePdf"));
        connect(savePdf, &QAction::triggered, this, [this] { SavePdf(); });
        QAction* first = toolBar->actions().value(0);
        toolBar->insertAction(first, savePdf);
        toolBar->insertSeparator(first);
    }
}

StartListPreview::~StartListPreview() = default;

bool StartListPreview::SavePdf() {
    const QString path =
        AskSaveFileName(this, Text(texts::kPrintSavePdf), Text(texts::kPrintPdfFilter),
                        QStringLiteral("start-list.pdf"));
    if (path.isEmpty())
        return false;
    if (WriteDocumentPdf(*document_, path))
        return true;
    AskMessage(this, Text(texts::kPrintPdfFailed), windowTitle(), MessageButtons::Ok,
               MessageIcon::Warning);
    return false;
}

} // namespace kavro::controls
