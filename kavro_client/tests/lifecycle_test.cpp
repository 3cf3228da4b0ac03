// The order of a client system's events from Init through Connect, the
// initial replay, failures and Disconnect.

#include "ClientLibrary.h"
#include "ClientTestSupport.h"
#include "CommandLineOptions.h"
#include "ConfigData.h"
#include "DataSystem.h"
#include "EntryFieldTable.h"
#include "EventInfo.h"
#include "ExtraDataSystem.h"
#include "RelayTeams.h"
#include "settings/ClientSettings.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>

namespace kavro::client::test {
namespace {

void RegisterEntry(ClientSystemImpl& client) {
    client.ExtraDataSystem()->EventDefinition()->ExtraDataFiles()->Register(
        QStringLiteral("ENTRY"), QStringLiteral("Entry.dat"), true, 1, 0);
}

// Two stored records of ENTRY and one of another class.
void StoreRecords(ClientTest& test, const QString& path) {
    test.CommitElsewhere(
        path,
        {change::ExtraCommand{QStringLiteral("ENTRY"), QStringLiteral("ENTRY_CANCEL"),
                              QStringLiteral("ENTRY_12")},
         change::ExtraCommand{QStringLiteral("OTHER"), QStringLiteral("X"), QStringLiteral("a")}});
    test.CommitElsewhere(
        path, {change::ExtraCommand{QStringLiteral("ENTRY"), QStringLiteral("ENTRY_INDIVIDUAL"),
                                    QStringLiteral("RUNNER_1001/zq2wd/ENTRY_7")}});
}

// What concerns event files or no event at all.
class LifecycleTest : public ClientTest {};

// A file of some text in the test's folder, which no event is.
QString TextFile(LifecycleTest& test, const QString& name) {
    QFile file(test.Path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some text, not an event\n");
    return file.fileName();
}

// What holds for events on either backend.
class EventLifecycleTest : public BackendTest {};

TEST_F(LifecycleTest, TheLibraryCreatesItsObjects) {
    ClientLibrary& library = DefaultClientLibrary();
    auto client = library.NewClientSystem(nullptr);
    EXPECT_TRUE(dynamic_cast<ClientSystemImpl*>(client.get()));
    EXPECT_EQ(client->State(), ClientSystem::kStateDisconnected);
    EXPECT_TRUE(client->EventSystem() && client->ExtraDataSystem() && client->LocalData() &&
                client->CardReaderSystem() && client->OperationLog() && client->ConfigData());
    EXPECT_EQ(library.NewEntryFieldTable()->FieldKind(QStringLiteral("Name")),
              EntryFieldTable::kName1);
    EXPECT_TRUE(library.NewCommandLineOptions());
}

TEST_F(LifecycleTest, InitRaisesInitializedFromTheEventLoop) {
    ClientSystemImpl client;
    EventRecorder recorder(client);
    client.Init(nullptr, QStringLiteral("RelayEntry"), true);
    EXPECT_TRUE(recorder.events.isEmpty()); // not inside Init
    EXPECT_TRUE(WaitFor([&] { return recorder.Count(QStringLiteral("Initialized")) == 1; }));
    EXPECT_EQ(client.State(), ClientSystem::kStateDisconnected);
    EXPECT_EQ(client.Identity(), QStringLiteral("RelayEntry"));
}

TEST_P(EventLifecycleTest, ConnectLoadsThenReplaysRegisteredRecordsInOrder) {
    const QString path = CreateEvent();
    StoreRecords(*this, path);
    ClientSystemImpl client;
    EventRecorder recorder(client);
    client.Init(nullptr, QStringLiteral("RelayEntry"), true);
    RegisterEntry(client);
    // Runner data must be complete when Connected is raised.
    QString nameAtConnected;
    QObject::connect(&client, &ClientSystem::Connected, [&] {
        nameAtConnected = client.EventSystem()->EventInfo()->EventName();
        EXPECT_TRUE(client.EventSystem()->DataSystem()->Runner(QStringLiteral("RUNNER_11")));
        EXPECT_EQ(client.ExtraDataSystem()->ExtraData(QStringLiteral("ENTRY"))->FileLines().size(),
                  3);
    });
    client.Connect(path, 0);
    EXPECT_EQ(client.State(), ClientSystem::kStateConnecting);
    ASSERT_TRUE(WaitConnected(client)) << client.LastMessage().toStdString();
    EXPECT_EQ(client.State(), ClientSystem::kStateConnected);
    EXPECT_EQ(nameAtConnected, QStringLiteral("Test Relay"));

    ASSERT_EQ(recorder.events.size(), 7) << recorder.events.join(u'|').toStdString();
    EXPECT_EQ(recorder.events.mid(0, 4),
              (QStringList{QStringLiteral("Initialized"), QStringLiteral("Connecting"),
                           QStringLiteral("Connected"), QStringLiteral("FinishInitData")}));
    EXPECT_TRUE(recorder.events[4].startsWith(QStringLiteral("Record ENTRY ")));
    EXPECT_TRUE(recorder.events[4].endsWith(QStringLiteral(",ENTRY_CANCEL,ENTRY_12 init")));
    EXPECT_TRUE(
        recorder.events[5].endsWith(QStringLiteral(",ENTRY_INDIVIDUAL,RUNNER_1001,ENTRY_7 init")));
    EXPECT_EQ(recorder.events[6], QStringLiteral("FinishRefreshEvent"));
    // The OTHER class was not registered: its record is not delivered.
    EXPECT_FALSE(recorder.events.join(u'|').contains(QStringLiteral("OTHER")));
}

TEST_P(EventLifecycleTest, ReplayedRecordsCarrySequenceTerminalAndTime) {
    const QString path = CreateEvent();
    StoreRecords(*this, path);
    auto client = ConnectedClient(path);
    EventRecorder recorder(*client);
    client->Disconnect();
    client->Connect(path, 0);
    ASSERT_TRUE(WaitConnected(*client));
    const QStringList lines = recorder.RecordLines();
    ASSERT_EQ(lines.size(), 2);
    const QStringList fields = lines[0].split(u',');
    ASSERT_EQ(fields.size(), 5);
    EXPECT_EQ(fields[0], QStringLiteral("1"));
    EXPECT_EQ(fields[1], QStringLiteral("elsewhere"));
    EXPECT_TRUE(QDateTime::fromString(fields[2], Qt::ISODateWithMs).isValid())
        << fields[2].toStdString();
    EXPECT_EQ(lines[1].split(u',').value(0), QStringLiteral("3")); // sequence 2 is the OTHER record
}

struct FailureCase {
    const char* label;
    std::function<QString(LifecycleTest&)> prepare; // gives the path to connect to
    const char* messagePart;
    bool retried = false; // a server out of reach is tried again by itself
};

class ConnectFailureTest : public LifecycleTest, public ::testing::WithParamInterface<int> {};

const std::vector<FailureCase>& FailureCases() {
    static const std::vector<FailureCase> cases = {
        {"missing file", [](LifecycleTest& t) { return t.Path(QStringLiteral("absent.kavro")); },
         "does not exist"},
        {"a folder", [](LifecycleTest& t) { return t.Path(QString()); }, "is a folder"},
        {"not a database",
         [](LifecycleTest& t) { return TextFile(t, QStringLiteral("notes.txt")); },
         "is not a Kavro event file"},
        {"a foreign SQLite file",
         [](LifecycleTest& t) {
             const QString path = t.Path(QStringLiteral("other.db"));
             {
                 QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                             QStringLiteral("foreign"));
                 db.setDatabaseName(path);
                 EXPECT_TRUE(db.open());
                 QSqlQuery(db).exec(QStringLiteral("CREATE TABLE things (x INTEGER)"));
                 db.close();
             }
             QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
             return path;
         },
         "is not a Kavro event file"},
        {"a newer schema",
         [](LifecycleTest& t) {
             const QString path = t.CreateEvent();
             {
                 QSqlDatabase db =
                     QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
                 db.setDatabaseName(path);
                 EXPECT_TRUE(db.open());
                 EXPECT_TRUE(
                     QSqlQuery(db).exec(QStringLiteral("UPDATE schema_version SET version = 99")));
                 db.close();
             }
             QSqlDatabase::removeDatabase(QStringLiteral("newer"));
             return path;
         },
         "schema version 99"},
        {"a server that does not answer",
         [](LifecycleTest&) { return QStringLiteral("postgresql://kavro@127.0.0.1:1/event"); },
         "cannot be opened", true},
        {"a password in the server URL",
         [](LifecycleTest&) { return QStringLiteral("postgresql://kavro:secret@127.0.0.1/event"); },
         "Passwords never go into URLs"},
        {"a server of another kind",
         [](LifecycleTest&) { return QStringLiteral("mysql://host/event"); }, "cannot reach"},
        {"no event for the identity", [](LifecycleTest&) { return QString(); },
         "No event is set for the client identity \"RelayEntry\""},
    };
    return cases;
}

TEST_P(ConnectFailureTest, FailsWithAClearMessage) {
    const FailureCase& c = FailureCases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.label);
    const QString path = c.prepare(*this);
    ClientSystemImpl client;
    EventRecorder recorder(client);
    client.Init(nullptr, QStringLiteral("RelayEntry"), true);
    client.Connect(path, 0);
    ASSERT_TRUE(WaitFor([&] { return recorder.Count(QStringLiteral("ConnectFailed")) == 1; }));
    EXPECT_EQ(recorder.events,
              (QStringList{QStringLiteral("Initialized"), QStringLiteral("Connecting"),
                           QStringLiteral("ConnectFailed")}));
    EXPECT_EQ(client.State(), ClientSystem::kStateDisconnected);
    EXPECT_EQ(client.IsRetrying(), c.retried);
    EXPECT_TRUE(client.LastMessage().startsWith(
        c.retried ? QStringLiteral("Connection failed, trying again every 2 seconds: ")
                  : QStringLiteral("Connection failed: ")))
        << client.LastMessage().toStdString();
    EXPECT_TRUE(client.LastMessage().contains(QString::fromUtf8(c.messagePart)))
        << client.LastMessage().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, ConnectFailureTest,
                         ::testing::Range(0, static_cast<int>(FailureCases().size())));

TEST_F(LifecycleTest, EmptyServerUsesTheEventInUseThenTheIdentitySettingThenTheEnvironment) {
    const QString configured = CreateEvent(QStringLiteral("configured.kavro"));
    const QString fromEnvironment = CreateEvent(QStringLiteral("environment.kavro"));
    const QString named = CreateEvent(QStringLiteral("named.kavro"));
    qputenv("KAVRO_EVENT", fromEnvironment.toUtf8());

    ClientSystemImpl client;
    client.Init(nullptr, QStringLiteral("CardpairFoot"), true);
    client.Connect(QString(), 0);
    ASSERT_TRUE(WaitConnected(client)) << client.LastMessage().toStdString();
    EXPECT_EQ(client.EventLocation(), fromEnvironment);

    QString error;
    ASSERT_TRUE(ClientSettings::SetValue(QStringLiteral("CardpairFoot"), QStringLiteral("Event"),
                                         configured, &error));
    ClientSystemImpl fresh;
    fresh.Init(nullptr, QStringLiteral("CardpairFoot"), true);
    fresh.Connect(QString(), 0);
    ASSERT_TRUE(WaitConnected(fresh)) << fresh.LastMessage().toStdString();
    EXPECT_EQ(fresh.EventLocation(), configured);

    // Started on a named event, as with --server=: Disconnect, then Connect
    // without a name reconnects to that event, whatever the settings say.
    client.Connect(named, 0);
    ASSERT_TRUE(WaitConnected(client)) << client.LastMessage().toStdString();
    client.Disconnect();
    ASSERT_TRUE(WaitFor([&] { return client.State() == ClientSystem::kStateDisconnected; }));
    client.Connect(QString(), 0);
    ASSERT_TRUE(WaitConnected(client)) << client.LastMessage().toStdString();
    EXPECT_EQ(client.EventLocation(), named);
}

// Choosing another event while connected: the working event stays
// connected until the other is open, and stays for good when it cannot be
// opened; the message says why. A failed choice is neither the event of the
// next Connect("") nor the first of the recent events nor the default.
struct ChoiceCase {
    const char* label;
    std::function<QString(LifecycleTest&)> target;
    const char* messagePart;
};

class FailedChoiceTest : public LifecycleTest, public ::testing::WithParamInterface<int> {};

const std::vector<ChoiceCase>& ChoiceCases() {
    static QTcpServer* silent = nullptr;
    static const std::vector<ChoiceCase> cases = {
        {"a typo", [](LifecycleTest& t) { return t.Path(QStringLiteral("relay-tpyo.kavro")); },
         "does not exist"},
        {"a password in the URL",
         [](LifecycleTest&) { return QStringLiteral("postgresql://kavro:secret@127.0.0.1/event"); },
         "Passwords never go into URLs"},
        {"a server that never answers",
         [](LifecycleTest&) {
             if (!silent) {
                 silent = new QTcpServer();
                 EXPECT_TRUE(silent->listen(QHostAddress::LocalHost));
             }
             return QStringLiteral("postgresql://kavro@127.0.0.1:%1/event")
                 .arg(silent->serverPort());
         },
         "cannot be opened"},
        {"a file that is not an event",
         [](LifecycleTest& t) { return TextFile(t, QStringLiteral("notes.kavro")); },
         "is not a Kavro event file"},
    };
    return cases;
}

TEST_P(FailedChoiceTest, KeepsTheWorkingEventAndSaysWhy) {
    const ChoiceCase& c = ChoiceCases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.label);
    const QString working = CreateEvent();
    auto client = ConnectedClient(working);
    EventRecorder recorder(*client);
    const QString target = c.target(*this);
    client->Connect(target, ClientSystem::kConnectRemember);
    // Meanwhile the working event serves on.
    EXPECT_EQ(client->State(), ClientSystem::kStateConnected);
    EXPECT_EQ(client->EventLocation(), working);
    ASSERT_TRUE(
        WaitFor([&] { return client->LastMessage().contains(QStringLiteral("Still")); }, 20000))
        << client->LastMessage().toStdString();
    EXPECT_TRUE(client->LastMessage().contains(QString::fromUtf8(c.messagePart)))
        << client->LastMessage().toStdString();
    EXPECT_TRUE(
        client->LastMessage().startsWith(QStringLiteral("Still connected to %1: ").arg(working)))
        << client->LastMessage().toStdString();
    EXPECT_FALSE(client->LastMessage().contains(QStringLiteral("secret")));
    EXPECT_EQ(client->State(), ClientSystem::kStateConnected);
    EXPECT_TRUE(client->IsOnline());
    EXPECT_EQ(client->EventLocation(), working);
    EXPECT_TRUE(client->EventSystem()->DataSystem()->Runner(QStringLiteral("RUNNER_11")));
    EXPECT_TRUE(recorder.events.isEmpty()) << recorder.events.join(u'|').toStdString();
    EXPECT_EQ(client->RecentEvents().value(0), working);
    EXPECT_FALSE(client->RecentEvents().contains(target));
    EXPECT_NE(ClientSettings::Value(QStringLiteral("RelayEntry"), QStringLiteral("Event")), target);

    // Connect after a disconnect opens the working event again, not the choice.
    client->Disconnect();
    client->Connect(QString(), 0);
    ASSERT_TRUE(WaitConnected(*client)) << client->LastMessage().toStdString();
    EXPECT_EQ(client->EventLocation(), working);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedChoiceTest,
                         ::testing::Range(0, static_cast<int>(ChoiceCases().size())));

TEST_P(EventLifecycleTest, AChosenEventReplacesTheWorkingOneOnceItIsOpen) {
    const QString working = CreateEvent(QStringLiteral("working.kavro"));
    const QString chosen = CreateEvent(QStringLiteral("chosen.kavro"));
    StoreRecords(*this, chosen);
    auto client = ConnectedClient(working);
    EventRecorder recorder(*client);
    client->Connect(chosen, ClientSystem::kConnectRemember);
    EXPECT_EQ(client->State(), ClientSystem::kStateConnected);
    EXPECT_EQ(client->EventLocation(), working);
    ASSERT_TRUE(WaitFor([&] { return recorder.Count(QStringLiteral("FinishRefreshEvent")) == 1; }))
        << client->LastMessage().toStdString();
    EXPECT_EQ(recorder.events.mid(0, 4),
              (QStringList{QStringLiteral("Disconnected"), QStringLiteral("Connecting"),
                           QStringLiteral("Connected"), QStringLiteral("FinishInitData")}));
    EXPECT_EQ(recorder.RecordLines().size(), 2);
    EXPECT_EQ(client->EventLocation(), chosen);
    EXPECT_EQ(client->RecentEvents().value(0), chosen);
    EXPECT_EQ(ClientSettings::Value(QStringLiteral("RelayEntry"), QStringLiteral("Event")), chosen);
    // The working event's link is closed: changes go to the chosen one.
    client->EventSystem()->ChangesData()->AddExtraCommand(
        QStringLiteral("ENTRY"), QStringLiteral("ENTRY_CANCEL"), QStringLiteral("ENTRY_7"));
    ASSERT_TRUE(client->EventSystem()->ChangesData()->CommitChanges())
        << client->LastMessage().toStdString();
    QString error;
    QList<ExtraRecordRow> records;
    auto store = OpenEventStore(working, &error);
    ASSERT_TRUE(store && store->ReadRecords(0, QString(), &records, &error)) << error.toStdString();
    EXPECT_TRUE(records.isEmpty());
}

TEST_P(EventLifecycleTest, DisconnectRaisesDisconnectedAndEmptiesTheMirror) {
    auto client = ConnectedClient(CreateEvent());
    EventRecorder recorder(*client);
    client->Disconnect();
    EXPECT_EQ(client->State(), ClientSystem::kStateDisconnected);
    EXPECT_TRUE(WaitFor([&] { return recorder.Count(QStringLiteral("Disconnected")) == 1; }));
    EXPECT_FALSE(client->EventSystem()->DataSystem()->Runner(QStringLiteral("RUNNER_11")));
    client->Disconnect(); // already disconnected: nothing more
    QTest::qWait(20);
    EXPECT_EQ(recorder.Count(QStringLiteral("Disconnected")), 1);
}

TEST_P(EventLifecycleTest, DisconnectWhileConnectingEndsTheAttemptWithConnectFailed) {
    const QString path = CreateEvent();
    ClientSystemImpl client;
    EventRecorder recorder(client);
    client.Connect(path, 0);
    client.Disconnect();
    EXPECT_TRUE(WaitFor([&] { return recorder.Count(QStringLiteral("ConnectFailed")) == 1; }));
    QTest::qWait(20);
    EXPECT_EQ(recorder.events, QStringList{QStringLiteral("ConnectFailed")});
    EXPECT_EQ(client.State(), ClientSystem::kStateDisconnected);
}

TEST_P(EventLifecycleTest, FileErrorModeFollowsTheRequiredFile) {
    const QString without = CreateEvent(QStringLiteral("without.kavro"), QByteArray());
    auto client = ConnectedClient(without);
    EXPECT_TRUE(client->ExtraDataSystem()->FileErrorMode());
    EXPECT_TRUE(client->LastMessage().contains(QStringLiteral("Entry.dat")))
        << client->LastMessage().toStdString();
    EXPECT_TRUE(
        client->ExtraDataSystem()->ExtraData(QStringLiteral("ENTRY"))->FileLines().isEmpty());

    auto other = ConnectedClient(CreateEvent(QStringLiteral("with.kavro")));
    EXPECT_FALSE(other->ExtraDataSystem()->FileErrorMode());
    EXPECT_EQ(other->ExtraDataSystem()->ExtraData(QStringLiteral("ENTRY"))->FileLines(),
              (QStringList{QStringLiteral("EntryNo\tName\tAge"), QStringLiteral("12\tTaro\t1"),
                           QStringLiteral("7\tHanako\t2")}));
    // A class nobody registered has no lines, and is never nullptr.
    EXPECT_TRUE(other->ExtraDataSystem()->ExtraData(QStringLiteral("NONE"))->FileLines().isEmpty());
}

TEST_P(EventLifecycleTest, AttachingAFileReloadsConnectedClients) {
    const QString path = CreateEvent();
    CommitElsewhere(path,
                    {change::ExtraCommand{QStringLiteral("ENTRY"), QStringLiteral("ENTRY_CANCEL"),
                                          QStringLiteral("ENTRY_7")}});
    auto client = ConnectedClient(path);
    EventRecorder recorder(*client);
    QString error;
    auto store = OpenEventStore(path, &error);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->AttachFile(QStringLiteral("ENTRY"), QStringLiteral("Entry.dat"),
                                  QByteArray("EntryNo\r\n1\r\n"), &error));
    ASSERT_TRUE(WaitFor([&] { return recorder.Count(QStringLiteral("FinishRefreshEvent")) == 1; }));
    ASSERT_EQ(recorder.events.size(), 3) << recorder.events.join(u'|').toStdString();
    EXPECT_EQ(recorder.events[0], QStringLiteral("FinishInitData"));
    EXPECT_TRUE(recorder.events[1].endsWith(QStringLiteral(",ENTRY_CANCEL,ENTRY_7 init")));
    EXPECT_EQ(client->ExtraDataSystem()->ExtraData(QStringLiteral("ENTRY"))->FileLines(),
              (QStringList{QStringLiteral("EntryNo"), QStringLiteral("1")}));
}

TEST_F(LifecycleTest, ARemovedEventFileEndsTheConnection) {
    const QString path = CreateEvent();
    auto client = ConnectedClient(path);
    EventRecorder recorder(*client);
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(WaitFor([&] { return recorder.Count(QStringLiteral("Disconnected")) == 1; }));
    EXPECT_TRUE(client->LastMessage().contains(QStringLiteral("was removed")))
        << client->LastMessage().toStdString();
}

TEST_P(EventLifecycleTest, CloseOnErrorDisconnects) {
    auto client = ConnectedClient(CreateEvent());
    EventRecorder recorder(*client);
    client->ExtraDataSystem()->CloseOnError();
    EXPECT_TRUE(WaitFor([&] { return recorder.Count(QStringLiteral("Disconnected")) == 1; }));
    EXPECT_EQ(client->State(), ClientSystem::kStateDisconnected);
}

TEST_P(EventLifecycleTest, EventInfoAndTerminalName) {
    QString error;
    ASSERT_TRUE(ClientSettings::SetValue(QString(), QStringLiteral("TerminalName"),
                                         QStringLiteral("DESK,1"), &error));
    auto client = ConnectedClient(CreateEvent());
    EXPECT_EQ(client->EventSystem()->EventInfo()->EventName(), QStringLiteral("Test Relay"));
    EXPECT_EQ(client->EventSystem()->EventInfo()->TerminalName(), QStringLiteral("DESK 1"));
    EXPECT_EQ(client->ExtraDataSystem()->EventDefinition()->EventCode(), QStringLiteral("TEST"));
    EXPECT_EQ(client->ConfigData()->Value(QStringLiteral("TerminalName")),
              QStringLiteral("DESK,1"));
}

KAVRO_ON_BOTH_BACKENDS(EventLifecycleTest);

} // namespace
} // namespace kavro::client::test
