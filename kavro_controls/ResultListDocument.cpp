/*
 * Lays out the paper HTML of a result list as a QTextDocument and titles it with the list's title
 * and event name.
 */
#include "ResultListDocument.h"

#include "ControlTexts.h"
#include "TextResources.h"

#include <QTextDocument>

namespace kavro::controls {

QString ResultListTitle(const QString& eventName) {
    const QString title = ResourceText(texts::kResultsTitle);
    return eventName.isEmpty() ? title : title + QStringLiteral(" - ") + eventName;
}

std::unique_ptr<QTextDocument> ResultListDocument(const kavro::ResultList& list) {
    auto document = std::make_unique<QTextDocument>();
    document->setHtml(ResultListHtml(list));
    // Set after setHtml, which replaces the document's content; the paper HTML brings no title
    // itself.
    document->setMetaInformation(QTextDocument::DocumentTitle, ResultListTitle(list.eventName));
    return document;
}

} // namespace kavro::controls
