/*
 * Turns the CSV lines of a runner import into additions to an ImportBatch, stopping at the first
 * one that is refused. AddRunnerLines goes over the lines twice: the first pass gathers the relay
 * teams, the second parses each line and hands it to the batch. The teams must come first, because
 * the batch accepts a leg place only in a team it already knows. What was added before a refusal
 * stays in the batch, so a caller that gets false should not go on to store it.
 */
#include "RunnerImportLines.h"

#include "ImportColumns.h"
#include "ImportRow.h"
#include "StartTimeValue.h"

#include <algorithm>
#include <optional>

namespace kavro::tool {

namespace {

// The text is upper-cased first, so "m" and "w" work too. An empty cell is a valid 0; nullopt
// means an error and stops the line.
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
    client::RunnerRow runner;
    // Empty when the line gives no start time.
    std::optional<double> start;
};

bool StartFromRow(const ImportRow& row, const QDate& day, RunnerLine* line, QString* error) {
    const QString text = row.Text(QStringLiteral("start"));
    if (text.isEmpty())
        return true;
    // Number 0 stands for a leg place without a runner, and AddStart needs a runner to attach the
    // time to.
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
    // Each field is read only if the one before it succeeded, so `error` keeps the message of the
    // first bad field and testing `leg` at the end covers the whole chain. For number, team and
    // leg a 0 means "not given", as it lies below their lowest accepted value of 1.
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
    // Team 5 without a leg and leg 2 without a team are both refused; a runner outside any relay
    // has 0 for both.
    if ((*team == 0) != (*leg == 0)) {
        *error = row.Where(QStringLiteral("team and leg go together: give both or neither"));
        return false;
    }
    // A line without a number is accepted only as a leg place: team 5 with leg 2 passes, while a
    // line with neither number nor team names nothing. The message quotes "" because the number
    // was not given.
    if (*number == 0 && *team == 0) {
        *error = row.Where(QStringLiteral("number must be a whole number from 1 to %1, not \"\"")
                               .arg(kHighestImportNumber));
        return false;
    }
    line->runner = client::RunnerRow{*number,
                                     row.Text(QStringLiteral("name1")),
                                     row.Text(QStringLiteral("name2")),
                                     row.Text(QStringLiteral("club1")),
                                     row.Text(QStringLiteral("club2")),
                                     row.Text(QStringLiteral("country1")),
                                     row.Text(QStringLiteral("country2")),
                                     *age,
                                     *sex,
                                     *card,
                                     row.Text(QStringLiteral("card_memo")),
                                     row.Text(QStringLiteral("phone")),
                                     row.Text(QStringLiteral("memo")),
                                     *team,
                                     *leg,
                                     client::kNoFinishTime};
    // StartFromRow leaves `start` alone when the cell is empty, so a value from an earlier use of
    // `line` has to be cleared here.
    line->start.reset();
    return StartFromRow(row, day, line, error);
}

// A relay team that a file with a team_name column brings along.
struct FileTeam {
    int firstLine = 0;
    QString name;
    int legs = 0;
};

// With a team_name column (the start list export's "Team name"), the relay
// teams that the file names and the batch does not hold are added: the name
// from the file, as many legs as the highest leg the file gives them.
bool AddTeamsOfFile(const QString& path, const QList<CsvLine>& lines,
                    const QHash<QString, int>& columns, ImportBatch* batch, QString* error) {
    // Without the column no team is added, and relay runners can then only join teams that the
    // batch already holds.
    if (!columns.contains(QStringLiteral("team_name")))
        return true;
    QHash<int, FileTeam> teams;
    // A QHash has no dependable order, so the team numbers are also kept in the order in which the
    // file first mentions them; teams are added in that order.
    QList<int> order;
    for (const CsvLine& line : lines) {
        const ImportRow row(path, line, columns);
        const auto team = row.Number(QStringLiteral("team"), 1, kHighestImportNumber, 0, error);
        const auto leg =
            team ? row.Number(QStringLiteral("leg"), 1, kMaxImportLegs, 0, error) : std::nullopt;
        if (!leg)
            return false;
        // A team that the batch knows keeps its name and legs; the file's name for it is not
        // compared.
        if (*team == 0 || batch->HasTeam(*team))
            continue;
        const QString name = row.Text(QStringLiteral("team_name"));
        // Has to come before teams[*team], which creates the entry and would make every team look
        // known.
        if (!teams.contains(*team))
            order.append(*team);
        FileTeam& entry = teams[*team];
        if (entry.firstLine == 0)
            entry.firstLine = row.LineNumber();
        // An empty name agrees with any other, so it is enough for one line of a team to carry it;
        // only two different names clash.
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
        // Lines for legs 1 and 3 give a team of three legs, with leg 2 left open.
        entry.legs = std::max(entry.legs, *leg);
    }
    for (const int number : order) {
        const FileTeam& team = teams.value(number);
        // A team whose lines give no leg is skipped here; the second pass then refuses its first
        // line with the line number, because team and leg go together.
        if (team.legs > 0 &&
            !batch->AddTeam(client::TeamRow{number, team.name, team.legs, {}, {}}, error))
            return false;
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
                    QString* error) {
    if (!AddTeamsOfFile(path, lines, columns, batch, error))
        return false;
    for (const CsvLine& line : lines) {
        const ImportRow row(path, line, columns);
        RunnerLine runner;
        if (!RunnerFromRow(row, day, &runner, error))
            return false;
        QString reason;
        // CheckPlace leaves the batch unchanged, so a line without a runner does not occupy the
        // leg and a later line may still bring a runner for it.
        const bool added = runner.runner.number == 0 ? batch->CheckPlace(runner.runner.teamNumber,
                                                                         runner.runner.leg, &reason)
                                                     : batch->AddRunner(runner.runner, &reason);
        if (!added) {
            *error = row.Where(reason);
            return false;
        }
        // Comes after AddRunner has accepted the runner. The number cannot be 0 here, as
        // StartFromRow refuses a start time without one.
        if (runner.start)
            batch->AddStart(runner.runner.number, *runner.start);
    }
    return true;
}

} // namespace kavro::tool
