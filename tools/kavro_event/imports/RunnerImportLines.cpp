/*
 * Turns the lines of a runner CSV file into changes of an ImportBatch, in several passes over the
 * same lines. Relay teams come first, so that runners can be placed on them; then every line is
 * parsed into a RunnerLine before any runner is touched. Next the event's runners that the file
 * places anew leave their legs, and only then is each line updated, added or checked. The first
 * error ends the work with false and leaves earlier changes in the batch, so a batch that failed
 * must not be stored.
 */
#include "imports/RunnerImportLines.h"

#include "PersonName.h"
#include "imports/ImportColumns.h"
#include "imports/ImportRow.h"
#include "imports/StartTimeValue.h"

#include <algorithm>
#include <optional>

namespace kavro::tool {

namespace {

// An empty field and "0" both give 0, so an empty optional is free to mean an error. The text is
// upper-cased before the comparison: "f" gives 2, and a wrong "x" is quoted as "X" in the message.
std::optional<int> SexCode(const ImportRow& row, QString* error) {
    const QString text = row.Text(QStringLiteral("sex")).toUpper();
    if (text.isEmpty() || text == u"0")
        return 0;
    if (text == u"1" || text == u"M")
        return 1;
    if (text == u"2" || text == u"F" || text == u"W")
        return 2;
    *error =
        row.Where(QStringLiteral("sex must be empty, 0, 1, 2, M, F or W, not \"%1\"").arg(text));
    return std::nullopt;
}

// One line of import-runners: a runner, or (number 0) only a leg place of a
// relay team, as the start list export writes for a place without a runner.
struct RunnerLine {
    // Kept because the later passes report errors and updates when the ImportRow is gone.
    int lineNumber = 0;
    client::RunnerRow runner; // the values of the file's columns
    // Kept apart from runner.startTime so that Updated can tell a line without a start from one
    // that sets it.
    std::optional<double> start;
};

// Reads line->runner.number, so the runner must be filled in first. An empty start is no error and
// leaves line->start unset.
bool StartFromRow(const ImportRow& row, const QDate& day, RunnerLine* line, QString* error) {
    const QString text = row.Text(QStringLiteral("start"));
    if (text.isEmpty())
        return true;
    // Number 0 stands for a bare leg place, which has no runner to start.
    if (line->runner.number == 0) {
        *error = row.Where(QStringLiteral("a start time needs a runner number"));
        return false;
    }
    line->start = ReadStartTimeValue(text, day);
    if (!line->start)
        *error = row.Where(QStringLiteral("start must be hh:mm:ss or a date and time "
                                          "YYYY-MM-DDThh:mm:ss, not \"%1\"")
                               .arg(text));
    return line->start.has_value();
}

bool RunnerFromRow(const ImportRow& row, const QDate& day, RunnerLine* line, QString* error) {
    // Each field is read only if the one before it was valid, so the error names the first bad
    // column and testing leg at the end covers all six. An age of "abc", for example, leaves sex,
    // card, team and leg empty too. An empty field gives 0, which lies outside the range of
    // number, team and leg and so means "not given" there.
    const auto number = row.Number(QStringLiteral("number"), 1, kHighestImportNumber, 0, error);
    const auto age = number ? row.Number(QStringLiteral("age"), 0, 999, 0, error) : std::nullopt;
    const auto sex = age ? SexCode(row, error) : std::nullopt;
    const auto card =
        sex ? row.Number(QStringLiteral("card"), 0, kHighestImportNumber, 0, error) : std::nullopt;
    const auto team =
        card ? row.Number(QStringLiteral("team"), 1, kHighestImportNumber, 0, error) : std::nullopt;
    const auto leg =
        team ? row.Number(QStringLiteral("leg"), 1, kMaxImportLegs, 0, error) : std::nullopt;
    if (!leg)
        return false;
    // Team 4 without a leg compares false with true and is refused; both 0 is a runner outside any
    // team, and both set is a place.
    if ((*team == 0) != (*leg == 0)) {
        *error = row.Where(QStringLiteral("team and leg go together: give both or neither"));
        return false;
    }
    // Only an empty number field can arrive here as 0, which is why the message quotes an empty
    // text. With a team and leg the same 0 is accepted as a leg place.
    if (*number == 0 && *team == 0) {
        *error = row.Where(QStringLiteral("number must be a whole number from 1 to %1, not \"\"")
                               .arg(kHighestImportNumber));
        return false;
    }
    client::RunnerRow& runner = line->runner;
    runner = client::RunnerRow();
    runner.number = *number;
    runner.familyName = row.Text(QStringLiteral("family_name"));
    runner.givenName = row.Text(QStringLiteral("given_name"));
    runner.name1 = row.Text(QStringLiteral("name1"));
    // A filled name1 wins over the joined name. Updated relies on this when a file has only the
    // family and given name columns.
    if (runner.name1.isEmpty())
        runner.name1 = JoinPersonName(runner.familyName, runner.givenName);
    runner.name2 = row.Text(QStringLiteral("name2"));
    runner.club1 = row.Text(QStringLiteral("club1"));
    runner.club2 = row.Text(QStringLiteral("club2"));
    runner.country1 = row.Text(QStringLiteral("country1"));
    runner.country2 = row.Text(QStringLiteral("country2"));
    runner.age = *age;
    runner.sex = *sex;
    runner.cardNumber = *card;
    runner.cardMemo = row.Text(QStringLiteral("card_memo"));
    runner.phone = row.Text(QStringLiteral("phone"));
    runner.memo = row.Text(QStringLiteral("memo"));
    runner.teamNumber = *team;
    runner.leg = *leg;
    line->lineNumber = row.LineNumber();
    line->start.reset();
    // Comes last because the start is checked against the number set above.
    return StartFromRow(row, day, line, error);
}

// A runner of the event with the values of the columns the file has.
client::RunnerRow Updated(const client::RunnerRow& event, const RunnerLine& line,
                          const QHash<QString, int>& columns) {
    // Begins with the event's values and overwrites by column, not by content: an empty field
    // under a "phone" heading clears the phone, while a file without that heading keeps it.
    client::RunnerRow runner = event;
    const client::RunnerRow& file = line.runner;
    const auto has = [&columns](const char* column) {
        return columns.contains(QString::fromLatin1(column));
    };
    // name1 may have been joined from the other two, so any of the three columns renews it.
    if (has("name1") || has("family_name") || has("given_name"))
        runner.name1 = file.name1;
    if (has("family_name") || has("given_name")) {
        runner.familyName = file.familyName;
        runner.givenName = file.givenName;
    }
    const std::pair<const char*, QString client::RunnerRow::*> texts[] = {
        {"name2", &client::RunnerRow::name2},       {"club1", &client::RunnerRow::club1},
        {"club2", &client::RunnerRow::club2},       {"country1", &client::RunnerRow::country1},
        {"country2", &client::RunnerRow::country2}, {"card_memo", &client::RunnerRow::cardMemo},
        {"phone", &client::RunnerRow::phone},       {"memo", &client::RunnerRow::memo}};
    for (const auto& [column, member] : texts) {
        if (has(column))
            runner.*member = file.*member;
    }
    if (has("age"))
        runner.age = file.age;
    if (has("sex"))
        runner.sex = file.sex;
    if (has("card"))
        runner.cardNumber = file.cardNumber;
    // Team and leg move as a pair. RunnerFromRow has made sure that both are set or both are 0, so
    // a line with both empty takes the runner out of its team.
    if (has("team") || has("leg")) {
        runner.teamNumber = file.teamNumber;
        runner.leg = file.leg;
    }
    // Unlike the other columns, an empty start field keeps the event's start time.
    if (line.start)
        runner.startTime = *line.start;
    return runner;
}

// A relay team that a file with a team_name column brings along.
struct FileTeam {
    // 0 until the first line of the team has been seen; errors and reports about the team point to
    // that line.
    int firstLine = 0;
    QString name;
    int legs = 0;
};

// With a team_name column (the start list export's "Team name"), the relay
// teams that the file names and the batch does not hold are added: the name
// from the file, as many legs as the highest leg the file gives them.
bool AddTeamsOfFile(const QString& path, const QList<CsvLine>& lines,
                    const QHash<QString, int>& columns, ImportBatch* batch, ImportReport* report,
                    QString* error) {
    if (!columns.contains(QStringLiteral("team_name")))
        return true;
    QHash<int, FileTeam> teams;
    // QHash has no fixed order; this list keeps the teams in the order of the file, so updates and
    // their report lines follow it.
    QList<int> order;
    for (const CsvLine& line : lines) {
        const ImportRow row(path, line, columns);
        const auto team = row.Number(QStringLiteral("team"), 1, kHighestImportNumber, 0, error);
        const auto leg =
            team ? row.Number(QStringLiteral("leg"), 1, kMaxImportLegs, 0, error) : std::nullopt;
        if (!leg)
            return false;
        // A team that the batch holds but the event does not was added earlier in the import and
        // stays as it is. A team of the event goes on, to be updated below.
        if (*team == 0 || (batch->HasTeam(*team) && !batch->TeamInEvent(*team)))
            continue;
        const QString name = row.Text(QStringLiteral("team_name"));
        // Must come before teams[*team], which creates the entry.
        if (!teams.contains(*team))
            order.append(*team);
        FileTeam& entry = teams[*team];
        if (entry.firstLine == 0)
            entry.firstLine = row.LineNumber();
        // Blank names never conflict: "Lions", blank, "Lions" passes, while "Lions" followed by
        // "Tigers" is refused.
        if (!name.isEmpty() && !entry.name.isEmpty() && name != entry.name) {
            *error = row.Where(QStringLiteral("relay team %1 is named \"%2\" here but \"%3\" on "
                                              "line %4")
                                   .arg(*team)
                                   .arg(name, entry.name)
                                   .arg(entry.firstLine));
            return false;
        }
        if (entry.name.isEmpty())
            entry.name = name;
        // Legs 1, 3 and 2 on three lines make a team of 3 legs.
        entry.legs = std::max(entry.legs, *leg);
    }
    // A new team whose lines give no leg is passed over here; RunnerFromRow later refuses such a
    // line, because team and leg go together.
    for (const int number : order) {
        const FileTeam& team = teams.value(number);
        QString reason;
        if (batch->TeamInEvent(number)) {
            // A copy taken before the update, so that the report can compare old and new.
            const client::TeamRow before = *batch->Team(number);
            client::TeamRow row = before;
            if (!team.name.isEmpty())
                row.name = team.name;
            // A team never loses legs: 4 in the event and 3 in the file stays 4.
            row.legs = std::max(row.legs, team.legs);
            if (!batch->UpdateTeam(row, &reason)) {
                *error = QStringLiteral("%1:%2: %3").arg(path).arg(team.firstLine).arg(reason);
                return false;
            }
            report->TeamMatched(team.firstLine, before, *batch->Team(number),
                                QStringLiteral("by number"));
        } else if (team.legs > 0 &&
                   !batch->AddTeam(client::TeamRow{number, team.name, team.legs, {}, {}, {}},
                                   error)) {
            return false;
        }
    }
    return true;
}

} // namespace

ImportHeadings RunnerImportHeadings() {
    return ImportHeadings{RunnerImportColumn,
                          [](const QString& name) { return RunnerImportColumns().contains(name); },
                          {QStringLiteral("number")}};
}

bool AddRunnerLines(const QString& path, const QList<CsvLine>& lines,
                    const QHash<QString, int>& columns, const QDate& day, ImportBatch* batch,
                    ImportReport* report, QString* error) {
    if (!AddTeamsOfFile(path, lines, columns, batch, report, error))
        return false;
    QList<RunnerLine> runners;
    // All lines are parsed before the first runner changes, because the next pass needs every
    // number in the file.
    for (const CsvLine& line : lines) {
        RunnerLine runner;
        if (!RunnerFromRow(ImportRow(path, line, columns), day, &runner, error))
            return false;
        runners.append(runner);
    }
    // The runners of the event that the file places anew leave their places
    // first, so that the file's runners can take them (also each other's).
    const bool places =
        columns.contains(QStringLiteral("team")) || columns.contains(QStringLiteral("leg"));
    for (const RunnerLine& line : runners) {
        if (places && batch->InEvent(line.runner.number))
            batch->FreePlace(line.runner.number);
    }
    for (const RunnerLine& line : runners) {
        const int number = line.runner.number;
        QString reason;
        // Each branch below sets this, and a failure is reported in one place with the line number
        // and the batch's reason.
        bool placed = false;
        if (number == 0) {
            // An empty place of the file: the event may hold a runner there.
            placed = batch->CheckPlace(line.runner.teamNumber, line.runner.leg, &reason) ||
                     batch->RunnerOnLeg(line.runner.teamNumber, line.runner.leg) != 0;
        } else if (batch->InEvent(number) && !batch->Touched(number)) {
            // Reached only while the number is untouched in this batch; a later line with the same
            // number goes to AddRunner instead of updating the runner again.
            const client::RunnerRow before = *batch->Runner(number);
            const client::RunnerRow runner = Updated(before, line, columns);
            placed = batch->UpdateRunner(runner, &reason);
            if (placed)
                report->RunnerMatched(line.lineNumber, before, runner, QStringLiteral("by number"));
        } else {
            client::RunnerRow runner = line.runner;
            if (line.start)
                runner.startTime = *line.start;
            placed = batch->AddRunner(runner, &reason);
        }
        if (!placed) {
            *error = QStringLiteral("%1:%2: %3").arg(path).arg(line.lineNumber).arg(reason);
            return false;
        }
        // A bare leg place was only checked: it has no runner to report and no start to record.
        if (number == 0)
            continue;
        report->Placed(line.lineNumber, number);
        if (line.start)
            batch->AddStart(number, *line.start);
    }
    // Done once after all lines, since a card may pass from one runner to another within the file
    // and a check halfway would still see the old holder.
    report->CheckCards(*batch);
    return true;
}

} // namespace kavro::tool
