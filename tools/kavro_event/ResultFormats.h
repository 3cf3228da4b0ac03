#pragma once

#include "ResultList.h"
#include "ResultListModel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace kavro::tool {

// The forms `kavro-event results` writes a result list in.
enum class ResultFormat { Text, Csv, Iof, Html };

// "text", "csv", "iof" or "html"; nothing for another name.
std::optional<ResultFormat> ResultFormatNamed(const QString& name);

struct ResultFormatOptions {
    // HTML: the page reloads itself every so many seconds (0: never), for a
    // result screen that follows a file rewritten on every readout.
    int refreshSeconds = 0;
};

// The list in the form, as UTF-8 bytes of a whole file.
QByteArray FormatResultList(const ResultList& list, ResultFormat format,
                            const ResultFormatOptions& options = {});

// One form each (ResultTextFormat.cpp, ResultCsvFormat.cpp, ...).
QByteArray ResultListText(const ResultList& list);
QByteArray ResultListCsv(const ResultList& list);
QByteArray ResultListIof(const ResultList& list);
QByteArray ResultListHtml(const ResultList& list, int refreshSeconds);

// ---- shared by the forms ----------------------------------------------------------

// A running time as "41:12" or "1:02:03"; empty when unknown.
QString RunningTimeText(int seconds);
// Points in their shortest form; empty when absent.
QString PointsText(float points);
// A status in words ("missing punch", "did not finish", ...); empty for OK.
QString StatusWords(ResultStatus status);
// The place, or empty for a row without one.
QString PlaceText(const ResultListRow& row);
// What the time column shows: the running time of a placed row, else the
// status in words.
QString TimeOrStatus(const ResultListRow& row);
// The heading of a part: "Course A" (with its controls when `withControls`),
// or "Score-O" for the one part of a Score-O list. `coursePattern` words a
// course, its name as %1.
QString PartTitle(const ResultList& list, const ResultListPart& part, bool withControls,
                  const QString& coursePattern = QStringLiteral("Course %1"));
// When the list was prepared, "yyyy-MM-dd hh:mm:ss".
QString PreparedText(const ResultList& list);

// ---- the HTML page's pieces, shared with the live result service ----------------

// The page's style sheet (a phone's width and up).
QString ResultPageStyle();
// A text in the program's language, or the English one where the language
// files give none.
QString TextOr(const QString& text, const char* english);
// The status in the program's language (in English words where it has none).
QString StatusText(ResultStatus status);
// A table cell with its text escaped.
QString Cell(const QString& text, const QString& cssClass = QString());
// A column of an HTML table: its heading, the class of its cells ("wide"
// ones go on narrow screens) and of its width.
struct HtmlColumn {
    controls::ResultColumn column;
    const char* english;
    const char* cssClass;
    const char* colClass;
};
// A table's start up to its body, with the headings in the program's language.
QString TableHead(const QList<HtmlColumn>& columns);
// One part of the list (a course, or the Score-O part): its heading and table.
QString ResultPartSection(const ResultList& list, const ResultListPart& part);

} // namespace kavro::tool
