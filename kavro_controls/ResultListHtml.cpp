// The HTML of a result list, for a web page and for paper: the page is one
// self-contained file (inline style, no scripts, no other files) that reads
// well on a phone; paper is what the print document lays out.

#include "ResultListHtml.h"

#include "CommonSettings.h"
#include "ControlTexts.h"
#include "TextResources.h"

namespace kavro::controls {

namespace {

// Narrow screens drop the columns marked "wide". The table is as wide as the
// screen and its columns fixed: numbers keep their width, a name or club
// wraps (inside a word if it must), so the page never scrolls sideways.
const char* const kStyle =
    R"(body{font-family:system-ui,sans-serif;margin:0 auto;padding:0 .75rem 2rem;max-width:48rem;color:#111;background:#fff}
h1{font-size:1.4rem;margin:1rem 0 .25rem;overflow-wrap:anywhere}
h2{font-size:1.1rem;margin:1.5rem 0 .5rem;padding-bottom:.25rem;border-bottom:2px solid #246;overflow-wrap:anywhere}
p.prepared{color:#555;margin:0 0 1rem;font-size:.9rem}
table{border-collapse:collapse;width:100%;table-layout:fixed}
th,td{padding:.35rem .4rem;text-align:left;vertical-align:top;overflow-wrap:anywhere}
th{font-size:.85rem;color:#444;border-bottom:1px solid #999;overflow-wrap:normal}
tr:nth-child(even) td{background:#f2f5f8}
col.place{width:3rem}col.points{width:5rem}col.time{width:5.2rem}col.club{width:30%}
td.n,th.n{text-align:right}
td.n{white-space:nowrap}
td.status{color:#a33;text-align:right}
td.club{color:#444}
@media (max-width:32rem){.wide{display:none}body{padding:0 .4rem 1rem}th,td{padding:.3rem .25rem}col.points{width:3.6rem}}
)";

using kavro::ResultList;
using kavro::ResultListPart;
using kavro::ResultListRow;
using kavro::ResultStatus;

// Text from the list or the language files must pass through here exactly once on its way into the
// HTML. HtmlCell does it for its own text, so its callers hand over plain text; escaped twice, "A
// & B" would show as "A &amp; B".
QString Escaped(const QString& text) {
    return text.toHtmlEscaped();
}

QString LanguageText(const QString& key, const char* english) {
    return TextOr(ResourceText(key), english);
}

// How a column of a result table looks on a page.
HtmlColumn ColumnLook(ResultColumn column) {
    // After the column come the English heading used when the language has none, the class of
    // heading and cells, and the class that sets the column's width in kStyle. "name" has no width
    // there, so the name takes the space the fixed columns leave.
    switch (column) {
    case ResultColumn::Course:
        return {column, "Course", "", "time"};
    case ResultColumn::Place:
        return {column, "#", "n", "place"};
    case ResultColumn::Name:
        return {column, "Name", "", "name"};
    case ResultColumn::Club:
        return {column, "Club", "wide", "club"};
    case ResultColumn::RawPoints:
        return {column, "Raw", "n wide", "points"};
    case ResultColumn::Adjustment:
        return {column, "Adjust", "n wide", "points"};
    case ResultColumn::ResultPoints:
        return {column, "Points", "n", "points"};
    case ResultColumn::Time:
        return {column, "Time", "n", "time"};
    }
    return {column, "", "", ""};
}

QList<ResultColumn> Columns(ResultList::Kind kind, ResultHtmlMedium medium) {
    if (medium == ResultHtmlMedium::Paper)
        return ResultColumns(kind, false);
    // On a narrow screen the "wide" columns club, raw points and adjustment drop out, which leaves
    // place, name, points and time.
    if (kind == ResultList::Kind::Score)
        return {ResultColumn::Place,        ResultColumn::Name,      ResultColumn::Club,
                ResultColumn::ResultPoints, ResultColumn::RawPoints, ResultColumn::Adjustment,
                ResultColumn::Time};
    return {ResultColumn::Place, ResultColumn::Name, ResultColumn::Club, ResultColumn::Time};
}

// Paper: percent of the page width, so that every course's table has the
// same columns.
int PaperWidth(ResultColumn column, bool score) {
    // The widths of a table should add up to 100. Score: place 14, name 26, club 20, three point
    // columns of 10 and time 10. Otherwise: place 14, name 40, club 31 and time 15. A change to
    // one has to be balanced in the others of the same kind.
    switch (column) {
    case ResultColumn::Name:
        return score ? 26 : 40;
    case ResultColumn::Club:
        return score ? 20 : 31;
    case ResultColumn::Time:
        return score ? 10 : 15;
    case ResultColumn::Place:
        return 14;
    default:
        return 10;
    }
}

QString PaperAlign(ResultColumn column) {
    return IsNumberColumn(column) ? QStringLiteral("right") : QStringLiteral("left");
}

QString Heading(const HtmlColumn& look) {
    return Escaped(TextOr(ResultColumnTitle(look.column), look.english));
}

// The table's start up to its body: a page names each column's class, paper
// its width and alignment.
QString TableStart(const QList<HtmlColumn>& columns, ResultHtmlMedium medium, bool score) {
    QString cols;
    QString heads;
    for (const HtmlColumn& c : columns) {
        const QString css = QString::fromLatin1(c.cssClass);
        if (medium == ResultHtmlMedium::Paper) {
            // The second percent sign after %2 is literal and makes the width a percentage. The
            // heading is put in last, so a percent sign in a translated heading is not taken for a
            // placeholder by a later arg.
            heads += QStringLiteral("<th align=\"%1\" width=\"%2%\">%3</th>")
                         .arg(PaperAlign(c.column))
                         .arg(PaperWidth(c.column, score))
                         .arg(Heading(c));
            // Paper has its widths on the headings and needs no column elements, so cols stays
            // empty.
            continue;
        }
        // The cell class goes on the column element as well: "place" and "n" give "place n",
        // "club" and "wide" give "club wide". A narrow screen must hide the column together with
        // its cells, or the cells after it would move into the wrong widths. trimmed() removes the
        // space left by an empty class.
        cols += QStringLiteral("<col class=\"%1\">")
                    .arg(QStringLiteral("%1 %2").arg(QLatin1String(c.colClass), css).trimmed());
        heads += (css.isEmpty() ? QStringLiteral("<th>")
                                : QStringLiteral("<th class=\"%1\">").arg(css)) +
                 Heading(c) + QStringLiteral("</th>");
    }
    const QString start =
        medium == ResultHtmlMedium::Paper
            ? QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\">\n")
            : QStringLiteral("<table>\n<colgroup>") + cols + QStringLiteral("</colgroup>\n");
    return start + QStringLiteral("<thead><tr>") + heads +
           QStringLiteral("</tr></thead>\n<tbody>\n");
}

// A cell's text. Paper has the grid's cells; a page leaves the place of a row
// without one empty and gives its status in the time column.
QString CellText(const ResultListPart& part, const ResultListRow& row, ResultColumn column,
                 ResultHtmlMedium medium) {
    // On a page, a row with place 0 and a status other than OK gets an empty place cell and the
    // status in its time cell. Its other cells, and all cells on paper, come from ResultCellText.
    if (medium == ResultHtmlMedium::Page) {
        if (column == ResultColumn::Place)
            return row.place > 0 ? QString::number(row.place) : QString();
        if (column == ResultColumn::Time && row.status != ResultStatus::OK)
            return ResultStatusTextOrWords(row.status);
    }
    return ResultCellText(part, row, column);
}

QString PageCellClass(const HtmlColumn& look, const ResultListRow& row) {
    // Replaces the column's "n" instead of adding to it: "status" aligns right by itself, and
    // without the nowrap of "n" a long status can wrap in the narrow column.
    if (look.column == ResultColumn::Time && row.status != ResultStatus::OK)
        return QStringLiteral("status");
    // Keeps "wide" next to "club", so that the cell disappears together with its heading.
    if (look.column == ResultColumn::Club)
        return QStringLiteral("club ") + QLatin1String(look.cssClass);
    return QString::fromLatin1(look.cssClass);
}

QString Table(ResultList::Kind kind, const ResultListPart& part, ResultHtmlMedium medium) {
    QList<HtmlColumn> looks;
    // The looks are collected once and used for the heading and for each row, which keeps cells
    // under their own headings.
    for (ResultColumn column : Columns(kind, medium))
        looks.append(ColumnLook(column));
    QString html = TableStart(looks, medium, kind == ResultList::Kind::Score);
    for (const ResultListRow& row : part.rows) {
        html += QStringLiteral("<tr>");
        for (const HtmlColumn& look : looks) {
            const QString text = CellText(part, row, look.column, medium);
            // The paper branch escapes the text itself, while HtmlCell does so inside. Passing
            // both values to a single arg call leaves a "%1" in a name untouched.
            html += medium == ResultHtmlMedium::Paper
                        ? QStringLiteral("<td align=\"%1\">%2</td>")
                              .arg(PaperAlign(look.column), Escaped(text))
                        : HtmlCell(text, PageCellClass(look, row));
        }
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</tbody>\n</table>\n");
}

// The list's title and when it was prepared: to the second on a page, which
// `results --watch` rewrites with every change, to the minute on paper.
QString PreparedLine(const ResultList& list, ResultHtmlMedium medium) {
    QString line =
        QStringLiteral("<b>%1</b>").arg(Escaped(LanguageText(texts::kResultsTitle, "Result list")));
    // A list without a valid time shows its title alone. Otherwise the time is converted to local
    // time before it is put into the sentence.
    if (list.prepared.isValid()) {
        const QString when = list.prepared.toLocalTime().toString(
            medium == ResultHtmlMedium::Page ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                             : QStringLiteral("yyyy-MM-dd HH:mm"));
        line += QStringLiteral("&nbsp;&nbsp;") +
                Escaped(LanguageText(texts::kResultsPrepared, "Prepared at %1.").arg(when));
    }
    return QStringLiteral("<p class=\"prepared\">%1</p>\n").arg(line);
}

QString Body(const ResultList& list, ResultHtmlMedium medium) {
    QString html =
        QStringLiteral("<h1>%1</h1>\n").arg(Escaped(list.eventName)) + PreparedLine(list, medium);
    if (list.IsEmpty())
        html += QStringLiteral("<p>%1</p>\n")
                    .arg(Escaped(LanguageText(texts::kResultsEmpty, "No results yet.")));
    const bool page = medium == ResultHtmlMedium::Page;
    for (const ResultListPart& part : list.parts) {
        // A part without rows gets neither heading nor table.
        if (part.rows.isEmpty())
            continue;
        // The section element is for the page only; on paper the parts simply follow one another.
        html += (page ? QStringLiteral("<section>\n") : QString()) +
                ResultPartHtml(list, part, medium) +
                (page ? QStringLiteral("</section>\n") : QString());
    }
    return html;
}

} // namespace

QString TextOr(const QString& text, const char* english) {
    // An empty text counts as missing, so a heading or sentence without a translation appears in
    // English.
    return text.isEmpty() ? QString::fromUtf8(english) : text;
}

QString ResultStatusTextOrWords(ResultStatus status) {
    // The same fallback as TextOr, but with ResultStatusWords as the source of the words.
    const QString text = ResultStatusText(status);
    return text.isEmpty() ? ResultStatusWords(status) : text;
}

// Takes plain text and escapes it. The class is inserted as it is, so it must be class names and
// not text from a list. The text is joined on rather than passed to arg, so percent signs in it do
// no harm.
QString HtmlCell(const QString& text, const QString& cssClass) {
    const QString open = cssClass.isEmpty() ? QStringLiteral("<td>")
                                            : QStringLiteral("<td class=\"%1\">").arg(cssClass);
    return open + Escaped(text) + QStringLiteral("</td>");
}

QString ResultPageStyle() {
    return QString::fromUtf8(kStyle);
}

QString HtmlTableHead(const QList<HtmlColumn>& columns) {
    // Ends inside the open table body: the caller adds the rows and then closes body and table, as
    // Table does. The score flag matters only for paper widths, so its value has no effect here.
    return TableStart(columns, ResultHtmlMedium::Page, false);
}

QString ResultPartHtml(const ResultList& list, const ResultListPart& part,
                       ResultHtmlMedium medium) {
    // Handed to ResultPartTitle with its %1 still in place. The finished title is escaped as a
    // whole, so neither this text nor the names in it may be escaped before.
    const QString course = LanguageText(texts::kResultsCourse, "Course %1");
    return QStringLiteral("<h2>%1</h2>\n").arg(Escaped(ResultPartTitle(list, part, true, course))) +
           Table(list.kind, part, medium);
}

QString ResultListPage(const ResultList& list, int refreshSeconds) {
    const QString title = QStringLiteral("%1 - %2").arg(
        list.eventName, LanguageText(texts::kResultsTitle, "Result list"));
    // With no language set the page is marked as English, in line with the English fallback texts.
    const QString language = CurrentLanguage().isEmpty() ? QStringLiteral("en") : CurrentLanguage();
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n"
                                  "<meta charset=\"utf-8\">\n"
                                  "<meta name=\"viewport\" content=\"width=device-width, "
                                  "initial-scale=1\">\n")
                       .arg(Escaped(language));
    // Zero or less leaves the tag out and the page stays as loaded; 30 makes the browser load it
    // again every 30 seconds.
    if (refreshSeconds > 0)
        html +=
            QStringLiteral("<meta http-equiv=\"refresh\" content=\"%1\">\n").arg(refreshSeconds);
    // Title and style go in with one arg call, so a "%2" in an event name is not replaced by the
    // style sheet. The style is not escaped, as it is CSS and not text.
    html += QStringLiteral("<title>%1</title>\n<style>\n%2</style>\n</head>\n<body>\n")
                .arg(Escaped(title), ResultPageStyle());
    html += Body(list, ResultHtmlMedium::Page);
    return html + QStringLiteral("</body>\n</html>\n");
}

// Paper gets no style sheet, so the class names that Body still writes have no effect there;
// alignment and widths come from the attributes set in TableStart and Table.
QString ResultListHtml(const ResultList& list) {
    return QStringLiteral("<html><body>\n") + Body(list, ResultHtmlMedium::Paper) +
           QStringLiteral("</body></html>");
}

} // namespace kavro::controls
