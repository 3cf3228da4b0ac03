#pragma once

#include "ResultList.h"
#include "ResultListHtml.h"

#include <QString>

#include <memory>

class QTextDocument;

namespace kavro::controls {

// The list's title in the program's language, then " - " and the event's
// name when there is one: the result window's title and the PDF's.
QString ResultListTitle(const QString& eventName);

// A document of ResultListHtml (the list on paper), printed and saved as PDF
// with the page setup of the start list (StartListPageLayout). Its title (the
// PDF's) is ResultListTitle.
std::unique_ptr<QTextDocument> ResultListDocument(const kavro::ResultList& list);

} // namespace kavro::controls
