// Commands on the relay desk's entry data: check-entry, entry-use and
// missing-orders. They run the desk's own entry store (relay_desk); entry-use
// and missing-orders connect through the client library like a desk,
// read-only.

#include "ToolSupport.h"

#include "ClientLibrary.h"
#include "ClientSystem.h"
#include "DataSystem.h"
#include "EntryReport.h"
#include "EventSystem.h"
#include "InputFile.h"
#include "MissingOrders.h"
#include "Runner.h"
#include "clsEntryData.h"
#include "clsEntrySystem.h"
#include "impl/ClientSystemImpl.h"
#include "text/TextDecoding.h"

#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace kavro::tool {

namespace {

// The client identity of the relay order desk.
const QString kDeskIdentity = QStringLiteral("RelayEntry");
// One limit for connecting and loading together, as the timer runs until the store reports that it
// is refreshed.
constexpr int kConnectTimeoutMs = 60000;

// The position in this list is the list type given to UseTable and also the index into
// kTableHeadings, so the two lists must keep the same order: "over" is 2 and prints "Over use".
const QStringList kTableOptions{QStringLiteral("no"), QStringLiteral("one"),
                                QStringLiteral("over")};
const QStringList kTableHeadings{QStringLiteral("No use"), QStringLiteral("One use"),
                                 QStringLiteral("Over use")};

// A desk's client system and root object, connected to an event and loaded
// as the desk is after connecting: the entry list read and every stored
// entry record applied.
struct DeskSession {
    // Declared before `root` on purpose: members are destroyed in reverse order, so the root
    // object, which was given this client, goes first.
    std::unique_ptr<ClientSystem> client;
    std::unique_ptr<clsEntrySystem> root;

    // Follows `root` without a test, so it may be called only once ConnectLikeADesk has created
    // and initialised the root object. The store belongs to the root and must not be used after
    // the session ends.
    clsEntryData& Store() const { return *root->EntryDataObject(); }
};

// Turns the client's signals into one blocking call: a local event loop runs until a signal or the
// timer ends it with 0 (loaded), 1 (failed or disconnected) or 2 (timed out). On failure the
// session may be partly filled; the caller only has to let it go out of scope.
bool ConnectLikeADesk(const QString& event, DeskSession* session, QString* error) {
    session->client = Client().NewClientSystem();
    ClientSystem* client = session->client.get();
    // Only reading: the event is neither migrated nor written to, and the
    // identity's settings stay as they are.
    auto* library = dynamic_cast<client::ClientSystemImpl*>(client);
    // SetReadOnly is reached through the implementation class, not the interface. Any other
    // implementation is refused, as going on would open the event for writing.
    if (!library) {
        *error = QStringLiteral("the client library cannot open events read-only");
        return false;
    }
    // Set before Init and Connect, so that no step of the connection runs in the writing mode.
    library->SetReadOnly(true);
    client->Init(nullptr, kDeskIdentity, true);
    session->root = std::make_unique<clsEntrySystem>();
    session->root->Init(client, nullptr);
    clsEntryData& store = session->Store();
    // Errors in the entry list would otherwise be shown in a window, which a command line tool
    // must not wait on; they are read from DataErrorList instead.
    store.SetShowDataErrorWindow(false);

    QEventLoop loop;
    // Connecting waits for Initialized. Init has already been called, so this relies on the signal
    // arriving once the loop below runs. With the loop as context object, these connections end
    // when it is destroyed, and no handler can call it after this function returns.
    QObject::connect(client, &ClientSystem::Initialized, &loop,
                     [client, event] { client->Connect(event, 0); });
    QObject::connect(client, &ClientSystem::ConnectFailed, &loop, [&loop] { loop.exit(1); });
    QObject::connect(client, &ClientSystem::Disconnected, &loop, [&loop] { loop.exit(1); });
    // Success is the store's own signal, not the mere connection: stopping earlier could leave the
    // tables without their entries.
    QObject::connect(&store, &clsEntryData::Refreshed, &loop, [&loop] { loop.exit(0); });
    QTimer::singleShot(kConnectTimeoutMs, &loop, [&loop] { loop.exit(2); });
    switch (loop.exec()) {
    case 0:
        break;
    case 2:
        *error = QStringLiteral("the event %1 did not finish loading in time").arg(event);
        return false;
    // Reached for code 1. The client's last message is preferred because it can tell the cause;
    // the general text is used only when that is empty.
    default:
        *error = client->LastMessage().isEmpty()
                     ? QStringLiteral("the event %1 cannot be opened").arg(event)
                     : client->LastMessage();
        return false;
    }
    // Errors in the list do not fail the session. They are noted, and the caller still prints its
    // tables from what the store holds.
    if (!store.DataErrorList().isEmpty())
        PrintError(QStringLiteral("kavro-event: note: the entry list has %1 error(s); "
                                  "\"kavro-event check-entry\" lists them")
                       .arg(store.DataErrorList().size()));
    return true;
}

// Needs no event and no client: the file's lines go straight into a store of its own, whose
// entries and errors are then printed.
int CheckEntry(const QStringList& words) {
    const QString usage = QStringLiteral("check-entry FILE");
    Arguments args;
    QString error;
    if (!ParseArguments(words, {}, {}, 1, 1, &args, &error))
        return UsageFail(usage, error);
    const QString path = args.positional[0];
    QByteArray content;
    // A file that cannot be read or decoded ends with kExitUsage, which leaves kExitFailed to mean
    // that the list was read but has errors.
    if (!ReadInputFile(path, kEntryListFile, &content, &error))
        return Fail(kExitUsage, error);
    QStringList lines;
    if (!client::DecodeFileLines(content, &lines, &error))
        return Fail(kExitUsage, QStringLiteral("%1 cannot be read: %2").arg(path, error));
    // The raw bytes are no longer needed once decoded; dropping them here avoids holding a large
    // file twice while the store is filled.
    content.clear();

    clsEntryData store;
    store.SetShowDataErrorWindow(false);
    store.ReloadEntryList(lines);
    for (const EntryItemPtr& entry : store.EntryTable())
        Print(EntryListLine(*entry, store.OptionFieldNameList()));
    // Printed after the entries, so a list with errors still shows all that was loaded from it.
    for (const QString& message : store.DataErrorList())
        Print(message);
    return store.DataErrorList().isEmpty() ? kExitOk : kExitFailed;
}

// Without --table all three use tables are printed, in the order no, one, over; with it, only the
// chosen one.
int EntryUse(const QStringList& words) {
    const QString usage = QStringLiteral("entry-use EVENT [--table no|one|over]");
    Arguments args;
    QString error;
    if (!ParseArguments(words, {QStringLiteral("table")}, {}, 1, 1, &args, &error))
        return UsageFail(usage, error);
    QList<int> tables{0, 1, 2};
    if (args.Has(QStringLiteral("table"))) {
        // indexOf gives -1 for an unknown word, and the comparison is case-sensitive: "one"
        // becomes 1, while "One" is refused.
        const int chosen =
            static_cast<int>(kTableOptions.indexOf(args.Value(QStringLiteral("table"))));
        if (chosen < 0)
            return UsageFail(usage, QStringLiteral("the table is no, one or over"));
        tables = {chosen};
    }
    // Checked before connecting, so that an unreadable file is reported at once instead of through
    // the client's connection and its time limit.
    if (const std::optional<int> code = UnreadableEventFile(args.positional[0]))
        return *code;
    // Must live to the end of the function: `runners` and each `table` below refer to objects the
    // session owns.
    DeskSession session;
    if (!ConnectLikeADesk(args.positional[0], &session, &error))
        return Fail(kExitFailed, error);
    const DataSystem* runners = session.client->EventSystem()->DataSystem();
    bool first = true;
    for (const int listType : tables) {
        // Puts an empty line between tables, but none before the first, so a single table starts
        // right at its heading.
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

// Connects in the same way as EntryUse, then compares the loaded store with the event's relay
// teams and runners. Finding something missing is not a failure: the exit code is kExitOk however
// long the lists are.
int MissingOrdersCommand(const QStringList& words) {
    const QString usage = QStringLiteral("missing-orders EVENT");
    Arguments args;
    QString error;
    if (!ParseArguments(words, {}, {}, 1, 1, &args, &error))
        return UsageFail(usage, error);
    if (const std::optional<int> code = UnreadableEventFile(args.positional[0]))
        return *code;
    DeskSession session;
    if (!ConnectLikeADesk(args.positional[0], &session, &error))
        return Fail(kExitFailed, error);
    EventSystem* events = session.client->EventSystem();
    // Runs only after ConnectLikeADesk has succeeded, as before that the entry records are not
    // applied and runners with an entry could be listed as missing.
    const MissingOrders missing =
        FindMissingOrders(session.Store(), *events->RelayTeams(), *events->DataSystem());
    Print(QStringLiteral("Relay teams without an order: %1").arg(missing.teams.size()));
    for (const TeamWithoutOrder& team : missing.teams)
        Print(MissingTeamCells(team).join(QLatin1Char('\t')));
    // Printed even when no team is listed, so the output always has both headings with an empty
    // line before the second.
    Print(QString());
    Print(QStringLiteral("Sprint runners without an entry: %1").arg(missing.sprintRunners.size()));
    for (const RunnerPtr& runner : missing.sprintRunners)
        Print(MissingRunnerCells(*runner).join(QLatin1Char('\t')));
    return kExitOk;
}

} // namespace

// The help of check-entry fixes the order of the columns and the exit codes 0, 1 and 2, so a
// change to EntryListLine or to the returns in CheckEntry has to be made there too.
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
        {QStringLiteral("missing-orders"), QStringLiteral("missing-orders EVENT"),
         QStringLiteral("list the relay teams and sprint runners without an order"),
         QStringLiteral(
             "Connects to the event like a relay desk, loads its entry list, applies its\n"
             "entry records and prints what the desk's window \"Without an Order\" lists:\n"
             "the relay teams with a leg whose runner uses no entry (never registered, or\n"
             "its entry removed or cancelled since), under a heading with their count, one\n"
             "tab-separated line each: team number, team name, the legs without an entry;\n"
             "then the sprint runners (runners of no relay team) without an entry: runner\n"
             "number, name, club. Leg places without a runner are not counted."),
         MissingOrdersCommand},
    };
}

} // namespace kavro::tool
