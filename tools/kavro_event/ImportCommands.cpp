// import-runners and import-teams: add runners and relay teams from CSV files.
// A file is imported whole or not at all; the first bad line is reported with
// its line number.

#include "CsvFile.h"
#include "ImportBatch.h"
#include "ImportColumns.h"
#include "StartTimeValue.h"
#include "ToolSupport.h"

#include <QDate>
#include <QHash>

#include <functional>
#include <memory>
#include <optional>

namespace kavro::tool {

namespace {

// Limits the legs of a team in both imports, and with them the columns leg1 to leg99 of
// import-teams. IsTeamColumn and AddLegRunners have to share the limit, or a column could be
// accepted and then never read. The help text spells the 99 out.
constexpr int kMaxLegs = 99;
// The largest 32-bit int. A greater number in a file already fails in toInt, so the range check
// does not meet an overflowed value.
constexpr int kHighestNumber = 2147483647;

// One data line with the file's headings.
class Row {
public:
    // Only references are kept, so the path, the line and the column map must outlive the Row. The
    // import loops build a new Row for each line.
    Row(const QString& path, const CsvLine& line, const QHash<QString, int>& columns)
        : path_(path), line_(line), columns_(columns) {}

    // A column that the file does not have and a line that ends before the column both give an
    // empty text, so optional columns and short lines need no handling by the callers.
    QString Text(const QString& column) const {
        const int index = columns_.value(column, -1);
        return index >= 0 ? line_.fields.value(index) : QString();
    }
    // A whole number in [min, max]; an empty field gives `empty` when it has one.
    std::optional<int> Number(const QString& column, int min, int max, std::optional<int> empty,
                              QString* error) const {
        const QString text = Text(column);
        // The default is returned before the range check and may lie outside the range. With a
        // minimum of 1 and a default of 0, an empty field gives 0 for "not given", while a written
        // "0" is an error. Without a default the empty text goes on to toInt and fails there,
        // which makes the field required.
        if (text.isEmpty() && empty)
            return empty;
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok || value < min || value > max) {
            *error = Where(QStringLiteral("%1 must be a whole number from %2 to %3, not \"%4\"")
                               .arg(column)
                               .arg(min)
                               .arg(max)
                               .arg(text));
            return std::nullopt;
        }
        return value;
    }
    // Puts the file and line in front of a message, as in "runners.csv:7: ...". Reasons that come
    // from the batch carry no position, so the import loops pass them through here.
    QString Where(const QString& message) const {
        return QStringLiteral("%1:%2: %3").arg(path_).arg(line_.lineNumber).arg(message);
    }
    int LineNumber() const { return line_.lineNumber; }

private:
    const QString& path_;
    const CsvLine& line_;
    const QHash<QString, int>& columns_;
};

// How a command reads the heading line: the column a heading names, and
// whether the command knows that column.
struct Headings {
    // Maps a heading to a column name and may return a name that is no column; known is asked
    // about the result afterwards.
    std::function<QString(const QString&)> column;
    std::function<bool(const QString&)> known;
    QStringList required;
};

// Checks the heading line, which it takes off the file's lines; every column
// must be known and the required ones present.
bool ReadHeadings(const QString& path, const Headings& headings, QList<CsvLine>* lines,
                  QHash<QString, int>* columns, QString* error) {
    if (lines->isEmpty()) {
        *error = QStringLiteral("%1: the file is empty; it needs a heading line").arg(path);
        return false;
    }
    const CsvLine heading = lines->takeFirst();
    const auto fail = [&](const QString& message) {
        *error = QStringLiteral("%1:%2: %3").arg(path).arg(heading.lineNumber).arg(message);
        return false;
    };
    for (qsizetype i = 0; i < heading.fields.size(); ++i) {
        // Duplicates are found after the mapping, so "Club" and "club1" in one file of
        // import-runners clash: both name club1. The unknown-column message quotes the heading as
        // the file writes it, the duplicate message the mapped name.
        const QString name = headings.column(heading.fields[i]);
        if (!headings.known(name))
            return fail(QStringLiteral("unknown column \"%1\"").arg(heading.fields[i]));
        if (columns->contains(name))
            return fail(QStringLiteral("the column \"%1\" appears twice").arg(name));
        columns->insert(name, static_cast<int>(i));
    }
    for (const QString& name : headings.required) {
        if (!columns->contains(name))
            return fail(QStringLiteral("the column \"%1\" is missing").arg(name));
    }
    // A line with more fields than headings is refused, since the extra fields belong to no
    // column: a name with an unquoted comma turns 5 fields into 6 and shifts the rest. Shorter
    // lines pass, and their missing fields read as empty.
    for (const CsvLine& line : *lines) {
        if (line.fields.size() > heading.fields.size()) {
            *error = QStringLiteral("%1:%2: %3 fields but only %4 headings")
                         .arg(path)
                         .arg(line.lineNumber)
                         .arg(line.fields.size())
                         .arg(heading.fields.size());
            return false;
        }
    }
    return true;
}

// Gives 0 for no entry, 1 for M and 2 for F or W. The text is put in upper case first, so "f" is
// taken as well. The result is empty only on an error, so callers must test the optional and not
// the code, which may be 0.
std::optional<int> SexCode(const Row& row, QString* error) {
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
    std::optional<double> start;
};

// Needs line->runner to be filled already, because it looks at the runner number. An empty field
// is accepted before that test, so a leg place without a runner passes as long as it has no start
// time.
bool StartFromRow(const Row& row, const QDate& day, RunnerLine* line, QString* error) {
    const QString text = row.Text(QStringLiteral("start"));
    if (text.isEmpty())
        return true;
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

// Fills the line from the row and checks the fields that depend on each other. What the event
// already holds is not looked at here; the batch checks that later.
bool RunnerFromRow(const Row& row, const QDate& day, RunnerLine* line, QString* error) {
    const auto number = row.Number(QStringLiteral("number"), 1, kHighestNumber, 0, error);
    // Each field is read only if the one before it was good, so error keeps the message of the
    // first bad field, and one test of leg at the end covers the whole chain.
    const auto age = number ? row.Number(QStringLiteral("age"), 0, 999, 0, error) : std::nullopt;
    const auto sex = age ? SexCode(row, error) : std::nullopt;
    const auto card =
        sex ? row.Number(QStringLiteral("card"), 0, kHighestNumber, 0, error) : std::nullopt;
    const auto team =
        card ? row.Number(QStringLiteral("team"), 1, kHighestNumber, 0, error) : std::nullopt;
    const auto leg = team ? row.Number(QStringLiteral("leg"), 1, kMaxLegs, 0, error) : std::nullopt;
    if (!leg)
        return false;
    // Zero stands for an empty field here. Team 5 with an empty leg compares false with true and
    // is refused; team 5 with leg 2, or both empty, goes on.
    if ((*team == 0) != (*leg == 0)) {
        *error = row.Where(QStringLiteral("team and leg go together: give both or neither"));
        return false;
    }
    // An empty number is allowed only for a leg place, so it can be judged only once team is
    // known. The message has the same wording as the one Row::Number gives for a bad number.
    if (*number == 0 && *team == 0) {
        *error = row.Where(QStringLiteral("number must be a whole number from 1 to %1, not \"\"")
                               .arg(kHighestNumber));
        return false;
    }
    // The values follow the member order of RunnerRow, and several neighbours have the same type,
    // so a swapped pair would still compile.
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
    // StartFromRow leaves start untouched when the field is empty, so an older value has to be
    // cleared first.
    line->start.reset();
    return StartFromRow(row, day, line, error);
}

// An import's file (checked for its columns), its open event and the batch
// that holds what the event already has.
struct ImportInput {
    Arguments args;
    QString path;
    QString encoding;
    QList<CsvLine> lines;
    QHash<QString, int> columns;
    std::unique_ptr<client::EventStore> store;
    ImportBatch batch;
};

// Reads "EVENT FILE.csv" and the options from the words, the file and the
// event; the exit code when any of it fails.
std::optional<int> PrepareImport(const QStringList& words, const QString& usage,
                                 const QStringList& valueOptions, const Headings& headings,
                                 ImportInput* input) {
    QString error;
    if (!ParseArguments(words, valueOptions, {}, 2, 2, &input->args, &error))
        return UsageFail(usage, error);
    input->path = input->args.positional[1];
    CsvFile file;
    // A file that cannot be read counts as a wrong call and gives the usage exit code; one that
    // can be read but has bad content gives the failure code.
    switch (ReadCsvFile(input->path, &file, &error)) {
    case CsvRead::kUnreadable:
        return Fail(kExitUsage, error);
    case CsvRead::kInvalid:
        return Fail(kExitFailed, error);
    case CsvRead::kOk:
        break;
    }
    input->lines = std::move(file.lines);
    input->encoding = file.encoding;
    if (!ReadHeadings(input->path, headings, &input->lines, &input->columns, &error))
        return Fail(kExitFailed, error);
    input->store = OpenEventOrFail(input->args.positional[0], EventAccess::Write);
    if (!input->store)
        return OpenEventExitCode(input->args.positional[0]);
    // The batch has to know the event's runners and teams before the first line is added, because
    // the later checks, such as HasTeam, are made against it.
    if (!input->batch.ReadEvent(*input->store, &error))
        return Fail(kExitFailed, error);
    return std::nullopt;
}

// A file read in a code page rather than Unicode says so after the summary,
// so that a wrong guess is seen at once.
QString EncodingNote(const QString& encoding) {
    if (encoding.startsWith(QStringLiteral("UTF-")))
        return QString();
    return QStringLiteral(" (the file was read as %1)").arg(encoding);
}

// A relay team that a file with a team_name column brings along.
struct FileTeam {
    int firstLine = 0;
    QString name;
    int legs = 0;
};

// With a team_name column (the start list export's "Team name"), the relay
// teams that the file names and the event does not hold are created: the
// name from the file, as many legs as the highest leg the file gives them.
bool AddTeamsOfFile(ImportInput* input, QString* error) {
    if (!input->columns.contains(QStringLiteral("team_name")))
        return true;
    QHash<int, FileTeam> teams;
    // A QHash has no fixed order, so the team numbers are also kept in the order in which the file
    // first names them, and the teams are added in that order.
    QList<int> order;
    for (const CsvLine& line : input->lines) {
        const Row row(input->path, line, input->columns);
        const auto team = row.Number(QStringLiteral("team"), 1, kHighestNumber, 0, error);
        const auto leg =
            team ? row.Number(QStringLiteral("leg"), 1, kMaxLegs, 0, error) : std::nullopt;
        if (!leg)
            return false;
        // Lines of sprint runners and of teams already held are passed over, so for an existing
        // team the name in the file is neither compared nor taken.
        if (*team == 0 || input->batch.HasTeam(*team))
            continue;
        const QString name = row.Text(QStringLiteral("team_name"));
        // This test must come before teams[*team], which creates the entry and would make each
        // team look already seen.
        if (!teams.contains(*team))
            order.append(*team);
        FileTeam& entry = teams[*team];
        if (entry.firstLine == 0)
            entry.firstLine = row.LineNumber();
        // An empty name on either side is no conflict: the name may stand on just one line of the
        // team, and the first one that is not empty is kept.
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
        entry.legs = std::max(entry.legs, *leg);
    }
    for (const int number : order) {
        const FileTeam& team = teams.value(number);
        // A team whose lines give no leg is not created. Those lines are refused later in
        // RunnerFromRow, which wants team and leg together and reports the line number.
        if (team.legs > 0 &&
            !input->batch.AddTeam(client::TeamRow{number, team.name, team.legs, {}, {}}, error))
            return false;
    }
    return true;
}

// Adds the teams first, then the lines one by one to the batch, and stores the batch once at the
// end. An error returns before Store, which is what keeps a bad file from being imported in part.
int ImportRunners(const QStringList& words) {
    const QString usage = QStringLiteral("import-runners EVENT FILE.csv [--date YYYY-MM-DD]");
    ImportInput input;
    const Headings headings{
        RunnerImportColumn,
        [](const QString& name) { return RunnerImportColumns().contains(name); },
        {QStringLiteral("number")}};
    if (const auto failed = PrepareImport(words, usage, {QStringLiteral("date")}, headings, &input))
        return *failed;
    // The day matters only for start times given as hh:mm:ss. An invalid --date is an error even
    // if the file has no start column.
    QDate day = QDate::currentDate();
    if (input.args.Has(QStringLiteral("date"))) {
        day = QDate::fromString(input.args.Value(QStringLiteral("date")), Qt::ISODate);
        if (!day.isValid())
            return UsageFail(usage, QStringLiteral("--date must be a date YYYY-MM-DD"));
    }
    QString error;
    if (!AddTeamsOfFile(&input, &error))
        return Fail(kExitFailed, error);

    for (const CsvLine& line : input.lines) {
        const Row row(input.path, line, input.columns);
        RunnerLine runner;
        if (!RunnerFromRow(row, day, &runner, &error))
            return Fail(kExitFailed, error);
        QString reason;
        // A line without a number adds nothing; CheckPlace only tests that its team and leg are
        // acceptable. Such lines are therefore not part of the runner count that is printed at the
        // end.
        const bool added =
            runner.runner.number == 0
                ? input.batch.CheckPlace(runner.runner.teamNumber, runner.runner.leg, &reason)
                : input.batch.AddRunner(runner.runner, &reason);
        if (!added)
            return Fail(kExitFailed, row.Where(reason));
        if (runner.start)
            input.batch.AddStart(runner.runner.number, *runner.start);
    }
    // The batch gets the event store here for the first time since it read the event; until now
    // the lines have only filled the batch.
    if (!input.batch.Store(*input.store, &error))
        return Fail(kExitFailed, error);
    // Parts with nothing to count are left out. A file with 40 runners and no teams or start times
    // prints "Imported 40 runners into ...".
    const QString teams =
        input.batch.Teams().isEmpty()
            ? QString()
            : QStringLiteral(" and %1 relay teams").arg(input.batch.Teams().size());
    const QString starts =
        input.batch.Starts().isEmpty()
            ? QString()
            : QStringLiteral(" with %1 start times").arg(input.batch.Starts().size());
    // The four texts go into a single arg call, which fills its markers together, so a percent
    // sign in the event's location is not taken for a marker.
    Print(QStringLiteral("Imported %1 runners%2%3 into %4%5")
              .arg(input.batch.Runners().size())
              .arg(teams, starts, input.store->Location(), EncodingNote(input.encoding)));
    return kExitOk;
}

bool IsTeamColumn(const QString& name) {
    if (name == u"number" || name == u"name" || name == u"legs")
        return true;
    if (!name.startsWith(QStringLiteral("leg")))
        return false;
    bool ok = false;
    const int leg = name.mid(3).toInt(&ok);
    // The comparison with the rebuilt name refuses other spellings of the same number. "leg01"
    // gives 1, but "leg1" is not "leg01"; if it were accepted, its runners would be lost, because
    // AddLegRunners asks for "leg1" only.
    return ok && leg >= 1 && leg <= kMaxLegs && name == QStringLiteral("leg%1").arg(leg);
}

// The runners that a line of import-teams places on the team's legs.
bool AddLegRunners(const Row& row, int team, int legs, ImportBatch* batch, QString* error) {
    // The loop runs to kMaxLegs and not to legs, so that a runner beyond the team's last leg is
    // found: with 3 legs, a number in leg4 is an error instead of being ignored. Columns that the
    // file lacks read as 0 and are passed over.
    for (int leg = 1; leg <= kMaxLegs; ++leg) {
        const QString column = QStringLiteral("leg%1").arg(leg);
        const auto runner = row.Number(column, 1, kHighestNumber, 0, error);
        if (!runner)
            return false;
        if (*runner == 0)
            continue;
        if (leg > legs) {
            *error = row.Where(
                QStringLiteral("%1 names a runner but the team has %2 legs").arg(column).arg(legs));
            return false;
        }
        // Only the number and the place are set; the other members keep the defaults of RunnerRow.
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

// Each line gives one team and then its runners. As in import-runners, the batch is stored only
// after the last line has passed.
int ImportTeams(const QStringList& words) {
    ImportInput input;
    // Headings are only trimmed and put in lower case here; the export's headings are not
    // translated, so "Team No." is an unknown column.
    const Headings headings{[](const QString& heading) { return heading.trimmed().toLower(); },
                            IsTeamColumn,
                            {QStringLiteral("number"), QStringLiteral("legs")}};
    if (const auto failed = PrepareImport(words, QStringLiteral("import-teams EVENT FILE.csv"), {},
                                          headings, &input))
        return *failed;
    QString error;
    for (const CsvLine& line : input.lines) {
        const Row row(input.path, line, input.columns);
        const auto number =
            row.Number(QStringLiteral("number"), 1, kHighestNumber, std::nullopt, &error);
        const auto legs =
            number ? row.Number(QStringLiteral("legs"), 1, kMaxLegs, std::nullopt, &error)
                   : std::nullopt;
        if (!legs)
            return Fail(kExitFailed, error);
        QString reason;
        // The team goes into the batch before its runners, which refer to it by number.
        if (!input.batch.AddTeam(
                client::TeamRow{*number, row.Text(QStringLiteral("name")), *legs, {}, {}}, &reason))
            return Fail(kExitFailed, row.Where(reason));
        if (!AddLegRunners(row, *number, *legs, &input.batch, &error))
            return Fail(kExitFailed, error);
    }
    if (!input.batch.Store(*input.store, &error))
        return Fail(kExitFailed, error);
    Print(QStringLiteral("Imported %1 relay teams with %2 runners into %3%4")
              .arg(input.batch.Teams().size())
              .arg(input.batch.Runners().size())
              .arg(input.store->Location(), EncodingNote(input.encoding)));
    return kExitOk;
}

// Shared by the help of both commands, since both read their file through PrepareImport. It must
// stay plain Latin-1 text, because it is converted with fromLatin1.
const char kEncodingHelp[] =
    "The file is imported whole or not at all: the first bad line is reported as\n"
    "FILE:LINE: reason. Without a byte-order mark the text must read cleanly as\n"
    "KAVRO_ANSI_CODEPAGE, or else as UTF-8, CP932 or windows-1252 (the first that does).";

} // namespace

// Ties each command word to its usage line, help and function. The usage lines are written again
// in ImportRunners and ImportTeams for their error messages, and the help lists the columns by
// hand, so a new option or column has to be added in those places too.
QList<Command> ImportCommands() {
    return {
        {QStringLiteral("import-runners"),
         QStringLiteral("import-runners EVENT FILE.csv [--date YYYY-MM-DD]"),
         QStringLiteral("add runners from a CSV file"),
         QStringLiteral(
             "The first line names the columns, in any order (letter case ignored):\n"
             "  number (required), name1, name2, club1, club2, country1, country2, age,\n"
             "  sex (empty, 0, 1/M, 2/F/W), card, card_memo, phone, memo, team, leg, start\n"
             "team and leg place the runner on a leg of a relay team already in the event;\n"
             "without them the runner is a sprint (individual) runner. A runner number already\n"
             "in the event is an error. start is the runner's start time (the Score-O start\n"
             "of a card that keeps none): hh:mm:ss on the day of --date (default today), or\n"
             "a date and time YYYY-MM-DDThh:mm:ss (an offset such as +09:00 or Z converts it\n"
             "to this computer's local time).\n"
             "The headings of the start list export (English or Japanese: Team No., Team\n"
             "name, Leg, Runner No., Name, Club, Country, Card, Team flags) are read as team,\n"
             "team_name, leg, number, name1, club1, country1, card and team_flags, so an\n"
             "exported start list imports back. With a team_name column a relay team not yet\n"
             "in the event is created, with as many legs as the highest leg the file gives\n"
             "it; a line with a team and a leg but no number is a leg place without a runner.\n"
             "team_flags is read but not imported (the desk sets the flags).\n"
             "Fields are separated by commas, semicolons or tabs (the one the heading line\n"
             "uses most) and may be quoted (\"Smith, Jr.\"); a quoted field may hold line\n"
             "breaks.\n") +
             QString::fromLatin1(kEncodingHelp),
         ImportRunners},
        {QStringLiteral("import-teams"), QStringLiteral("import-teams EVENT FILE.csv"),
         QStringLiteral("add relay teams (and their leg runners) from a CSV file"),
         QStringLiteral(
             "Columns: number (required), name, legs (required, 1 to 99), leg1 ... leg99.\n"
             "A legN field holds the number of the runner placed on that leg; the runner is\n"
             "created with empty personal data and must not be in the event yet. An empty\n"
             "legN field leaves the place without a runner. Separators and quotes as for\n"
             "import-runners.\n") +
             QString::fromLatin1(kEncodingHelp),
         ImportTeams},
    };
}

} // namespace kavro::tool
