// Commands on the relay desk's entry data: check-entry, entry-use, send. They
// run the desk's own entry store (relay_desk), connected through the client
// library like a desk.

#include "ToolSupport.h"

#include "ChangesData.h"
#include "ClientLibrary.h"
#include "ClientSystem.h"
#include "DataSystem.h"
#include "EntryReport.h"
#include "EventSystem.h"
#include "InputFile.h"
#include "LineData.h"
#include "RelayTeam.h"
#include "RelayTeams.h"
#include "TextDecoding.h"
#include "clsEntryData.h"
#include "clsEntrySystem.h"

#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace kavro::tool {

namespace {

// The client identity of the relay order desk.
const QString kDeskIdentity = QStringLiteral("RelayEntry");
// One budget for connecting and loading together, not for each step.
constexpr int kConnectTimeoutMs = 60000;

// The position of a word is the list type handed to UseTable and the index into kTableHeadings, so
// the two lists must keep the same order.
const QStringList kTableOptions{QStringLiteral("no"), QStringLiteral("one"),
                                QStringLiteral("over")};
const QStringList kTableHeadings{QStringLiteral("No use"), QStringLiteral("One use"),
                                 QStringLiteral("Over use")};

// The text is passed as an argument, not as the format, so a percent sign in a message prints as
// it is.
void PrintError(const QString& line) {
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

// A desk's client system and root object, connected to an event and loaded
// as the desk is after connecting: the entry list read and every stored
// entry record applied.
struct DeskSession {
    // Declared before root so that it is destroyed after it: root is initialised with a raw
    // pointer to this client.
    std::unique_ptr<ClientSystem> client;
    std::unique_ptr<clsEntrySystem> root;

    // Valid only once ConnectLikeADesk has created root.
    clsEntryData& Store() const { return *root->EntryDataObject(); }
};

// Runs the asynchronous connection to its end inside a local event loop, so callers can use the
// session as plain sequential code. It returns true only after the entry store has reported
// Refreshed; on false, error holds the reason and the session should not be used.
bool ConnectLikeADesk(const QString& event, DeskSession* session, QString* error) {
    session->client = Client().NewClientSystem();
    ClientSystem* client = session->client.get();
    client->Init(nullptr, kDeskIdentity, true);
    session->root = std::make_unique<clsEntrySystem>();
    session->root->Init(client, nullptr);
    clsEntryData& store = session->Store();
    // A command has no window to show; the errors are taken from DataErrorList instead.
    store.SetShowDataErrorWindow(false);

    // The loop is the context object of every connection, so these handlers are disconnected when
    // it goes out of scope and cannot touch it after the function returns. The outcome has to
    // arrive while exec() runs, because exit() has no effect before that.
    QEventLoop loop;
    QObject::connect(client, &ClientSystem::Initialized, &loop,
                     [client, event] { client->Connect(event, 0); });
    QObject::connect(client, &ClientSystem::ConnectFailed, &loop, [&loop] { loop.exit(1); });
    QObject::connect(client, &ClientSystem::Disconnected, &loop, [&loop] { loop.exit(1); });
    // Success hangs on the store and not on the connection, since the tables are usable only after
    // the entry data has been loaded.
    QObject::connect(&store, &clsEntryData::Refreshed, &loop, [&loop] { loop.exit(0); });
    QTimer::singleShot(kConnectTimeoutMs, &loop, [&loop] { loop.exit(2); });
    // The exit code carries the outcome: 0 for loaded, 1 for a failed or lost connection, 2 for
    // the timeout.
    switch (loop.exec()) {
    case 0:
        break;
    case 2:
        *error = QStringLiteral("the event %1 did not finish loading in time").arg(event);
        return false;
    default:
        *error = client->LastMessage().isEmpty()
                     ? QStringLiteral("the event %1 cannot be opened").arg(event)
                     : client->LastMessage();
        return false;
    }
    // Errors in the entry list do not fail the connection. The note goes to standard error, apart
    // from the result of the command.
    if (!store.DataErrorList().isEmpty())
        PrintError(QStringLiteral("kavro-event: note: the entry list has %1 error(s); "
                                  "\"kavro-event check-entry\" lists them")
                       .arg(store.DataErrorList().size()));
    return true;
}

// Works on a file alone, with a store that is connected to no client. A file that cannot be read
// or decoded ends with kExitUsage, while a file that loads with data errors ends with kExitFailed
// after everything has been printed.
int CheckEntry(const QStringList& words) {
    const QString usage = QStringLiteral("check-entry FILE");
    Arguments args;
    QString error;
    if (!ParseArguments(words, {}, {}, 1, 1, &args, &error))
        return UsageFail(usage, error);
    const QString path = args.positional[0];
    QByteArray content;
    if (!ReadInputFile(path, kEntryListFile, &content, &error))
        return Fail(kExitUsage, error);
    QStringList lines;
    if (!client::DecodeFileLines(content, &lines, &error))
        return Fail(kExitUsage, QStringLiteral("%1 cannot be read: %2").arg(path, error));
    // The decoded lines are all that is needed from here on, so the raw bytes are released before
    // the entries are built.
    content.clear();

    clsEntryData store;
    store.SetShowDataErrorWindow(false);
    store.ReloadEntryList(lines);
    // Entries that did load are printed even when others have errors; the messages follow after
    // the last entry.
    for (const EntryItemPtr& entry : store.EntryTable())
        Print(EntryListLine(*entry, store.OptionFieldNameList()));
    for (const QString& message : store.DataErrorList())
        Print(message);
    return store.DataErrorList().isEmpty() ? kExitOk : kExitFailed;
}

int EntryUse(const QStringList& words) {
    const QString usage = QStringLiteral("entry-use EVENT [--table no|one|over]");
    Arguments args;
    QString error;
    if (!ParseArguments(words, {QStringLiteral("table")}, {}, 1, 1, &args, &error))
        return UsageFail(usage, error);
    // List types in printing order; without --table all three are shown.
    QList<int> tables{0, 1, 2};
    if (args.Has(QStringLiteral("table"))) {
        // The position of the word is the list type: "one" is found at 1, so only table 1 is
        // printed, under "One use". An unknown word gives -1. The match is case-sensitive.
        const int chosen =
            static_cast<int>(kTableOptions.indexOf(args.Value(QStringLiteral("table"))));
        if (chosen < 0)
            return UsageFail(usage, QStringLiteral("the table is no, one or over"));
        tables = {chosen};
    }
    // Checked before connecting, so that a bad path ends here with its own exit code instead of
    // going through the connection attempt.
    if (const std::optional<int> code = UnreadableEventFile(args.positional[0]))
        return *code;
    DeskSession session;
    if (!ConnectLikeADesk(args.positional[0], &session, &error))
        return Fail(kExitFailed, error);
    const DataSystem* runners = session.client->EventSystem()->DataSystem();
    bool first = true;
    for (const int listType : tables) {
        // Puts an empty line between tables, but none before the first or after the last.
        if (!first)
            Print(QString());
        first = false;
        const EntryItemList& table = UseTable(session.Store(), listType);
        Print(QStringLiteral("%1: %2").arg(kTableHeadings[listType]).arg(table.Count()));
        for (const EntryItemPtr& entry : table)
            Print(EntryUseCells(*entry, runners).join(QLatin1Char('\t')));
    }
    return kExitOk;
}

// Words each entry command takes: at least `min`, at most `max` (-1: no limit).
struct CommandShape {
    QString name;
    int min;
    int max;
};

// Matches the name exactly, letter case included, and returns null for an unknown command. The
// table is static, so the returned pointer stays valid after the call.
const CommandShape* FindCommand(const QString& name) {
    static const CommandShape shapes[] = {
        {clsEntryData::kRelayCommand, 2, -1},
        {clsEntryData::kIndividualCommand, 2, 2},
        {clsEntryData::kCancelCommand, 1, 1},
        {clsEntryData::kRemoveRelationCommand, 2, 2},
    };
    for (const CommandShape& shape : shapes)
        if (shape.name == name)
            return &shape;
    return nullptr;
}

// Why the command names an object the event or its entry list does not hold,
// or a relay order that does not give one entry per leg; "" when a desk
// could have sent it.
QString UnknownObjectRefusal(const DeskSession& session, const QString& command,
                             const QStringList& words) {
    EventSystem* event = session.client->EventSystem();
    // Both helpers return an empty string when the object exists, so their results can be passed
    // on directly as this function's answer.
    const auto noEntry = [&](const QString& id) {
        return session.Store().EntryItem(id)
                   ? QString()
                   : QStringLiteral("the entry \"%1\" is not in the event's entry list").arg(id);
    };
    const auto noRunner = [&](const QString& id) {
        return event->DataSystem()->Runner(id)
                   ? QString()
                   : QStringLiteral("the runner \"%1\" is not in the event (runner ids are "
                                    "RUNNER_ and the runner number)")
                         .arg(id);
    };
    if (command == clsEntryData::kCancelCommand)
        return noEntry(words[0]);
    // The individual and remove-relation commands share one word order, runner and then entry. If
    // both ids are unknown, only the runner is reported.
    if (command != clsEntryData::kRelayCommand) {
        const QString runner = noRunner(words[0]);
        return runner.isEmpty() ? noEntry(words[1]) : runner;
    }
    const RelayTeamPtr team = event->RelayTeams()->RelayTeam(words[0]);
    if (!team)
        return QStringLiteral("the relay team \"%1\" is not in the event (relay team ids are "
                              "RELAY_TEAM_ and the team number)")
            .arg(words[0]);
    // The first word is the team, so a team of three legs needs four words in all. The count is
    // checked before the ids, and a wrong count is reported even if an entry is unknown too.
    const qsizetype entries = words.size() - 1;
    if (entries != team->MemberCount())
        return QStringLiteral("the relay team %1 has %2 legs, so the command takes %2 entries, "
                              "one per leg, not %3")
            .arg(words[0])
            .arg(team->MemberCount())
            .arg(entries);
    // Starts at 1 to skip the team id and stops at the first unknown entry.
    for (qsizetype i = 1; i < words.size(); ++i) {
        if (const QString entry = noEntry(words[i]); !entry.isEmpty())
            return entry;
    }
    return QString();
}

// Goes from cheap checks to costly ones: the form of the words, then the event file, then the
// connection, then the ids against the loaded event. Nothing is added to the event until all of
// them have passed. The words are taken by position, without ParseArguments.
int Send(const QStringList& words) {
    const QString usage = QStringLiteral("send EVENT ENTRY COMMAND WORD...");
    // Four words are the least that any command needs: event, data class, command and one id, as
    // in "send EVENT ENTRY ENTRY_CANCEL ENTRY_12". Commands that need more are held to their shape
    // below.
    if (words.size() < 4)
        return UsageFail(usage, QStringLiteral("missing arguments"));
    const QString event = words[0];
    if (words[1] != clsEntryData::kDataClassName)
        return UsageFail(usage,
                         QStringLiteral("the data class is ENTRY (the desk sends no other)"));
    const CommandShape* shape = FindCommand(words[2]);
    if (!shape)
        return UsageFail(usage, QStringLiteral("the command is ENTRY_RELAY, ENTRY_INDIVIDUAL, "
                                               "ENTRY_CANCEL or ENTRY_REMOVE_RELATION"));
    // Drops event, data class and command name, so index 0 is the first id from here on.
    const QStringList commandWords = words.mid(3);
    // A negative maximum means no upper limit. ENTRY_CANCEL with two ids fails because 2 exceeds
    // its maximum of 1. The message can give the minimum for the other commands because their
    // minimum and maximum are equal.
    if (commandWords.size() < shape->min || (shape->max >= 0 && commandWords.size() > shape->max))
        return UsageFail(usage,
                         QStringLiteral("%1 takes %2 word(s)")
                             .arg(shape->name, shape->max < 0
                                                   ? QStringLiteral("%1 or more").arg(shape->min)
                                                   : QString::number(shape->min)));
    // An empty text means that the words are accepted. This needs no event, so it comes before the
    // connection.
    if (const QString refusal = client::CommandWordsRefusal(shape->name, commandWords);
        !refusal.isEmpty())
        return Fail(kExitFailed, refusal);
    if (const std::optional<int> code = UnreadableEventFile(event))
        return *code;
    QString error;
    DeskSession session;
    if (!ConnectLikeADesk(event, &session, &error))
        return Fail(kExitFailed, error);
    // Has to follow the connection, as the team, runner and entry ids can be looked up only in the
    // loaded event.
    if (const QString refusal = UnknownObjectRefusal(session, shape->name, commandWords);
        !refusal.isEmpty())
        return Fail(kExitFailed, QStringLiteral("%1 was not stored: %2").arg(shape->name, refusal));
    // Adding the command does not finish the job: success is reported only after CommitChanges has
    // returned true.
    session.Store().AddEntryCommand(shape->name, commandWords);
    ChangesData* changes = session.client->EventSystem()->ChangesData();
    if (!changes->CommitChanges()) {
        // A refused commit must not leave its record among the pending changes of this session.
        changes->DiscardChanges();
        return Fail(kExitFailed, session.client->LastMessage());
    }
    Print(QStringLiteral("Stored %1 %2 in %3").arg(shape->name, commandWords.join(u' '), event));
    return kExitOk;
}

} // namespace

// Each run function gets only the words after the command name. The ids and word counts described
// in the help for send are enforced by FindCommand's table and UnknownObjectRefusal, so they need
// to change together.
QList<Command> EntryCommands() {
    return {
        {QStringLiteral("check-entry"), QStringLiteral("check-entry FILE"),
         QStringLiteral("check an entry list file as the relay desk loads it"),
         QStringLiteral(
             "Prints every entry the desk would load, one tab-separated line each: entry\n"
             "number, object id, name 1, name 2, club 1, club 2, country 1, country 2, sex,\n"
             "age, card number, card memo, phone, memo, then heading=value for each option\n"
             "column; then every error message as the data error window lists it.\n"
             "Exit code 0 without errors, 1 with errors, 2 when the file cannot be read."),
         CheckEntry},
        {QStringLiteral("entry-use"), QStringLiteral("entry-use EVENT [--table no|one|over]"),
         QStringLiteral("list the entry use tables of an event as a desk sees them"),
         QStringLiteral(
             "Connects to the event like a relay desk, loads its entry list, applies its\n"
             "entry records and prints the chosen use table (all three by default), each\n"
             "under a heading with its count: entry number, name 1, club 1, assignment."),
         EntryUse},
        {QStringLiteral("send"), QStringLiteral("send EVENT ENTRY COMMAND WORD..."),
         QStringLiteral("store one entry command as a relay desk does"),
         QStringLiteral(
             "Commands and their words: ENTRY_RELAY TEAM_ID ENTRY_ID... (one entry id per\n"
             "leg), ENTRY_INDIVIDUAL RUNNER_ID ENTRY_ID, ENTRY_CANCEL ENTRY_ID,\n"
             "ENTRY_REMOVE_RELATION RUNNER_ID ENTRY_ID. The ids are object ids:\n"
             "RELAY_TEAM_n for relay team n, RUNNER_n for runner n, ENTRY_n for entry\n"
             "number n of the entry list (for example RELAY_TEAM_5 ENTRY_12 ENTRY_13).\n"
             "The record carries the terminal name of the client identity RelayEntry.\n"
             "What no desk sends is refused: ids that name nothing in the event or its\n"
             "entry list, a relay order without one entry per leg, and words that are\n"
             "empty, hold a comma, a line break or the word separator, or begin or end\n"
             "with a blank."),
         Send},
    };
}

} // namespace kavro::tool
