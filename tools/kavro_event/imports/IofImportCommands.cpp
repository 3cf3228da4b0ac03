// import-iof: runners and relay teams from an IOF XML 3.0 entry list or start
// list, stored as the CSV imports store theirs (ImportBatch): checked whole,
// then written in one transaction or not at all.

#include "InputFile.h"
#include "ToolSupport.h"
#include "imports/ImportBatch.h"
#include "imports/ImportReport.h"
#include "imports/IofEntryReader.h"
#include "imports/IofImport.h"

namespace kavro::tool {

namespace {

// "runners 645 to 660": numbers given in a row, as the import gives them.
QString NumberRange(const QString& what, const QList<int>& numbers) {
    // The list must not be empty, since first() and last() need an element; PrintReport checks
    // that before each call.
    if (numbers.size() == 1)
        return QStringLiteral("%1 %2").arg(what).arg(numbers.first());
    // Only the two ends are printed, so the numbers must be consecutive and ascending: 645, 646,
    // 647 reads "runners 645 to 647", and a gap between them would not show.
    return QStringLiteral("%1 %2 to %3").arg(what).arg(numbers.first()).arg(numbers.last());
}

// Prints the report's own lines first, then the numbers given out, the match summary and the
// totals. ImportIof calls it after the batch is stored, so "Imported" describes what the event
// already holds.
void PrintReport(const ImportReport& report, const IofImportCounts& counts,
                 const ImportBatch& batch, const QString& location) {
    for (const QString& line : report.Lines())
        Print(line);
    QStringList numbered;
    if (!counts.numberedRunners.isEmpty())
        numbered.append(NumberRange(QStringLiteral("runners"), counts.numberedRunners));
    if (!counts.numberedTeams.isEmpty())
        numbered.append(NumberRange(QStringLiteral("relay teams"), counts.numberedTeams));
    if (!numbered.isEmpty())
        Print(
            QStringLiteral("Numbered without a bib: %1").arg(numbered.join(QStringLiteral(", "))));
    if (const QString matched = report.MatchSummary(); !matched.isEmpty())
        Print(matched);
    // The first arg() call takes the texts for %1 to %6 together, so their order must follow the
    // sentence. The skipped count is a number and fills %7 in a call of its own.
    Print(QStringLiteral("Imported %1 and %2 with %3 (%4) into %5; %6; %7 skipped")
              .arg(Counted(counts.sprintRunners, "sprint runner", "sprint runners"),
                   Counted(counts.teams, "relay team", "relay teams"),
                   Counted(counts.legRunners, "leg runner", "leg runners"),
                   Counted(counts.emptyPlaces, "empty leg place", "empty leg places"), location,
                   Counted(batch.Starts().size(), "start time", "start times"))
              .arg(report.Skipped()));
}

// Works in stages that each end the command on failure: arguments, file bytes, XML entries, event,
// batch, store. A wrong command line or an unreadable file ends with kExitUsage; bad content or a
// failed import or store ends with kExitFailed.
int ImportIof(const QStringList& words) {
    const QString usage = QStringLiteral("import-iof EVENT FILE.xml");
    Arguments args;
    QString error;
    // EVENT and FILE.xml are both required; the code below indexes positional 0 and 1 without
    // checking the size again.
    if (!ParseArguments(words, {}, {}, 2, 2, &args, &error))
        return UsageFail(usage, error);
    const QString& path = args.positional[1];
    QByteArray bytes;
    if (!ReadInputFile(path, kIofImportFile, &bytes, &error))
        return Fail(kExitUsage, error);
    IofEntryReader reader;
    // The XML is parsed before the event is opened for writing, so a malformed file ends the
    // command without the event being opened at all.
    if (reader.Read(bytes) != IofRead::kOk)
        return Fail(kExitFailed, QStringLiteral("%1:%2").arg(path, reader.Error()));
    // Drops the raw XML before the event's data is loaded, so that a large file is not held beside
    // it. The entries are used further down and so must not refer to this buffer.
    bytes.clear();
    auto store = OpenEventOrFail(args.positional[0], EventAccess::Write);
    if (!store)
        return OpenEventExitCode(args.positional[0]);
    ImportBatch batch;
    // The batch needs the event's runners and teams before the import runs: entries are matched
    // against them, and new numbers follow the highest one in use.
    if (!batch.ReadEvent(*store, &error))
        return Fail(kExitFailed, error);
    // The import is handed pointers to the batch and the report, so both are declared before it
    // and outlive it.
    ImportReport report(path);
    IofImport import(path, reader.Entries(), &batch, &report);
    // The order of the two calls matters: Store runs only when Run has accepted the whole file, so
    // an error in the last entry still leaves the event as it was.
    if (!import.Run(&error) || !batch.Store(*store, &error))
        return Fail(kExitFailed, error);
    PrintReport(report, import.Counts(), batch, store->Location());
    return kExitOk;
}

} // namespace

// The usage text here is what help prints, while ImportIof has its own copy for usage errors;
// change both together. The details go to Print as they stand, so their line breaks are set by
// hand.
QList<Command> IofImportCommands() {
    return {
        {QStringLiteral("import-iof"), QStringLiteral("import-iof EVENT FILE.xml"),
         QStringLiteral("add runners and relay teams from an IOF XML 3.0 entry or start list"),
         QStringLiteral(
             "Reads an EntryList (PersonEntry, TeamEntry) or a StartList (PersonStart,\n"
             "TeamStart) of the IOF XML 3.0 data standard. Each runner brings its name (Family\n"
             "and Given, kept as they are; the name shown is family name first in Japanese,\n"
             "Chinese or Korean script, else given names first), club (Organisation), country\n"
             "(Nationality, else the club's country; the country code where given), sex, card\n"
             "(the first ControlCard), its Person/Id and entry id (PersonEntry/Id, EntryId)\n"
             "and, in a start list, its start time (StartTime; an offset converts it to this\n"
             "computer's local time). age is the age reached in the event's year: that year\n"
             "(Event/StartTime, else the current year) minus the year of BirthDate.\n"
             "Numbers: a BibNumber that is a whole number is the runner's (or the team's)\n"
             "number; runners and teams without one are numbered after the highest number of\n"
             "the event and of the file. A team member whose bib is the team's bib is\n"
             "numbered as one without a bib.\n"
             "Runners and teams already in the event are updated, never added again: a runner\n"
             "is found by its Person/Id, else its entry id, else its bib; a relay team by its\n"
             "entry id, else its bib; a member of a team found so, by its leg place. An update\n"
             "sets what the file gives and keeps what it leaves out; each update is one line\n"
             "(updated FILE:LINE: ...). A matched runner keeps its number.\n"
             "Relay teams: a member's leg is its Leg, else the leg after the previous\n"
             "member's; a team has as many legs as its class declares (Class/Leg) or as its\n"
             "highest member's leg, whichever is more; a member without a Person and a bib of\n"
             "its own is an empty leg place.\n"
             "Said in one line each: what is skipped (starts of later races, the classes, a\n"
             "start place without a Person or bib, a second runner on one leg, a team without\n"
             "any known leg) and warnings (a card that another runner holds, a team of more\n"
             "legs than the relay desk registers).\n"
             "A file that is not IOF XML 3.0 (not XML, another root, no iofVersion=\"3.0\")\n"
             "is refused in one line. A file with an error (not well formed, a value that\n"
             "cannot be read, a number twice in the file, a card that is not a whole number)\n"
             "imports nothing: FILE:LINE: reason, exit code 1."),
         ImportIof},
    };
}

} // namespace kavro::tool
