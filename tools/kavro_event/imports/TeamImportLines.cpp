/*
 * Turns each line of a relay team CSV file into a team in the ImportBatch and then places the
 * runners named in its leg columns. The team must come first, because the leg check uses the
 * number of legs the batch holds for it. The first error ends the work with false and leaves
 * earlier lines in the batch.
 */
#include "imports/TeamImportLines.h"

#include "imports/ImportRow.h"

namespace kavro::tool {

namespace {

bool IsTeamColumn(const QString& name) {
    if (name == u"number" || name == u"name" || name == u"legs")
        return true;
    if (!name.startsWith(QStringLiteral("leg")))
        return false;
    bool ok = false;
    const int leg = name.mid(3).toInt(&ok);
    // Comparing with the rebuilt name refuses "leg07": it reads as 7 but is not "leg7", the name
    // AddLegRunners looks up.
    return ok && leg >= 1 && leg <= kMaxImportLegs && name == QStringLiteral("leg%1").arg(leg);
}

// The runners that a line of import-teams places on the team's legs.
bool AddLegRunners(const ImportRow& row, int team, int legs, ImportBatch* batch, QString* error) {
    // Runs over all possible leg columns, not just the team's, so that a runner beyond the last
    // leg is an error instead of being ignored.
    for (int leg = 1; leg <= kMaxImportLegs; ++leg) {
        const QString column = QStringLiteral("leg%1").arg(leg);
        const auto runner = row.Number(column, 1, kHighestImportNumber, 0, error);
        if (!runner)
            return false;
        if (*runner == 0)
            continue;
        // Skipping the runner keeps its name, card and other data, which the nearly empty row
        // below does not carry.
        if (batch->RunnerOnLeg(team, leg) == *runner && batch->InEvent(*runner))
            continue; // already there
        if (leg > legs) {
            *error = row.Where(
                QStringLiteral("%1 names a runner but the team has %2 legs").arg(column).arg(legs));
            return false;
        }
        client::RunnerRow place;
        place.number = *runner;
        place.teamNumber = team;
        place.leg = leg;
        QString reason;
        if (!batch->AddRunner(place, &reason)) {
            *error = row.Where(reason);
            return false;
        }
    }
    return true;
}

} // namespace

ImportHeadings TeamImportHeadings() {
    return ImportHeadings{[](const QString& heading) { return heading.trimmed().toLower(); },
                          IsTeamColumn,
                          {QStringLiteral("number"), QStringLiteral("legs")}};
}

bool AddTeamLines(const QString& path, const QList<CsvLine>& lines,
                  const QHash<QString, int>& columns, ImportBatch* batch, ImportReport* report,
                  QString* error) {
    for (const CsvLine& line : lines) {
        const ImportRow row(path, line, columns);
        // Without a default an empty number or legs field is an error, unlike the optional leg
        // fields, where it gives 0.
        const auto number =
            row.Number(QStringLiteral("number"), 1, kHighestImportNumber, std::nullopt, error);
        const auto legs =
            number ? row.Number(QStringLiteral("legs"), 1, kMaxImportLegs, std::nullopt, error)
                   : std::nullopt;
        if (!legs)
            return false;
        QString reason;
        const client::TeamRow team{*number, row.Text(QStringLiteral("name")), *legs, {}, {}, {}};
        // Only the first line for a team of the event updates it; once touched, a repeated number
        // goes to AddTeam.
        if (batch->TeamInEvent(*number) && !batch->TeamTouched(*number)) {
            const client::TeamRow before = *batch->Team(*number);
            if (!batch->UpdateTeam(team, &reason)) {
                *error = row.Where(reason);
                return false;
            }
            report->TeamMatched(row.LineNumber(), before, *batch->Team(*number),
                                QStringLiteral("by number"));
        } else if (!batch->AddTeam(team, &reason)) {
            *error = row.Where(reason);
            return false;
        }
        // Takes the legs from the batch, not the line: if the event's team has 4 legs and the file
        // says 3, a runner in leg4 still fits.
        if (!AddLegRunners(row, *number, batch->TeamLegs(*number), batch, error))
            return false;
    }
    return true;
}

} // namespace kavro::tool
