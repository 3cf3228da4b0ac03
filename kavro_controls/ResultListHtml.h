#pragma once

#include "ResultList.h"
#include "ResultListModel.h"

#include <QList>
#include <QString>

namespace kavro::controls {

// The HTML page of a result list (`kavro-event results --format html`): one
// file with its style inside and nothing else to load, readable on a phone;
// it reloads itself every `refreshSeconds` (0: never).
QString ResultListPage(const kavro::ResultList& list, int refreshSeconds);

// One part of the list (a course, or the Score-O part): its heading and table.
QString ResultPartHtml(const kavro::ResultList& list, const kavro::ResultListPart& part);

// ---- pieces of the pages, shared with the live result service -------------------

// The style sheet of the pages (a phone's width and up).
QString ResultPageStyle();
// A text in the program's language, or the English one where the language
// files give none.
QString TextOr(const QString& text, const char* english);
// The status in the program's language (in English words where it has none).
QString ResultStatusTextOrWords(kavro::ResultStatus status);
// A table cell of a page with its text escaped.
QString HtmlCell(const QString& text, const QString& cssClass = QString());
// A column of a page's table: its heading, the class of its cells ("wide"
// ones go on narrow screens) and of its width.
struct HtmlColumn {
    ResultColumn column;
    const char* english;
    const char* cssClass;
    const char* colClass;
};
// A page's table from its start up to its body, with the headings in the
// program's language.
QString HtmlTableHead(const QList<HtmlColumn>& columns);

} // namespace kavro::controls
