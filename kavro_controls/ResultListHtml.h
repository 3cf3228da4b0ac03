#pragma once

#include "ResultList.h"
#include "ResultListModel.h"

#include <QList>
#include <QString>

namespace kavro::controls {

// The one HTML rendering of a result list: the event, the list's title with
// the time it was prepared, then each part with runners under its heading
// ("Course A (31-32-33)", "Score-O") in a table; "No results yet." for a list
// without results. Headings, column names and statuses are in the program's
// language (in English where the language files hold none); every text from
// the event is escaped.
//
// Where it goes decides its markup and its columns:
// - Page: a web page (`kavro-event results --format html`, the live result
//   service) with the classes of ResultPageStyle. Its columns are those of
//   the tool's other result forms: the result points beside the club, and a
//   row's status in the time column, since the place column is narrow on a
//   phone (where the club, raw points and adjustment give way).
// - Paper: the print document (a QTextDocument, which takes widths and
//   alignment from attributes), with the columns and cells of the result
//   window's grid (ResultColumns, ResultCellText).
enum class ResultHtmlMedium { Page, Paper };

// The whole page of `kavro-event results --format html`: one file with its
// style inside and nothing else to load; it reloads itself every
// `refreshSeconds` (0: never).
QString ResultListPage(const kavro::ResultList& list, int refreshSeconds);

// The print document's HTML.
QString ResultListHtml(const kavro::ResultList& list);

// One part of the list: its heading and its table.
QString ResultPartHtml(const kavro::ResultList& list, const kavro::ResultListPart& part,
                       ResultHtmlMedium medium);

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
