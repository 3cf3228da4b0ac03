// kavro-event export: the start list of an event as the export dialog of the
// programs writes it, as CSV or IOF XML, for scripts and other systems.

#include "CommonSettings.h"
#include "StartListExport.h"
#include "TextResources.h"
#include "ToolSupport.h"
#include "WholeFile.h"
#include "sync/EventMirror.h"

#include <cerrno>
#include <cstring>

namespace kavro::tool {

namespace {

// Shared by the error messages and the command table, so the two cannot differ.
const QString kUsage = QStringLiteral("export EVENT [--format csv|iof] [--output FILE]");

// The start list from the event's runners and relay teams, built as the
// programs build it from their mirror of the event.
bool ReadStartList(client::EventStore& store, StartList* list, QString* error) {
    // Default marks stand for a reader that has seen nothing yet, so the change set holds the
    // whole event. One Apply then fills the mirror, from which teams, runners and flag fields are
    // taken. Without a header the list gets an empty event name.
    client::ChangeSet all;
    if (!store.ReadChanges(client::StoreMarks(), &all, error))
        return false;
    client::EventMirror mirror;
    mirror.Apply(all);
    *list = StartList::Build(all.header ? all.header->name : QString(), mirror.AllTeams(),
                             mirror.AllRunners(), mirror.FlagFieldsA(), mirror.FlagFieldsB());
    return true;
}

// Adds the sprint runners and the leg places that have a runner. A team of four with one empty
// place counts three, although the export writes that place too.
int RunnerCount(const StartList& list) {
    int runners = static_cast<int>(list.sprintRunners.size());
    for (const StartListTeam& team : list.teams) {
        for (const StartListLeg& place : team.legs)
            runners += place.runner ? 1 : 0;
    }
    return runners;
}

// Builds the complete file content in memory before anything is written, so an event that cannot
// be read produces no partial output. Bad words end with a usage message before the event is
// touched.
int Export(const QStringList& words) {
    Arguments args;
    QString error;
    if (!ParseArguments(words, {QStringLiteral("format"), QStringLiteral("output")}, {}, 1, 1,
                        &args, &error))
        return UsageFail(kUsage, error);
    // Only a missing --format means CSV. An empty value is refused below as unknown, and so is
    // "CSV", since the comparison is exact.
    const QString format = args.Has(QStringLiteral("format")) ? args.Value(QStringLiteral("format"))
                                                              : QStringLiteral("csv");
    if (format != u"csv" && format != u"iof")
        return UsageFail(kUsage, QStringLiteral("unknown format \"%1\"").arg(format));
    // An empty name stands for standard output further down. An --output given with an empty value
    // must therefore be refused here, or a script with an unset variable would get the list on its
    // output instead of in a file.
    const QString output = args.Value(QStringLiteral("output"));
    if (args.Has(QStringLiteral("output")) && output.isEmpty())
        return UsageFail(kUsage, QStringLiteral("--output needs a file name"));
    const QString& event = args.positional[0];
    // Gives an exit code only when the event file cannot be read; an empty result lets the command
    // go on to open the event.
    if (const auto unreadable = UnreadableEventFile(event))
        return *unreadable;
    auto store = OpenEventOrFail(event, EventAccess::Read);
    if (!store)
        return OpenEventExitCode(event);
    // Headings and class names in the programs' language (settings and
    // language files beside the tool, as for the programs).
    LoadCommonSettings();
    // Both loads have to come before the list is built and formatted, because the texts are looked
    // up then.
    LoadTextResources();
    StartList list;
    if (!ReadStartList(*store, &list, &error))
        return Fail(kExitFailed, error);
    const QByteArray bytes = controls::StartListFileContent(
        list, format == u"iof" ? controls::ExportFormat::IofXml : controls::ExportFormat::Csv);
    // On standard output the bytes stand alone: the summary line is left out, so that a program
    // reading the pipe gets exactly the file content. The system's reason is taken from errno
    // directly after the failed write.
    if (output.isEmpty()) {
        if (!PrintBytes(bytes))
            return Fail(kExitFailed, QStringLiteral("the start list cannot be written to "
                                                    "standard output: %1")
                                         .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return kExitOk;
    }
    // The whole file or nothing: a full disk leaves the old file as it was.
    if (!WriteWholeFile(output, bytes, &error))
        return Fail(kExitFailed, error);
    // Counted only for the message, after the file is in place. The plural ending is dropped for
    // exactly one, so 1 and 4 give "1 relay team, 4 runners", while 0 gives "0 relay teams".
    const int runners = RunnerCount(list);
    Print(QStringLiteral("Wrote %1: %2 relay team%3, %4 runner%5.")
              .arg(output)
              .arg(list.teams.size())
              .arg(list.teams.size() == 1 ? QString() : QStringLiteral("s"))
              .arg(runners)
              .arg(runners == 1 ? QString() : QStringLiteral("s")));
    return kExitOk;
}

} // namespace

// One command covers both formats; the help text names the import command that reads each one
// back, so a change to the written columns or elements concerns that text as well.
QList<Command> ExportCommands() {
    return {
        {QStringLiteral("export"), kUsage,
         QStringLiteral("write the start list as the export dialog of the programs does"),
         QStringLiteral(
             "Writes the event's start list as the export dialog of the relay desk writes it:\n"
             "every relay team with one line or element per leg place, then every sprint\n"
             "runner, each runner (also one without a name) with its number, team and leg,\n"
             "name and its family and given names, club, country, sex, age (CSV), card and\n"
             "start time.\n"
             "  --format csv   (default) CSV in UTF-8 with the export's headings in the\n"
             "                 programs' language, read back by import-runners\n"
             "  --format iof   an IOF XML 3.0 StartList (BibNumber, Person/Id, EntryId,\n"
             "                 Nationality, sex, StartTime, ControlCard), read back by\n"
             "                 import-iof\n"
             "Without --output the list goes to standard output. --output FILE replaces FILE\n"
             "as a whole: it is written beside it and renamed over it, so a full disk leaves\n"
             "the old file as it was. The event is only read."),
         Export},
    };
}

} // namespace kavro::tool
