// Every server connection of a program names the program and the
// workstation (application_name), so that an administrator can tell the
// workstations apart; any TerminalName goes through unharmed.

#include "ClientTestSupport.h"
#include "settings/ClientSettings.h"
#include "store/SqlConnection.h"

#include <QCoreApplication>

namespace kavro::client::test {
namespace {

class ApplicationNameTest : public ClientTest {
protected:
    void SetUp() override {
        if (!UseBackend(Backend::Server))
            GTEST_SKIP() << "no test server";
        ClientTest::SetUp();
    }

    // The application names of the other connections to the event's database.
    static QStringList NamesOnServer(const QString& url) {
        QString error;
        const auto location = EventLocation::Parse(url, &error);
        EXPECT_TRUE(location) << error.toStdString();
        auto connection = SqlConnection::Open(*location, &error);
        EXPECT_TRUE(connection) << error.toStdString();
        QStringList names;
        if (!connection)
            return names;
        QSqlQuery* query = connection->Run(
            QStringLiteral("SELECT application_name FROM pg_stat_activity "
                           "WHERE datname = current_database() AND pid <> pg_backend_pid()"),
            {}, &error);
        EXPECT_TRUE(query) << error.toStdString();
        while (query && query->next())
            names.append(query->value(0).toString());
        return names;
    }
};

TEST_F(ApplicationNameTest, NamesTheProgramAndTheWorkstation) {
    struct Case {
        const char* terminal;
        const char* shown; // as the server keeps it: printable ASCII
    };
    const std::vector<Case> cases = {
        {"DESK-7", "DESK-7"},
        // A quote, a backslash and a ';' cannot break out of the value.
        {"Desk 'A' \\ x; host=elsewhere", "Desk 'A' \\ x\\x3B host=elsewhere"},
        {"受付", "\\xE5\\x8F\\x97\\xE4\\xBB\\x98"},
    };
    const QString program = QCoreApplication::applicationName();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.terminal);
        QString error;
        ASSERT_TRUE(ClientSettings::SetValue(QString(), QStringLiteral("TerminalName"),
                                             QString::fromUtf8(c.terminal), &error))
            << error.toStdString();
        const QString url = CreateEvent();
        auto client = ConnectedClient(url);
        const QString expected = program + u'@' + QString::fromUtf8(c.shown);
        const QStringList names = NamesOnServer(url);
        // The follower, its notice connection and the writer.
        EXPECT_GE(names.count(expected), 2) << names.join(u'|').toStdString();
        EXPECT_EQ(names.count(expected), names.size()) << names.join(u'|').toStdString();
    }
}

} // namespace
} // namespace kavro::client::test
