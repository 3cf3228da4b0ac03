#pragma once

#include "StartListModel.h"

#include <QPageLayout>
#include <QString>

#include <memory>

class QTextDocument;
class QPrinter;

namespace kavro::controls {

// The printed start list as HTML: the event and the list title, the relay
// teams each with one line per leg place, then the sprint runners. Headings
// and column names come from the text resources.
QString StartListHtml(const StartList& list);

// A document of StartListHtml.
std::unique_ptr<QTextDocument> StartListDocument(const StartList& list);

// The page setup of the printed start list: A4 portrait, 15 mm margins. The
// print preview starts from it, and its PDF is laid out by the preview's
// page setup, so that the preview and the PDF have the same pages.
QPageLayout StartListPageLayout();

// Writes the document as a PDF file with the page layout at the resolution
// (dots per inch), whole or not at all; the document's title is the PDF's. False and why when the
// file could not be written; an older file of the name then stays as it was.
bool WriteDocumentPdf(QTextDocument& document, const QString& path, QString* error,
                      const QPageLayout& layout = StartListPageLayout(), int resolution = 1200);

} // namespace kavro::controls
