#pragma once

#include <QPrintPreviewDialog>

#include <memory>

class QTextDocument;

namespace kavro::controls {

// Print preview of a document, with printing (the preview's own print
// button) and an extra "save as PDF" button whose file is chosen through the
// modal seam. The preview starts with StartListPageLayout(); printing and the
// PDF use the preview's printer settings (page layout and resolution), so
// the PDF has the pages the preview shows.
class StartListPreview : public QPrintPreviewDialog {
public:
    StartListPreview(std::unique_ptr<QTextDocument> document, QWidget* parent = nullptr);
    ~StartListPreview() override;

    QTextDocument& Document() const { return *document_; }
    // What the save-as-PDF button does: asks for the file and writes it.
    // True when a file was written.
    bool SavePdf();
    // The number of pages the preview shows.
    int PreviewPageCount() const;

private:
    std::unique_ptr<QTextDocument> document_;
};

} // namespace kavro::controls
