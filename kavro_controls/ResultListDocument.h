#pragma once

#include "ResultList.h"
#include "ResultListHtml.h"

#include <QString>

#include <memory>

class QTextDocument;

namespace kavro::controls {

// A document of ResultListHtml (the list on paper), printed and saved as PDF
// with the page setup of the start list (StartListPageLayout). Its title (the
// PDF's) is the list's title and the event's name.
std::unique_ptr<QTextDocument> ResultListDocument(const kavro::ResultList& list);

} // namespace kavro::controls
