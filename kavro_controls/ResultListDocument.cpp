#include "ResultListDocument.h"

#include "ControlTexts.h"
#include "ResultListModel.h"
#include "TextResources.h"

#include <QTextDocument>

namespace kavro::controls {

namespace {

QString Escaped(const QString& text) {
    return text.toHtmlEscaped();
}

QString Align(ResultColumn column) {
    return IsNumberColumn(column) ? QStringLiteral("right") : QStringLiteral("left");
}

// Percent of the page width, so that every course's table has the same columns.
int ColumnWidth(ResultColumn column, bool score) {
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

QString HeaderRow(const QList<ResultColumn>& columns) {
    const bool score = columns.contains(ResultColumn::ResultPoints);
    QString row = QStringLiteral("<tr>");
    for (ResultColumn column : columns)
        row += QStringLiteral("<th align=\"%1\" width=\"%2%\">%3</th>")
                   .arg(Align(column))
                   .arg(ColumnWidth(column, score))
                   .arg(Escaped(ResultColumnTitle(column)));
    return row + QStringLiteral("</tr>");
}

QString PartTable(const kavro::ResultListPart& part, const QList<ResultColumn>& columns) {
    QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\">");
    html += HeaderRow(columns);
    for (const kavro::ResultListRow& row : part.rows) {
        html += QStringLiteral("<tr>");
        for (ResultColumn column : columns)
            html += QStringLiteral("<td align=\"%1\">%2</td>")
                        .arg(Align(column), Escaped(ResultCellText(part, row, column)));
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

QString CourseHeading(const kavro::ResultListPart& part) {
    return QStringLiteral("<h2>%1</h2>")
        .arg(Escaped(ResourceText(texts::kResultsCourse).arg(part.name)));
}

QString PreparedLine(const kavro::ResultList& list) {
    QString line = QStringLiteral("<b>%1</b>").arg(Escaped(ResourceText(texts::kResultsTitle)));
    if (list.prepared.isValid()) {
        const QString when =
            list.prepared.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        line += QStringLiteral("&nbsp;&nbsp;") +
                Escaped(ResourceText(texts::kResultsPrepared).arg(when));
    }
    return QStringLiteral("<p>%1</p>").arg(line);
}

} // namespace

QString ResultListHtml(const kavro::ResultList& list) {
    QString html = QStringLiteral("<html><body>");
    html += QStringLiteral("<h1>%1</h1>").arg(Escaped(list.eventName));
    html += PreparedLine(list);
    if (list.IsEmpty())
        html += QStringLiteral("<p>%1</p>").arg(Escaped(ResourceText(texts::kResultsEmpty)));
    const bool foot = list.kind == kavro::ResultList::Kind::Foot;
    const QList<ResultColumn> columns = ResultColumns(list.kind, false);
    for (const kavro::ResultListPart& part : list.parts) {
        if (part.rows.isEmpty())
            continue;
        if (foot)
            html += CourseHeading(part);
        html += PartTable(part, columns);
    }
    return html + QStringLiteral("</body></html>");
}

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
