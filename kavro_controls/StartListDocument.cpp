/*
 * Builds the printed start list as HTML and writes text documents as PDF. StartListHtml joins the
 * title with a table for the relay teams and one for the sprint runners, and StartListDocument
 * loads that markup into a QTextDocument. WriteDocumentPdf takes any such document and prints it
 * through a PDF writer into a file that is committed at the end.
 */
#include "StartListDocument.h"

#include "WholeFile.h"

#include "ControlTexts.h"
#include "StartListExport.h"
#include "TextResources.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

namespace kavro::controls {

namespace {

// Already escaped, so the result goes into the markup as it is; passing it through Cell would
// escape it twice.
QString Text(const QString& key) {
    return ResourceText(key, false).toHtmlEscaped();
}

// Takes raw text and escapes it, so a club named "A & B" cannot break the markup.
QString Cell(const QString& text) {
    return QStringLiteral("<td>%1</td>").arg(text.toHtmlEscaped());
}

// Gives four cells. The sprint table has just these columns, and the relay table puts the leg in
// front as the fifth.
QString RunnerCells(const StartListRunner& runner) {
    return Cell(QString::number(runner.number)) + Cell(runner.name1) + Cell(runner.club1) +
           Cell(NumberOrEmpty(runner.cardNumber));
}

QString HeaderRow(const QStringList& keys) {
    QString row = QStringLiteral("<tr>");
    for (const QString& key : keys)
        row += QStringLiteral("<th align=\"left\">%1</th>").arg(Text(key));
    return row + QStringLiteral("</tr>");
}

QString RelayTable(const QList<StartListTeam>& teams) {
    QString html = QStringLiteral("<h2>%1</h2>").arg(Text(texts::kPrintRelayTeams));
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\">");
    html += HeaderRow({texts::kColumnLeg, texts::kColumnRunnerNumber, texts::kColumnName,
                       texts::kColumnClub, texts::kColumnCard});
    for (const StartListTeam& team : teams) {
        // The heading is put together from raw texts and escaped once as a whole below. Team 12
        // named Foxes with one flag X reads "12 Foxes  [X]".
        QString heading = QString::number(team.number) + QLatin1Char(' ') + team.name;
        if (!team.flagsSet.isEmpty())
            heading += QStringLiteral("  [") + TeamFlagTexts(team).join(QStringLiteral(", ")) +
                       QLatin1Char(']');
        html += QStringLiteral("<tr class=\"team\"><td colspan=\"5\"><b>%1</b></td></tr>")
                    .arg(heading.toHtmlEscaped());
        for (const StartListLeg& place : team.legs) {
            html += QStringLiteral("<tr class=\"leg\">") + Cell(QString::number(place.leg));
            // An empty leg has one blank cell and one spanning three columns, which makes the same
            // four columns as RunnerCells and keeps the table at five.
            if (place.runner)
                html += RunnerCells(*place.runner);
            else
                html += QStringLiteral("<td></td><td colspan=\"3\"><i>%1</i></td>")
                            .arg(Text(texts::kPrintEmptyLeg));
            html += QStringLiteral("</tr>");
        }
    }
    return html + QStringLiteral("</table>");
}

QString SprintTable(const QList<StartListRunner>& runners) {
    QString html = QStringLiteral("<h2>%1</h2>").arg(Text(texts::kPrintSprintRunners));
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\">");
    html += HeaderRow(
        {texts::kColumnRunnerNumber, texts::kColumnName, texts::kColumnClub, texts::kColumnCard});
    for (const StartListRunner& runner : runners)
        html +=
            QStringLiteral("<tr class=\"sprint\">") + RunnerCells(runner) + QStringLiteral("</tr>");
    return html + QStringLiteral("</table>");
}

} // namespace

QString StartListHtml(const StartList& list) {
    QString html = QStringLiteral("<html><body>");
    html += QStringLiteral("<h1>%1</h1>").arg(list.eventName.toHtmlEscaped());
    html += QStringLiteral("<p><b>%1</b></p>").arg(Text(texts::kPrintTitle));
    // A part without entries is left out together with its heading and column names.
    if (!list.teams.isEmpty())
        html += RelayTable(list.teams);
    if (!list.sprintRunners.isEmpty())
        html += SprintTable(list.sprintRunners);
    return html + QStringLiteral("</body></html>");
}

std::unique_ptr<QTextDocument> StartListDocument(const StartList& list) {
    auto document = std::make_unique<QTextDocument>();
    document->setHtml(StartListHtml(list));
    return document;
}

QPageLayout StartListPageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

bool WriteDocumentPdf(QTextDocument& document, const QString& path, QString* error,
                      const QPageLayout& layout, int resolution) {
    WholeFileWriter file(path);
    if (!file.Open(error))
        return false;
    {
        // The writer lives only in this block, so it has finished with the file's device before
        // the commit.
        QPdfWriter writer(file.Device());
        writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
        writer.setResolution(resolution);
        // Set before printing, because print takes the page size and resolution from the writer to
        // break the text into pages.
        writer.setPageLayout(layout);
        document.print(&writer);
    }
    return file.Commit(error);
}

} // namespace kavro::controls
