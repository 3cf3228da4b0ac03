// Commands on a whole event: create, attach, info, records, use.

#include "InputFile.h"
#include "ToolSupport.h"
#include "clsEntryData.h"
#include "entries/EntryListIndex.h"
#include "events/RecordFollower.h"
#include "settings/ClientSettings.h"
#include "store/EventLocation.h"
#include "text/LineData.h"

#include <QFileInfo>

namespace kavro::tool {

namespace {

// Checks the words first and the event's location second, and creates the store only when both
// hold. A bad command line or location ends with the usage code, a failed creation with the
// failure code.
int Create(const QStringList& words) {
    const QString usage = QStringLiteral("create EVENT --name NAME [--code CODE]");
    Arguments args;
    QString error;
    if (!ParseArguments(words, {QStringLiteral("name"), QStringLiteral("code")}, {}, 1, 1, &args,
                        &error))
        return UsageFail(usage, error);
    // Trimming is only for this test, so a name of blanks is refused; an accepted name is stored
    // exactly as typed.
    if (args.Value(QStringLiteral("name")).trimmed().isEmpty())
        return UsageFail(usage, QStringLiteral("the event needs a name (--name)"));
    const QString path = args.positional[0];
    // The parsed location serves to refuse a bad path or URL early and to derive the default code.
    // The store itself is created from the path as typed.
    const auto location = client::EventLocation::Parse(path, &error);
    if (!location) // no event, or a server URL that is refused
        return Fail(kExitUsage, error);
    // A missing --code and an empty one are treated alike: both take the default from the
    // location.
    QString code = args.Value(QStringLiteral("code"));
    if (code.isEmpty())
        code = location->DefaultCode();
    if (!client::CreateEventStore(path, args.Value(QStringLiteral("name")), code, &error))
        return Fail(kExitFailed, error);
    Print(QStringLiteral("Created the event \"%1\" (%2) in %3")
              .arg(args.Value(QStringLiteral("name")), code, path));
    return kExitOk;
}

// The programs look extra data classes up exactly (the relay desk reads
// ENTRY). A class that differs only in letter case from one they read, or
// from one the event holds already, would be stored and then never read.
QString ClassCaseRefusal(const QString& className, const QStringList& classesInEvent) {
    // The entry list's class is always in the list, so a misspelt variant of it is refused even in
    // an event without files.
    QStringList known{clsEntryData::kDataClassName};
    known += classesInEvent;
    for (const QString& other : known) {
        // An exact match is skipped, but the search goes on: if the list holds another spelling
        // besides the exact one, the class is still refused. With "Results" in the event,
        // "RESULTS" is refused and "Results" passes.
        if (other != className && other.compare(className, Qt::CaseInsensitive) == 0)
            return QStringLiteral("the class \"%1\" differs from \"%2\" only in letter case; "
                                  "classes are matched exactly, so give it as \"%2\"")
                .arg(className, other);
    }
    return QString();
}

// Gives one name per stored file, so a class with several files appears several times, which does
// not matter to ClassCaseRefusal. An empty list can mean no files or a failed read; the caller
// tells them apart by the error text, which therefore has to be empty before the call.
QStringList ClassesInEvent(client::EventStore& store, QString* error) {
    client::StoreCounts counts;
    if (!store.ReadCounts(&counts, error))
        return {};
    QStringList classes;
    for (const client::StoredFile& file : counts.files)
        classes.append(file.className);
    return classes;
}

// Goes from cheap checks to costly ones: the words, the class name, the input file, then the event
// itself and what it holds. The store is changed only by AttachFile near the end, so every refusal
// before it leaves the event's files as they were.
int Attach(const QStringList& words) {
    const QString usage = QStringLiteral("attach EVENT CLASS FILE [--as NAME]");
    Arguments args;
    QString error;
    // The bounds 3, 3 ask for exactly three words; the indexes 0 to 2 below are used without
    // another check.
    if (!ParseArguments(words, {QStringLiteral("as")}, {}, 3, 3, &args, &error))
        return UsageFail(usage, error);
    const QString className = args.positional[1];
    const QString source = args.positional[2];
    if (className.isEmpty())
        return UsageFail(usage, QStringLiteral("the class must not be empty"));
    // A first check against the entry list's class alone needs no open event. It also has to come
    // before the file is read, since the kind of input file is chosen by an exact comparison of
    // the class.
    if (const QString refusal = ClassCaseRefusal(className, {}); !refusal.isEmpty())
        return Fail(kExitUsage, refusal);
    // Has() keeps an empty --as apart from a missing one: the empty name is refused below instead
    // of being replaced by the source's name. A source ending in a slash has no file name either
    // and is refused in the same way.
    const QString fileName = args.Has(QStringLiteral("as")) ? args.Value(QStringLiteral("as"))
                                                            : QFileInfo(source).fileName();
    if (fileName.isEmpty())
        return UsageFail(usage, QStringLiteral("the stored file name must not be empty"));
    const InputFileKind& kind =
        className == clsEntryData::kDataClassName ? kEntryListFile : kAttachedFile;
    QByteArray content;
    // Read before the event is opened for writing, so a missing or unsuitable file ends the
    // command without touching the event.
    if (!ReadInputFile(source, kind, &content, &error))
        return Fail(kExitUsage, error);
    // A null store means the opening failed; the exit code is then worked out from the same event
    // word.
    auto store = OpenEventOrFail(args.positional[0], EventAccess::Write);
    if (!store)
        return OpenEventExitCode(args.positional[0]);
    // Now that the event is open, the class is compared with those already stored in it. The error
    // text is tested rather than the list, because an event without files gives an empty list too.
    const QStringList classes = ClassesInEvent(*store, &error);
    if (!error.isEmpty())
        return Fail(kExitFailed, error);
    if (const QString refusal = ClassCaseRefusal(className, classes); !refusal.isEmpty())
        return Fail(kExitUsage, refusal);
    // What the desks cannot load never replaces the list they work with.
    const AttachCheck check = CheckFileToAttach(className, fileName, content);
    // A refusal is stronger than errors in the list: it stops the command here, while a file with
    // entry errors goes on and is stored.
    if (!check.refusal.isEmpty())
        return Fail(kExitFailed, QStringLiteral("%1 is not attached: %2 (\"kavro-event "
                                                "check-entry\" shows what the desk loads)")
                                     .arg(source, check.refusal));
    if (!store->AttachFile(className, fileName, content, check.keys, &error))
        return Fail(kExitFailed, error);
    Print(QStringLiteral("Attached %1 as %2 under %3 (%4 bytes)")
              .arg(source, fileName, className)
              .arg(content.size()));
    // The file is already attached at this point, so the note goes through PrintError and the exit
    // code stays that of success.
    if (check.entryErrors > 0)
        PrintError(QStringLiteral("kavro-event: note: the entry list has %1 error(s); "
                                  "\"kavro-event check-entry\" lists them")
                       .arg(check.entryErrors));
    return kExitOk;
}

// Prints the header and the counts first and checks the whole store last, so an event with a
// problem still shows its figures before the command fails.
int Info(const QStringList& words) {
    const QString usage = QStringLiteral("info EVENT");
    Arguments args;
    QString error;
    if (!ParseArguments(words, {}, {}, 1, 1, &args, &error))
        return UsageFail(usage, error);
    auto store = OpenEventOrFail(args.positional[0], EventAccess::Read);
    if (!store)
        return OpenEventExitCode(args.positional[0]);
    client::EventHeader header;
    client::StoreCounts counts;
    // The counts are read only if the header could be, so the error text belongs to the first read
    // that failed.
    if (!store->ReadHeader(&header, &error) || !store->ReadCounts(&counts, &error)) {
        // What cannot be read may be damage: the check says where.
        QString problem, ignored;
        // The check gets its own error variable so that the original reason survives. A problem it
        // finds is reported instead; if it cannot run or finds nothing, the reason of the failed
        // read is printed.
        if (store->CheckWhole(&problem, &ignored) && !problem.isEmpty())
            return Fail(kExitFailed, problem);
        return Fail(kExitFailed, error);
    }
    Print(QStringLiteral("Event:          %1").arg(header.name));
    Print(QStringLiteral("Code:           %1").arg(header.code));
    // Both values go into one arg() call, which fills the places in a single pass, so a percent
    // sign in the location is not taken for a place.
    Print(QStringLiteral("%1%2").arg(NamesServer(store->Location())
                                         ? QStringLiteral("Database:       ")
                                         : QStringLiteral("File:           "),
                                     store->Location()));
    Print(QStringLiteral("Schema version: %1").arg(header.schemaVersion));
    // Sprint runners are not counted separately but are what remains: 432 runners with 232 in
    // teams leave 200.
    Print(QStringLiteral("Runners:        %1 (%2 in relay teams, %3 sprint)")
              .arg(counts.runners)
              .arg(counts.relayRunners)
              .arg(counts.runners - counts.relayRunners));
    Print(QStringLiteral("Relay teams:    %1 (%2 without a runner)")
              .arg(counts.teams)
              .arg(counts.emptyPlaces == 1 ? QStringLiteral("1 place")
                                           : QStringLiteral("%1 places").arg(counts.emptyPlaces)));
    Print(QStringLiteral("Change records: %1").arg(counts.records));
    Print(QStringLiteral("Log lines:      %1").arg(counts.logLines));
    Print(QStringLiteral("Files:          %1").arg(counts.files.size()));
    for (const client::StoredFile& file : counts.files)
        Print(QStringLiteral("  %1 / %2 (%3 bytes)")
                  .arg(file.className, file.fileName)
                  .arg(file.size));
    // Two outcomes are kept apart: false means that the check itself could not be done, while true
    // with a text in problem means that it found something. Only true with an empty text reaches
    // the last line.
    QString problem;
    if (!store->CheckWhole(&problem, &error))
        return Fail(kExitFailed, error);
    if (!problem.isEmpty())
        return Fail(kExitFailed, problem);
    Print(QStringLiteral("Check:          whole"));
    return kExitOk;
}

// Lists once, or hands over to FollowRecords, which is given the event's name and not a store.
// That branch therefore comes before the event is opened here.
int Records(const QStringList& words) {
    const QString usage =
        QStringLiteral("records EVENT [--class CLASS] [--after SEQUENCE] [--follow]");
    Arguments args;
    QString error;
    if (!ParseArguments(words, {QStringLiteral("class"), QStringLiteral("after")},
                        {QStringLiteral("follow")}, 1, 1, &args, &error))
        return UsageFail(usage, error);
    qint64 after = 0;
    if (args.Has(QStringLiteral("after"))) {
        bool ok = false;
        // The conversion fails for an empty value, for letters and for a number beyond 64 bits,
        // and the test below refuses negative ones as well. Without --after the start is 0.
        after = args.Value(QStringLiteral("after")).toLongLong(&ok);
        if (!ok || after < 0)
            return UsageFail(usage, QStringLiteral("--after needs a sequence number (0 or more)"));
    }
    const QString className = args.Value(QStringLiteral("class"));
    if (args.Has(QStringLiteral("follow")))
        return FollowRecords(args.positional[0], className, after);
    auto store = OpenEventOrFail(args.positional[0], EventAccess::Read);
    if (!store)
        return OpenEventExitCode(args.positional[0]);
    // Takes the sequence number by pointer; a single listing has no use for it afterwards.
    if (!PrintRecordsAfter(*store, className, &after, &error))
        return Fail(kExitFailed, error);
    return kExitOk;
}

// Opens the event before saving it as a default, so an identity is never pointed at an event that
// cannot be opened at that moment.
int Use(const QStringList& words) {
    const QString usage = QStringLiteral("use EVENT --identity NAME");
    Arguments args;
    QString error;
    if (!ParseArguments(words, {QStringLiteral("identity")}, {}, 1, 1, &args, &error))
        return UsageFail(usage, error);
    // The trimmed form is also the one stored, so blanks around the name cannot create a second
    // identity.
    const QString identity = args.Value(QStringLiteral("identity")).trimmed();
    if (identity.isEmpty())
        return UsageFail(usage, QStringLiteral("the client identity is missing (--identity)"));
    auto store = OpenEventOrFail(args.positional[0], EventAccess::Read);
    if (!store)
        return OpenEventExitCode(args.positional[0]);
    // Saves the location reported by the store, not the word typed. It is copied here because the
    // store is gone after the next line, which closes the event before the settings are written.
    const QString location = store->Location();
    store.reset();
    if (!client::ClientSettings::SetValue(identity, QStringLiteral("Event"), location, &error))
        return Fail(kExitFailed, error);
    Print(QStringLiteral("The client identity %1 now connects to %2 (set in %3)")
              .arg(identity, location, client::ClientSettings::FilePath()));
    return kExitOk;
}

} // namespace

// Ties each command word to its function, with the usage line, a summary and a longer help text,
// which is empty for info. The usage lines appear again inside the functions for their error
// messages, so a changed option has to be edited in both places.
QList<Command> EventCommands() {
    return {
        {QStringLiteral("create"), QStringLiteral("create EVENT --name NAME [--code CODE]"),
         QStringLiteral("create a new, empty event"),
         QStringLiteral("EVENT is a file that must not exist yet, or the URL of an existing, "
                        "empty database on a\nPostgreSQL server: postgresql://[USER@]HOST[:PORT]/"
                        "DATABASE (the password comes from\nPGPASSWORD or ~/.pgpass, never from "
                        "the URL). The event code defaults to the file or\ndatabase name in "
                        "capitals."),
         Create},
        {QStringLiteral("attach"), QStringLiteral("attach EVENT CLASS FILE [--as NAME]"),
         QStringLiteral("store a file in the event under a data class"),
         QStringLiteral("The file is stored under its own name, or NAME; a file of the same class "
                        "and name is replaced.\nThe entry list of the relay desk is \"Entry.dat\" "
                        "under ENTRY:\n  kavro-event attach relay.kavro ENTRY my-entries.txt --as "
                        "Entry.dat\nConnected programs reload the event when its files change.\n"
                        "Classes are matched exactly: a class that differs only in letter case "
                        "from ENTRY or\nfrom a class in the event is refused. FILE is a regular "
                        "file of at most 256 MiB."),
         Attach},
        {QStringLiteral("info"), QStringLiteral("info EVENT"),
         QStringLiteral("show the event's name, code and counts"), QString(), Info},
        {QStringLiteral("records"),
         QStringLiteral("records EVENT [--class CLASS] [--after SEQUENCE] [--follow]"),
         QStringLiteral("list the change records in stored order"),
         QStringLiteral("One line per record: the class, a tab, then the record as the programs "
                        "receive it:\nsequence,terminal,time,COMMAND,word1,word2,...\n"
                        "With --follow it keeps running and prints each new record as it "
                        "arrives, until it is\ninterrupted (Ctrl+C); while the event cannot be "
                        "reached it says so and tries again."),
         Records},
        {QStringLiteral("use"), QStringLiteral("use EVENT --identity NAME"),
         QStringLiteral("make EVENT the default event of a client identity"),
         QStringLiteral("A program connecting without a named event opens the event set for its "
                        "identity\n(RelayEntry for the relay desk, CardpairFoot and CardpairScore "
                        "for the card station),\nelse the event named by the environment variable "
                        "KAVRO_EVENT.\nThe setting is kept per user in "
                        "$XDG_CONFIG_HOME/Kavro2/KavroClient.ini; only its Event= line of\nthe "
                        "identity changes. A file that is not UTF-8 text of [GROUP], KEY=VALUE, "
                        "blank and\ncomment lines is left untouched, and the command fails."),
         Use},
    };
}

} // namespace kavro::tool
