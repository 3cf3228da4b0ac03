// Server logins with fewer rights than an event's owner: one that may only
// read the event, and one that cannot see every table of its database.

#include "ChangesData.h"
#include "ClientTestSupport.h"
#include "EventSystem.h"
#include "OperationLog.h"
#include "ServerTestDatabase.h"

#include <QUrl>

namespace kavro::client::test {
namespace {

// Uses events through server logins with few rights and checks both what the user is told and what
// ends up stored. Each test makes a database and a second login, hands out rights through Grant,
// and then works through the new login's URL. The fixture selects the server backend before the
// base SetUp runs, and the tests are skipped when there is no server.
class ServerRightsTest : public ClientTest {
protected:
    void SetUp() override {
        if (!UseBackend(Backend::Server))
            GTEST_SKIP() << "no test server";
        ClientTest::SetUp();
    }

    // Runs statements as the server's user on the database of `url`.
    static void Grant(const QString& url, const QStringList& statements) {
        for (const QString& statement : statements) {
            QString error;
            // A failed statement ends Grant but not the test that called it, which goes on with
            // the failure recorded.
            ASSERT_TRUE(RunOnServerDatabase(url, statement, &error))
                << statement.toStdString() << ": " << error.toStdString();
        }
    }
    // The role is the user part of the login's URL: with "reader" before the @ it gives "reader".
    static QString RoleOf(const QString& url) { return QUrl(url).userName(); }
};

TEST_F(ServerRightsTest, ALoginThatMayOnlyReadIsToldSoPlainlyAndNothingIsLogged) {
    const QString owner = CreateEvent();
    QString error;
    const QString reader = NewServerLogin(owner, QStringLiteral("reader"), &error);
    ASSERT_FALSE(reader.isEmpty()) << error.toStdString();
    // This grant covers the tables that exist at this moment, so it has to come after the event
    // was created.
    Grant(owner, {QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO \"%1\"")
                      .arg(RoleOf(reader))});

    auto desk = ConnectedClient(reader);
    ASSERT_EQ(desk->State(), ClientSystem::kStateConnected) << desk->LastMessage().toStdString();
    ChangesData* changes = desk->EventSystem()->ChangesData();
    OperationLog* log = desk->OperationLog();
    changes->ChangeRunnerMemo(QStringLiteral("RUNNER_1001"), QStringLiteral("read only"));
    log->Add(1, QString(), QStringLiteral("sprint 1001"));
    EXPECT_FALSE(changes->CommitChanges());
    // The refused memo is dropped before the flush, so the log line now belongs to a registration
    // that never took place and must not be stored.
    changes->DiscardChanges();
    log->Flush();

    const QString message = desk->LastMessage();
    EXPECT_TRUE(message.contains(QStringLiteral("this login may only read the event")))
        << message.toStdString();
    // The message must not claim that something was kept, nor pass on the server's own wording.
    EXPECT_FALSE(message.contains(QStringLiteral("kept"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("permission denied"))) << message.toStdString();
    EXPECT_TRUE(log->Lines().isEmpty());
    // Read through the owner's login, to see the event itself and not the desk's view of it.
    auto store = OpenEventStore(owner, &error);
    ChangeSet stored;
    ASSERT_TRUE(store && store->ReadChanges(StoreMarks(), &stored, &error)) << error.toStdString();
    EXPECT_TRUE(stored.logLines.isEmpty());
}

TEST_F(ServerRightsTest, ADatabaseWithATableThisLoginCannotSeeIsNotEmpty) {
    QString error;
    const QString database = NewServerDatabase(&error);
    ASSERT_FALSE(database.isEmpty()) << error.toStdString();
    const QString writer = NewServerLogin(database, QStringLiteral("writer"), &error);
    ASSERT_FALSE(writer.isEmpty()) << error.toStdString();
    // Grant runs as the server's user, so payroll belongs to that user and not to the writer. The
    // writer may create tables in the schema, which leaves the hidden table as the reason for the
    // refusal below.
    Grant(database,
          {QStringLiteral("GRANT CREATE, USAGE ON SCHEMA public TO \"%1\"").arg(RoleOf(writer)),
           QStringLiteral("CREATE TABLE payroll (name text, salary integer)"),
           QStringLiteral("REVOKE ALL ON payroll FROM PUBLIC")});

    EXPECT_FALSE(CreateEventStore(writer, QStringLiteral("Hidden"), QStringLiteral("HID"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("already holds other tables")))
        << error.toStdString();
    // Without that table the same login may create the event.
    Grant(database, {QStringLiteral("DROP TABLE payroll")});
    EXPECT_TRUE(CreateEventStore(writer, QStringLiteral("Open"), QStringLiteral("OPN"), &error))
        << error.toStdString();
}

} // namespace
} // namespace kavro::client::test
