#pragma once

#include "ResultList.h"

#include <QString>

#include <memory>

class QTextDocument;

namespace kavro::controls {

// The printed result list as HTML: the event, the list title with the time
// it was prepared, then for Foot-O one table per course under its heading,
// for Score-O one table. The cells are those of the grid (ResultCellText);
// headings and column names come from the text resources.
QString ResultListHtml(const kavro::ResultList& list);

// A document of ResultListHtml, printed and saved as PDF with the page setup
// of the start list (StartListPageLayout). Its title (the PDF's) is the
// list's title and the event's name.
std::unique_ptr<QTextDocument> ResultListDocument(const kavro::ResultList& list);

} // namespace kavro::controls
