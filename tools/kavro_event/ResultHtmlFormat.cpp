// The HTML form of a result list: one self-contained page (inline style, no
// scripts, no other files) that reads well on a phone.

#include "ResultFormats.h"

namespace kavro::tool {

namespace {

// Narrow screens drop the columns marked "wide".
const char* const kStyle =
    R"(body{font-family:system-ui,sans-serif;margin:0 auto;padding:0 .75rem 2rem;max-width:48rem;color:#111;background:#fff}
h1{font-size:1.4rem;margin:1rem 0 .25rem}
h2{font-size:1.1rem;margin:1.5rem 0 .5rem;padding-bottom:.25rem;border-bottom:2px solid #246}
p.prepared{color:#555;margin:0 0 1rem;font-size:.9rem}
table{border-collapse:collapse;width:100%}
th,td{padding:.35rem .4rem;text-align:left;vertical-align:top}
th{font-size:.85rem;color:#444;border-bottom:1px solid #999}
tr:nth-child(even) td{background:#f2f5f8}
td.n,th.n{text-align:right;white-space:nowrap}
td.status{color:#a33;text-align:right;white-space:nowrap}
td.club{color:#444}
@media (max-width:32rem){.wide{display:none}body{padding:0 .4rem 1rem}th,td{padding:.3rem .25rem}}
)";

// Table values pass through here, so names and clubs holding "&" or angle brackets are escaped in
// one place. `cssClass` is inserted as it is and must be a plain class name. An empty text still
// gives a cell, which keeps the later columns under their headings.
QString Cell(const QString& text, const QString& cssClass = QString()) {
    const QString open = cssClass.isEmpty() ? QStringLiteral("<td>")
                                            : QStringLiteral("<td class=\"%1\">").arg(cssClass);
    return open + text.toHtmlEscaped() + QStringLiteral("</td>");
}

// Tests the same status as TimeOrStatus, so a running time gets the number style and status words
// get the coloured one.
QString TimeCell(const ResultListRow& row) {
    return Cell(TimeOrStatus(row),
                row.status == ResultStatus::OK ? QStringLiteral("n") : QStringLiteral("status"));
}

// Takes complete th elements and joins them unescaped, so callers pass fixed markup and no text
// from the event.
QString Heading(const QStringList& cells) {
    return QStringLiteral("<thead><tr>") + cells.join(QString()) +
           QStringLiteral("</tr></thead>\n");
}

// The "wide" class stands on both the Club heading and the club cells. On a narrow screen the two
// must vanish together, or the remaining cells would slide under the wrong headings.
QString FootTable(const ResultListPart& part) {
    QString html =
        QStringLiteral("<table>\n") +
        Heading({QStringLiteral("<th class=\"n\">#</th>"), QStringLiteral("<th>Name</th>"),
                 QStringLiteral("<th class=\"wide\">Club</th>"),
                 QStringLiteral("<th class=\"n\">Time</th>")}) +
        QStringLiteral("<tbody>\n");
    for (const ResultListRow& row : part.rows)
        html += QStringLiteral("<tr>") + Cell(PlaceText(row), QStringLiteral("n")) +
                Cell(row.name) + Cell(row.club, QStringLiteral("club wide")) + TimeCell(row) +
                QStringLiteral("</tr>\n");
    return html + QStringLiteral("</tbody>\n</table>\n");
}

// Club, Raw and Adjust are "wide" in heading and cells alike, which leaves place, name, points and
// time on a phone. A column added here needs its heading, its cell and the same choice of "wide"
// in both.
QString ScoreTable(const ResultListPart& part) {
    QString html =
        QStringLiteral("<table>\n") +
        Heading({QStringLiteral("<th class=\"n\">#</th>"), QStringLiteral("<th>Name</th>"),
                 QStringLiteral("<th class=\"wide\">Club</th>"),
                 QStringLiteral("<th class=\"n\">Points</th>"),
                 QStringLiteral("<th class=\"n wide\">Raw</th>"),
                 QStringLiteral("<th class=\"n wide\">Adjust</th>"),
                 QStringLiteral("<th class=\"n\">Time</th>")}) +
        QStringLiteral("<tbody>\n");
    for (const ResultListRow& row : part.rows)
        html += QStringLiteral("<tr>") + Cell(PlaceText(row), QStringLiteral("n")) +
                Cell(row.name) + Cell(row.club, QStringLiteral("club wide")) +
                Cell(PointsText(row.resultPoint), QStringLiteral("n")) +
                Cell(PointsText(row.rawPoint), QStringLiteral("n wide")) +
                Cell(PointsText(row.adjustPoint), QStringLiteral("n wide")) + TimeCell(row) +
                QStringLiteral("</tr>\n");
    return html + QStringLiteral("</tbody>\n</table>\n");
}

} // namespace

// Assembles the page as one string: head with the inline style, event heading, then one section
// per part. A list without parts still gives a complete page with its heading and prepared time.
QByteArray ResultListHtml(const ResultList& list, int refreshSeconds) {
    // The name is put into the pattern first and the whole is escaped once. The h1 further down
    // needs the name without the suffix, so it escapes the plain event name again.
    const QString title = QStringLiteral("%1 - results").arg(list.eventName).toHtmlEscaped();
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
                                  "<meta charset=\"utf-8\">\n"
                                  "<meta name=\"viewport\" content=\"width=device-width, "
                                  "initial-scale=1\">\n");
    // With 0 the refresh element is left out and the page stays as loaded. Watch passes 15, so a
    // browser showing the file picks up rewrites without any script.
    if (refreshSeconds > 0)
        html +=
            QStringLiteral("<meta http-equiv=\"refresh\" content=\"%1\">\n").arg(refreshSeconds);
    // Title and style go in through one arg call. In two calls, an event name containing "%2"
    // would receive the style sheet in its place.
    html += QStringLiteral("<title>%1</title>\n<style>\n%2</style>\n</head>\n<body>\n")
                .arg(title, QString::fromUtf8(kStyle));
    html += QStringLiteral("<h1>%1</h1>\n<p class=\"prepared\">Prepared %2</p>\n")
                .arg(list.eventName.toHtmlEscaped(), PreparedText(list));
    for (const ResultListPart& part : list.parts) {
        // PartTitle returns plain text that includes the course name, so it is escaped here,
        // before it enters the markup.
        html += QStringLiteral("<section>\n<h2>%1</h2>\n")
                    .arg(PartTitle(list, part, true).toHtmlEscaped());
        // The kind belongs to the whole list, so the choice of table is the same for each of its
        // parts.
        html += list.kind == ResultList::Kind::Score ? ScoreTable(part) : FootTable(part);
        html += QStringLiteral("</section>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    // The encoding has to match the charset named in the head, or names with accents would be
    // shown wrongly.
    return html.toUtf8();
}

} // namespace kavro::tool
