// import-runners and import-teams: add runners and relay teams from CSV files.
// A file is imported whole or not at all; the first bad line is reported with
// its line number.

#include "ToolSupport.h"
#include "imports/CsvFile.h"
#include "imports/ImportBatch.h"
#include "imports/ImportHeadings.h"
#include "imports/ImportReport.h"
#include "imports/RunnerImportLines.h"
#include "imports/TeamImportLines.h"

#include <QDate>
#include <QHash>

#include <memory>
#include <optional>

namespace kavro::tool {

namespace {

// An import's file (checked for its columns), its open event and the batch
// that holds what the event already has.
struct ImportInput {
    Arguments args;
    QString path;
    QString encoding;
    QList<CsvLine> lines;
    QHash<QString, int> columns;
    // Stays open from the first read of the event to the final Store, so both work on the same
    // store.
    std::unique_ptr<client::EventStore> store;
    // Filled by PrepareImport with what the event holds, before any line of the file is added.
    ImportBatch batch;
};

// Reads "EVENT FILE.csv" and the options from the words, the file and the
// event; the exit code when any of it fails.
std::optional<int> PrepareImport(const QStringList& words, const QString& usage,
                                 const QStringList& valueOptions, const ImportHeadings& headings,
                                 ImportInput* input) {
    QString error;
    // Both positional words are required here, as the code below reads positional[0] and
    // positional[1] without checking again.
    if (!ParseArguments(words, valueOptions, {}, 2, 2, &input->args, &error))
        return UsageFail(usage, error);
    input->path = input->args.positional[1];
    CsvFile file;
    // A file that cannot be read counts as a wrong command line and gives the usage exit code; a
    // file that was read but has bad contents gives the failure code.
    switch (ReadCsvFile(input->path, &file, &error)) {
    case CsvRead::kUnreadable:
        return Fail(kExitUsage, error);
    case CsvRead::kInvalid:
        return Fail(kExitFailed, error);
    case CsvRead::kOk:
        break;
    }
    // The lines are moved out, so file.lines must not be used after this.
    input->lines = std::move(file.lines);
    input->encoding = file.encoding;
    // Headings are checked before the event is opened, so a file with wrong columns ends here
    // without touching the event.
    if (!ReadImportHeadings(input->path, headings, &input->lines, &input->columns, &error))
        return Fail(kExitFailed, error);
    // Opened for writing at once, since the same store takes the import at the end.
    input->store = OpenEventOrFail(input->args.positional[0], EventAccess::Write);
    if (!input->store)
        return OpenEventExitCode(input->args.positional[0]);
    // Has to come before any line is added. With an empty batch every runner of the event would
    // look new, and free numbers would be counted from 1.
    if (!input->batch.ReadEvent(*input->store, &error))
        return Fail(kExitFailed, error);
    // No value means success. Callers test only whether there is a value, so any exit code
    // returned above ends the command.
    return std::nullopt;
}

// What the import says besides its summary: updates, warnings and the runners
// and teams it matched.
void PrintReportLines(const ImportReport& report) {
    for (const QString& line : report.Lines())
        Print(line);
    // An empty summary is skipped, which avoids printing a blank line.
    if (const QString matched = report.MatchSummary(); !matched.isEmpty())
        Print(matched);
}

// A file read in a code page rather than Unicode says so after the summary,
// so that a wrong guess is seen at once.
QString EncodingNote(const QString& encoding) {
    // Goes by the prefix of the encoding's name, so "UTF-8" adds nothing while a name such as
    // "CP932" gives " (the file was read as CP932)". The leading space lets the note follow the
    // summary directly.
    if (encoding.startsWith(QStringLiteral("UTF-")))
        return QString();
    return QStringLiteral(" (the file was read as %1)").arg(encoding);
}

// Prepares the input, puts all lines into the batch, stores it and only then prints. Each step
// that fails returns its exit code before the next one starts.
int ImportRunners(const QStringList& words) {
    const QString usage = QStringLiteral("import-runners EVENT FILE.csv [--date YYYY-MM-DD]");
    ImportInput input;
    if (const auto failed =
            PrepareImport(words, usage, {QStringLiteral("date")}, RunnerImportHeadings(), &input))
        return *failed;
    QDate day = QDate::currentDate();
    if (input.args.Has(QStringLiteral("date"))) {
        // fromString gives an invalid date for text in another form and for days that do not
        // exist, such as 2023-02-30. Both are refused before any line is taken in.
        day = QDate::fromString(input.args.Value(QStringLiteral("date")), Qt::ISODate);
        if (!day.isValid())
            return UsageFail(usage, QStringLiteral("--date must be a date YYYY-MM-DD"));
    }
    QString error;
    ImportReport report(input.path);
    // Lines go into the batch only, so a bad line on row 50 returns here with the 49 before it
    // still unwritten.
    if (!AddRunnerLines(input.path, input.lines, input.columns, day, &input.batch, &report, &error))
        return Fail(kExitFailed, error);
    if (!input.batch.Store(*input.store, &error))
        return Fail(kExitFailed, error);
    // Printed only once Store has succeeded, so that no line says a runner was updated when the
    // import failed.
    PrintReportLines(report);
    // This part and the next bring their own leading space and are empty when there is nothing to
    // count. With 12 new runners, 3 new teams and 10 starts the text reads "Imported 12 runners
    // and 3 relay teams with 10 start times into ...".
    const QString teams =
        input.batch.Teams().isEmpty()
            ? QString()
            : QStringLiteral(" and %1 relay teams").arg(input.batch.Teams().size());
    const QString starts =
        input.batch.Starts().isEmpty()
            ? QString()
            : QStringLiteral(" with %1 start times").arg(input.batch.Starts().size());
    // The runner count covers added runners only; updated ones appear in the report lines. The
    // texts are filled in by one arg call with several values, which replaces them in a single
    // pass, so a "%1" inside the event's location is not taken for a place marker.
    Print(QStringLiteral("Imported %1 runners%2%3 into %4%5")
              .arg(input.batch.Runners().size())
              .arg(teams, starts, input.store->Location(), EncodingNote(input.encoding)));
    return kExitOk;
}

// Takes the same path as ImportRunners but needs no day, as team files carry no start times.
int ImportTeams(const QStringList& words) {
    ImportInput input;
    if (const auto failed = PrepareImport(words, QStringLiteral("import-teams EVENT FILE.csv"), {},
                                          TeamImportHeadings(), &input))
        return *failed;
    QString error;
    ImportReport report(input.path);
    if (!AddTeamLines(input.path, input.lines, input.columns, &input.batch, &report, &error))
        return Fail(kExitFailed, error);
    if (!input.batch.Store(*input.store, &error))
        return Fail(kExitFailed, error);
    PrintReportLines(report);
    // Both counts are of additions. A file that only updates teams of the event therefore ends
    // with "Imported 0 relay teams with 0 runners", below the report lines.
    Print(QStringLiteral("Imported %1 relay teams with %2 runners into %3%4")
              .arg(input.batch.Teams().size())
              .arg(input.batch.Runners().size())
              .arg(input.store->Location(), EncodingNote(input.encoding)));
    return kExitOk;
}

// Added to the help of both commands through fromLatin1, so the text must stay within Latin-1;
// other characters would come out garbled.
const char kEncodingHelp[] =
    "The file is imported whole or not at all: the first bad line is reported as\n"
    "FILE:LINE: reason. Without a byte-order mark the text must read cleanly as\n"
    "KAVRO_ANSI_CODEPAGE, or else as UTF-8, CP932 or windows-1252 (the first that does).";

} // namespace

// Ties each command's name, usage and help to the function that runs it. The usage texts are
// written out again in ImportRunners and ImportTeams for their error messages, so a new option has
// to be added in both places.
QList<Command> ImportCommands() {
    return {
        {QStringLiteral("import-runners"),
         QStringLiteral("import-runners EVENT FILE.csv [--date YYYY-MM-DD]"),
         QStringLiteral("add runners from a CSV file"),
         QStringLiteral(
             "The first line names the columns, in any order (letter case ignored):\n"
             "  number (required), name1, family_name, given_name, name2, club1, club2,\n"
             "  country1, country2, age, sex (empty, 0, 1/M, 2/F/W), card, card_memo, phone,\n"
             "  memo, team, leg, start\n"
             "family_name and given_name are kept as the roles of the name (without name1 the\n"
             "name is made of them). team and leg place the runner on a leg of a relay team\n"
             "already in the event; without them the runner is a sprint (individual) runner.\n"
             "A runner whose number is in the event is updated, never added twice: the columns\n"
             "of the file set its values, one line each (updated FILE:LINE: ...); a column the\n"
             "file lacks keeps the runner's. A card that another runner holds is said in one\n"
             "line (warning FILE:LINE: card N is also runner M's). A number twice in the file\n"
             "is an error. start is the runner's start time (the Score-O start\n"
             "of a card that keeps none): hh:mm:ss on the day of --date (default today), or\n"
             "a date and time YYYY-MM-DDThh:mm:ss (an offset such as +09:00 or Z converts it\n"
             "to this computer's local time).\n"
             "The headings of the start list export (English or Japanese: Team No., Team\n"
             "name, Leg, Runner No., Name, Family name, Given name, Club, Country, Sex, Age,\n"
             "Card, Start, Team flags) are read as team, team_name, leg, number, name1,\n"
             "family_name, given_name, club1, country1, sex, age, card, start and team_flags,\n"
             "so an exported start list imports back. With a team_name column a relay team\n"
             "not yet in the event is created, with as many legs as the highest leg the file\n"
             "gives it (a team of the event takes the file's name and at least those legs); a\n"
             "line with a team and a leg but no number is a leg place without a runner.\n"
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
             "created with empty personal data and must not be in the event yet, unless it is\n"
             "already on that leg. An empty legN field leaves the place as it is. A team\n"
             "already in the event is updated (its name, and at least the file's legs), one\n"
             "line each, never added twice. Separators and quotes as for import-runners.\n") +
             QString::fromLatin1(kEncodingHelp),
         ImportTeams},
    };
}

} // namespace kavro::tool
