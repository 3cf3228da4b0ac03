// demo: a complete demo event to try the programs with.

#include "ToolSupport.h"
#include "cards/CardDemo.h"
#include "clsEntryData.h"
#include "entries/EntryListIndex.h"
#include "events/DemoData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kavro::tool {

namespace {

// An event beside PATH: "relay.kavro" with "-errors" gives "relay-errors.kavro".
QString SiblingEventPath(const QFileInfo& event, const QString& tail) {
    // The last dot decides: "relay.day1.kavro" with "-foot" gives "relay.day1-foot.kavro". A name
    // without a suffix gets no trailing dot, so "relay" gives "relay-foot".
    const QString suffix = event.suffix().isEmpty() ? QString() : u'.' + event.suffix();
    return QDir::cleanPath(event.dir().filePath(event.completeBaseName() + tail + suffix));
}

// Creates the file and writes it whole. NewOnly makes the open fail when the path exists, so a
// file that appears after Demo has looked for it is still not overwritten.
bool WriteFile(const QString& path, const QByteArray& content, QString* error) {
    QFile file(path);
    // Every byte on its way to the disk, or the file removed again.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        file.write(content) != content.size() || !file.flush()) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        // Only a file this call opened is removed. When the open itself failed, the path may hold
        // somebody else's file, which must stay. The message is built first, while errorString
        // still tells of the failed write.
        if (file.isOpen())
            file.remove();
        return false;
    }
    return true;
}

// Takes a file path or a server URL as path, since both kinds of demo come through here. False
// with the reason in error as soon as one step fails.
bool CreateDemoEvent(const QString& path, const QString& name, const DemoEvent& demo,
                     const QByteArray& entryFile, QString* error) {
    auto store = client::CreateEventStore(path, name, demo.code, error);
    if (!store)
        return false;
    // Both flag lists go into a single Commit, so they are stored by the same call.
    const QList<client::StoreChange> flagLists = {
        client::change::FlagFields{'A', demo.flagFieldsA},
        client::change::FlagFields{'B', demo.flagFieldsB}};
    // The && chain fixes the order: teams and runners, then flag fields, then the list, each only
    // after the step before it succeeded. The keys are worked out here so that a later send can
    // look its entries up without reading the list; without memory for them the list is attached
    // with none.
    return store->Import(demo.teams, demo.runners, error) &&
           store->Commit(flagLists, QStringLiteral("kavro-event"), QDateTime::currentDateTimeUtc(),
                         error) &&
           store->AttachFile(clsEntryData::kDataClassName, clsEntryData::kEntryFileName, entryFile,
                             EntryListKeys(entryFile), error);
}

void PrintRelayDemo(const QString& event, const DemoEvent& demo) {
    // A runner with a team number above 0 counts as a leg runner, and the others are reported as
    // sprint runners. The range 1001-1200 in the message is fixed text and has to follow the demo
    // data.
    int relayRunners = 0;
    for (const client::RunnerRow& runner : demo.runners)
        relayRunners += runner.teamNumber > 0 ? 1 : 0;
    Print(QStringLiteral("Created the demo event %1:").arg(event));
    Print(QStringLiteral("  %1 relay teams with %2 leg runners, %3 sprint runners (1001-1200),")
              .arg(demo.teams.size())
              .arg(relayRunners)
              .arg(demo.runners.size() - relayRunners));
    Print(QStringLiteral("  Entry.dat with %1 entries attached under ENTRY.").arg(demo.entryCount));
}

// On a server the demo fills the one database it is given; the other demo
// events need databases of their own.
int DemoOnServer(const QString& url) {
    QString error;
    const DemoEvent demo = BuildDemoEvent();
    if (!CreateDemoEvent(url, demo.name, demo, demo.entryFile, &error))
        return Fail(kExitFailed, error);
    PrintRelayDemo(url, demo);
    Print(QStringLiteral("The card reader's demo events need two more empty databases:"));
    Print(QStringLiteral("  kavro-event demo-cardpair FOOT_URL SCORE_URL"));
    return kExitOk;
}

int Demo(const QStringList& words) {
    const QString usage = QStringLiteral("demo EVENT");
    Arguments args;
    QString error;
    if (!ParseArguments(words, {}, {}, 1, 1, &args, &error))
        return UsageFail(usage, error);
    // Comes before anything is created or treated as a path; the refusal brings its own exit code.
    if (const std::optional<int> refused = RefusedEventUrl(args.positional[0]))
        return *refused;
    // A server URL has to leave here, because the code below derives neighbouring file names from
    // the argument.
    if (NamesServer(args.positional[0]))
        return DemoOnServer(args.positional[0]);
    const QFileInfo event(args.positional[0]);
    const QString errorEvent = SiblingEventPath(event, QStringLiteral("-errors"));
    const QString footEvent = SiblingEventPath(event, QStringLiteral("-foot"));
    const QString scoreEvent = SiblingEventPath(event, QStringLiteral("-score"));
    // The two list names do not depend on the event's name, so a second demo in the same directory
    // stops at the check below even under another event name.
    const QString entryFile = QDir::cleanPath(event.dir().filePath(QStringLiteral("Entry.dat")));
    const QString errorFile =
        QDir::cleanPath(event.dir().filePath(QStringLiteral("Entry-errors.dat")));
    // All six targets are looked at before the first is written, so a name already taken leaves
    // the directory untouched.
    for (const QString& path :
         {event.filePath(), errorEvent, entryFile, errorFile, footEvent, scoreEvent}) {
        if (QFileInfo::exists(path))
            return Fail(kExitFailed, QStringLiteral("%1 already exists; the demo writes only new "
                                                    "files")
                                         .arg(path));
    }
    // Built once for both relay events, which therefore share teams, runners and flag fields and
    // differ only in name and entry list.
    const DemoEvent demo = BuildDemoEvent();
    if (!CreateDemoEvent(event.filePath(), demo.name, demo, demo.entryFile, &error) ||
        !CreateDemoEvent(errorEvent, demo.name + QStringLiteral(" - entry errors"), demo,
                         demo.errorEntryFile, &error) ||
        !WriteFile(entryFile, demo.entryFile, &error) ||
        !WriteFile(errorFile, demo.errorEntryFile, &error) ||
        !CreateCardpairDemo(footEvent, scoreEvent, false, &error))
        return Fail(kExitFailed, error);
    PrintRelayDemo(event.filePath(), demo);
    Print(QStringLiteral("Created %1: the same event with an entry list holding errors.")
              .arg(errorEvent));
    Print(QStringLiteral("Wrote the two entry lists beside them: %1 and %2.")
              .arg(entryFile, errorFile));
    // The flag must match the one given to CreateCardpairDemo above.
    PrintCardpairDemo(footEvent, scoreEvent, false);
    return kExitOk;
}

} // namespace

// The help text repeats figures of the demo data, such as 64 teams and 500 entries, and has to
// change with them.
QList<Command> DemoCommands() {
    return {
        {QStringLiteral("demo"), QStringLiteral("demo EVENT"),
         QStringLiteral("create a demo event to try the programs with"),
         QStringLiteral(
             "Creates EVENT with 64 relay teams of 3 or 4 legs (runner numbers team*10+leg;\n"
             "leg 3 of teams 7, 23 and 45 has no runner), 200 sprint runners 1001-1200, the\n"
             "flag fields FRESHMEN_TEAM, WOMEN_TEAM (A) and OVER_AGE_TEAM (B), and an Entry.dat\n"
             "of 500 entries under ENTRY (Japanese and English names, clubs, school years 1-6,\n"
             "sexes, card numbers, options Class, T-shirt and Lunch).\n"
             "Beside it: EVENT's name + \"-errors\" (the same event whose Entry.dat holds\n"
             "deliberate errors: entry numbers 5 and 12 twice, 0, \"abc\" and an empty one),\n"
             "and copies of both lists as Entry.dat and Entry-errors.dat.\n"
             "Also beside it: EVENT's name + \"-foot\" and + \"-score\", the Foot-O and Score-O\n"
             "events of the twin card reader (as demo-cardpair makes them).\n"
             "Nothing is written over an existing file.\n"
             "EVENT may also be the URL of an empty server database: the demo event goes into\n"
             "it alone; the card reader's events need two more (demo-cardpair FOOT SCORE)."),
         Demo},
    };
}

} // namespace kavro::tool
