// The HTML form of a result list: one self-contained page (inline style, no
// scripts, no other files) that reads well on a phone.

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
th{font-size:.85rem;color:#444;border-bottom:1px solid #999}
tr:nth-child(even) td{background:#f2f5f8}
col.place{width:3rem}col.points{width:3.6rem}col.time{width:5.2rem}col.club{width:30%}
td.n,th.n{text-align:right}
td.n{white-space:nowrap}
td.status{color:#a33;text-align:right}
td.club{color:#444}
@media (max-width:32rem){.wide{display:none}body{padding:0 .4rem 1rem}th,td{padding:.3rem .25rem}}
)";

using kavro::ResultList;
using kavro::ResultListPart;
using kavro::ResultListRow;
using kavro::ResultStatus;

QString TimeCell(const ResultListRow& row) {
    if (row.status == ResultStatus::OK)
        return HtmlCell(RunningTimeText(row.runningSeconds), QStringLiteral("n"));
    return HtmlCell(ResultStatusTextOrWords(row.status), QStringLiteral("status"));
}

QString PlaceText(const ResultListRow& row) {
    return row.place > 0 ? QString::number(row.place) : QString();
}

} // namespace

QString HtmlCell(const QString& text, const QString& cssClass) {
    const QString open = cssClass.isEmpty() ? QStringLiteral("<td>")
                                            : QStringLiteral("<td class=\"%1\">").arg(cssClass);
    return open + text.toHtmlEscaped() + QStringLiteral("</td>");
}

QString TextOr(const QString& text, const char* english) {
    return text.isEmpty() ? QString::fromUtf8(english) : text;
}

QString ResultStatusTextOrWords(ResultStatus status) {
    const QString text = ResultStatusText(status);
    return text.isEmpty() ? ResultStatusWords(status) : text;
}

QString ResultPageStyle() {
    return QString::fromUtf8(kStyle);
}

QString HtmlTableHead(const QList<HtmlColumn>& columns) {
    QString cols = QStringLiteral("<colgroup>");
    QString heads;
    for (const HtmlColumn& c : columns) {
        const QString css = QString::fromLatin1(c.cssClass);
        cols += QStringLiteral("<col class=\"%1\">")
                    .arg(QStringLiteral("%1 %2").arg(QLatin1String(c.colClass), css).trimmed());
        heads += (css.isEmpty() ? QStringLiteral("<th>")
                                : QStringLiteral("<th class=\"%1\">").arg(css)) +
                 TextOr(ResultColumnTitle(c.column), c.english).toHtmlEscaped() +
                 QStringLiteral("</th>");
    }
    return QStringLiteral("<table>\n") + cols + QStringLiteral("</colgroup>\n<thead><tr>") + heads +
           QStringLiteral("</tr></thead>\n<tbody>\n");
}

namespace {

QString FootTable(const ResultListPart& part) {
    QString html = HtmlTableHead({{ResultColumn::Place, "#", "n", "place"},
                                  {ResultColumn::Name, "Name", "", "name"},
                                  {ResultColumn::Club, "Club", "wide", "club"},
                                  {ResultColumn::Time, "Time", "n", "time"}});
    for (const ResultListRow& row : part.rows)
        html += QStringLiteral("<tr>") + HtmlCell(PlaceText(row), QStringLiteral("n")) +
                HtmlCell(row.name) + HtmlCell(row.club, QStringLiteral("club wide")) +
                TimeCell(row) + QStringLiteral("</tr>\n");
    return html + QStringLiteral("</tbody>\n</table>\n");
}

QString ScoreTable(const ResultListPart& part) {
    QString html = HtmlTableHead({{ResultColumn::Place, "#", "n", "place"},
                                  {ResultColumn::Name, "Name", "", "name"},
                                  {ResultColumn::Club, "Club", "wide", "club"},
                                  {ResultColumn::ResultPoints, "Points", "n", "points"},
                                  {ResultColumn::RawPoints, "Raw", "n wide", "points"},
                                  {ResultColumn::Adjustment, "Adjust", "n wide", "points"},
                                  {ResultColumn::Time, "Time", "n", "time"}});
    for (const ResultListRow& row : part.rows)
        html += QStringLiteral("<tr>") + HtmlCell(PlaceText(row), QStringLiteral("n")) +
                HtmlCell(row.name) + HtmlCell(row.club, QStringLiteral("club wide")) +
                HtmlCell(PointsText(row.resultPoint), QStringLiteral("n")) +
                HtmlCell(PointsText(row.rawPoint), QStringLiteral("n wide")) +
                HtmlCell(PointsText(row.adjustPoint), QStringLiteral("n wide")) + TimeCell(row) +
                QStringLiteral("</tr>\n");
    return html + QStringLiteral("</tbody>\n</table>\n");
}

} // namespace

namespace {

// A text of the programs' language; `fallback` where the language files
// hold none.
QString LanguageText(const QString& key, const QString& fallback) {
    const QString text = ResourceText(key);
    return text.isEmpty() ? fallback : text;
}

} // namespace

QString ResultPartHtml(const ResultList& list, const ResultListPart& part) {
    const QString course = LanguageText(texts::kResultsCourse, QStringLiteral("Course %1"));
    return QStringLiteral("<h2>%1</h2>\n")
               .arg(ResultPartTitle(list, part, true, course).toHtmlEscaped()) +
           (list.kind == ResultList::Kind::Score ? ScoreTable(part) : FootTable(part));
}

QString ResultListPage(const ResultList& list, int refreshSeconds) {
    const QString title =
        QStringLiteral("%1 - %2")
            .arg(list.eventName, LanguageText(texts::kResultsTitle, QStringLiteral("results")))
            .toHtmlEscaped();
    const QString language = CurrentLanguage().isEmpty() ? QStringLiteral("en") : CurrentLanguage();
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n"
                                  "<meta charset=\"utf-8\">\n"
                                  "<meta name=\"viewport\" content=\"width=device-width, "
                                  "initial-scale=1\">\n")
                       .arg(language.toHtmlEscaped());
    if (refreshSeconds > 0)
        html +=
            QStringLiteral("<meta http-equiv=\"refresh\" content=\"%1\">\n").arg(refreshSeconds);
    html += QStringLiteral("<title>%1</title>\n<style>\n%2</style>\n</head>\n<body>\n")
                .arg(title, ResultPageStyle());
    html += QStringLiteral("<h1>%1</h1>\n<p class=\"prepared\">Prepared %2</p>\n")
                .arg(list.eventName.toHtmlEscaped(),
                     list.prepared.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    for (const ResultListPart& part : list.parts) {
        html += QStringLiteral("<section>\n") + ResultPartHtml(list, part) +
                QStringLiteral("</section>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    return html;
}

} // namespace kavro::controls
