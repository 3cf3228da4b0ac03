#pragma once

#include "StartListModel.h"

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

// Writes the document as a PDF file. False when the file could not be written.
bool WriteDocumentPdf(QTextDocument& document, const QString& path);

} // namespace kavro::controls
