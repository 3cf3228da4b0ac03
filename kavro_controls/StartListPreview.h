#pragma once

#include <QPrintPreviewDialog>

#include <memory>

class QTextDocument;

namespace kavro::controls {

// Print preview of a document, with printing (the preview's own print
// button) and an extra "save as PDF" button whose file is chosen through the
// modal seam.
class StartListPreview : public QPrintPreviewDialog {
public:
    StartListPreview(std::unique_ptr<QTextDocument> document, QWidget* parent = nullptr);
    ~StartListPreview() override;

    QTextDocument& Document() const { return *document_; }
    // What the save-as-PDF button does: asks for the file and writes it.
    // True when a file was written.
    bool SavePdf();

private:
    std::unique_ptr<QTextDocument> document_;
};

} // namespace kavro::controls
