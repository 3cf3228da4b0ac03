/*
 * Sets up what client tests share: a private configuration, events with known content on either
 * backend, connected clients and a log of their signals. CreateEvent fills a new event,
 * ConnectedClient connects to it and waits for the first refresh, and CommitElsewhere then changes
 * it through a separate store.
 */
#include "ClientTestSupport.h"

#include "ExtraDataSystem.h"
#include "ServerTestDatabase.h"

#include <QRegularExpression>

namespace kavro::client::test {

// The connections have no context object and last as long as the sender, so the recorder must
// outlive the client's signals. Signals sent before it is made are not recorded.
EventRecorder::EventRecorder(ClientSystemImpl& client) {
    auto note = [this](const QString& event) { events.append(event); };
    QObject::connect(&client, &ClientSystem::Initialized,
                     [note] { note(QStringLiteral("Initialized")); });
    QObject::connect(&client, &ClientSystem::Connecting,
                     [note] { note(QStringLiteral("Connecting")); });
    QObject::connect(&client, &ClientSystem::Connected,
                     [note] { note(QStringLiteral("Connected")); });
    QObject::connect(&client, &ClientSystem::ConnectFailed,
                     [note] { note(QStringLiteral("ConnectFailed")); });
    QObject::connect(&client, &ClientSystem::Disconnected,
                     [note] { note(QStringLiteral("Disconnected")); });
    // This local hides the member `events` from here on; `note`, written above it, still appends
    // to the member.
    kavro::EventSystem* events = client.EventSystem();
    QObject::connect(events, &EventSystem::FinishInitData,
                     [note] { note(QStringLiteral("FinishInitData")); });
    QObject::connect(events, &EventSystem::FinishRefreshEvent,
                     [note] { note(QStringLiteral("FinishRefreshEvent")); });
    QObject::connect(
        events->ChangesData(), &ChangesData::GotExtraChangesData,
        [note](const QString& className, const QString& line, bool init) {
            note(QStringLiteral("Record %1 %2 %3")
                     .arg(className, line, init ? QStringLiteral("init") : QStringLiteral("new")));
        });
}

QStringList EventRecorder::RecordLines() const {
    QStringList lines;
    for (const QString& event : events) {
        // The third field between spaces is the line: "Record ENTRY 12,3 new" gives "12,3". This
        // holds for class names and lines without spaces.
        if (event.startsWith(QStringLiteral("Record ")))
            lines.append(event.section(u' ', 2, 2));
    }
    return lines;
}

void ClientTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    savedEvent_ = qgetenv("KAVRO_EVENT");
    // Points the configuration at the test's temporary directory, so that the user's own settings
    // neither affect the test nor are changed by it.
    qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
    qunsetenv("KAVRO_EVENT");
}

void ClientTest::TearDown() {
    qputenv("XDG_CONFIG_HOME", savedConfigHome_);
    // An unset variable was read as empty, so empty is put back as unset.
    if (savedEvent_.isEmpty())
        qunsetenv("KAVRO_EVENT");
    else
        qputenv("KAVRO_EVENT", savedEvent_);
}

QByteArray ClientTest::DefaultEntryFile() {
    return QByteArray("EntryNo\tName\tAge\r\n12\tTaro\t1\r\n7\tHanako\t2\r\n");
}

QString ClientTest::NewEventLocation(const QString& name) {
    // Only the file backend uses `name`; on the server each call asks for a new database.
    if (backend_ == Backend::File)
        return Path(name);
    QString error;
    const QString url = NewServerDatabase(&error);
    EXPECT_FALSE(url.isEmpty()) << error.toStdString();
    return url;
}

bool ClientTest::UseBackend(Backend backend) {
    backend_ = backend;
    // False only for the server backend when no test server is configured; BackendTest then skips
    // the test.
    return backend == Backend::File || !TestServerUrl().isEmpty();
}

void BackendTest::SetUp() {
    if (!UseBackend(GetParam()))
        GTEST_SKIP() << "no test server: scripts/test starts one (KAVRO_TEST_PG)";
    ClientTest::SetUp();
}

std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::File ? "File" : "Server";
}

QString ClientTest::CreateEvent(const QString& name, const QByteArray& entryFile) {
    const QString path = NewEventLocation(name);
    QString error;
    auto store =
        CreateEventStore(path, QStringLiteral("Test Relay"), QStringLiteral("TEST"), &error);
    EXPECT_TRUE(store) << error.toStdString();
    // EXPECT does not stop the function, so a missing store has to be caught before it is used.
    if (!store)
        return path;
    QList<TeamRow> teams;
    QList<RunnerRow> runners;
    for (int team = 1; team <= 5; ++team) {
        // Team 3 has three legs, the others four, so that tests meet teams of different length.
        const int legs = team == 3 ? 3 : 4;
        teams.append(TeamRow{team, QStringLiteral("Team %1").arg(team), legs, {}, {}, {}});
        for (int leg = 1; leg <= legs; ++leg) {
            // Leaves runner 22 out: team 2 has four legs but nobody on the second.
            if (team == 2 && leg == 2)
                continue;
            RunnerRow runner;
            // Team 4, leg 3 becomes runner 43. These runners are given no card number.
            runner.number = team * 10 + leg;
            runner.teamNumber = team;
            runner.leg = leg;
            runners.append(runner);
        }
    }
    for (int number = 1001; number <= 1010; ++number) {
        RunnerRow runner;
        runner.number = number;
        // Runner 1001 gets card 5001, and so on, but 1006 gets 5005, the card of 1005, so that one
        // card belongs to two runners.
        runner.cardNumber = number == 1006 ? 5005 : number + 4000;
        runners.append(runner);
    }
    EXPECT_TRUE(store->Import(teams, runners, &error)) << error.toStdString();
    EXPECT_TRUE(store->Commit({change::FlagFields{'A', {QStringLiteral("FRESHMEN_TEAM")}}},
                              QStringLiteral("setup"), QDateTime::currentDateTimeUtc(), &error))
        << error.toStdString();
    // A null array attaches no file; an empty one that is not null attaches an empty file.
    if (!entryFile.isNull()) {
        EXPECT_TRUE(store->AttachFile(QStringLiteral("ENTRY"), QStringLiteral("Entry.dat"),
                                      entryFile, &error))
            << error.toStdString();
    }
    return path;
}

bool ClientTest::WaitConnected(ClientSystemImpl& client) {
    bool finished = false;
    // To be called before the event loop runs again after Connect, or the signal may already have
    // passed.
    const auto connection = QObject::connect(client.EventSystem(), &EventSystem::FinishRefreshEvent,
                                             [&finished] { finished = true; });
    const bool ok = WaitFor([&] {
        // A client that has not yet tried is disconnected too; only together with a message does
        // it count as failed.
        return finished || (client.State() == ClientSystem::kStateDisconnected &&
                            !client.LastMessage().isEmpty());
    });
    // The slot refers to a local variable, so it must not outlive this call.
    QObject::disconnect(connection);
    return ok && finished && client.State() == ClientSystem::kStateConnected;
}

std::unique_ptr<ClientSystemImpl> ClientTest::ConnectedClient(const QString& path) {
    auto client = std::make_unique<ClientSystemImpl>();
    client->Init(nullptr, QStringLiteral("RelayEntry"), true);
    // Registered before Connect, so that the first load already includes the file.
    client->ExtraDataSystem()->EventDefinition()->ExtraDataFiles()->Register(
        QStringLiteral("ENTRY"), QStringLiteral("Entry.dat"), true, 1, 0);
    client->Connect(path, 0);
    // On failure the client is still returned, with the test marked as failed.
    EXPECT_TRUE(WaitConnected(*client)) << client->LastMessage().toStdString();
    return client;
}

void ClientTest::CommitElsewhere(const QString& path, const QList<StoreChange>& changes) {
    QString error;
    // A store of its own, gone on return, so the client under test can learn of the change only
    // from the event.
    auto store = OpenEventStore(path, &error);
    ASSERT_TRUE(store) << error.toStdString();
    ASSERT_TRUE(store->Commit(changes, QStringLiteral("elsewhere"), QDateTime::currentDateTimeUtc(),
                              &error))
        << error.toStdString();
}

} // namespace kavro::client::test
