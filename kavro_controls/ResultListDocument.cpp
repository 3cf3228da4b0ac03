#include "ResultListDocument.h"

#include "ControlTexts.h"
#include "TextResources.h"

#include <QTextDocument>

namespace kavro::controls {

std::unique_ptr<QTextDocument> ResultListDocument(const kavro::ResultList& list) {
    auto document = std::make_unique<QTextDocument>();
    document->setHtml(ResultListHtml(list));
    const QString title = ResourceText(texts::kResultsTitle);
    document->setMetaInformation(
        QTextDocument::DocumentTitle,
        list.eventName.isEmpty() ? title : title + QStringLiteral(" - ") + list.eventName);
    return document;
}

} // namespace kavro::controls
