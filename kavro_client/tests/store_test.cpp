// The SQLite event store: creation, schema, settings of the file, imports.

#include "ClientTestSupport.h"
#include "SqlSchema.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace kavro::client::test {
namespace {

class StoreTest : public ClientTest {
protected:
    // A value read from the file through a separate plain connection.
    QVariant Query(const QString& path, const QString& sql) {
        QVariant value;
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(sql));
            if (query.next())
                value = query.value(0);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("probe"));
        return value;
    }
};

TEST_F(StoreTest, ANewEventHasTheCurrentSchemaInWalMode) {
    const QString path = CreateEvent();
    EXPECT_EQ(Query(path, QStringLiteral("SELECT version FROM schema_version")).toInt(),
              CurrentSchemaVersion());
    EXPECT_EQ(Query(path, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    QString error;
    auto store = OpenEventStore(path, &error);
    ASSERT_TRUE(store) << error.toStdString();
    EventHeader header;
    ASSERT_TRUE(store->ReadHeader(&header, &error));
    EXPECT_EQ(header.name, QStringLiteral("Test Relay"));
    EXPECT_EQ(header.code, QStringLiteral("TEST"));
}

TEST_F(StoreTest, CreateNeverWritesOverAFile) {
    const QString path = Path(QStringLiteral("taken.kavro"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("precious");
    file.close();
    QString error;
    EXPECT_FALSE(CreateEventStore(path, QStringLiteral("x"), QStringLiteral("X"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("already exists")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("precious"));
}

TEST_F(StoreTest, ForeignKeysHoldRunnersToExistingTeams) {
    const QString path = CreateEvent();
    QString error;
    auto store = OpenEventStore(path, &error);
    ASSERT_TRUE(store);
    RunnerRow orphan;
    orphan.number = 5000;
    orphan.teamNumber = 99;
    orphan.leg = 1;
    EXPECT_FALSE(store->Import({}, {orphan}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("FOREIGN KEY"))) << error.toStdString();
}

TEST_F(StoreTest, AnImportIsAllOrNothing) {
    const QString path = CreateEvent();
    QString error;
    auto store = OpenEventStore(path, &error);
    ASSERT_TRUE(store);
    RunnerRow fresh;
    fresh.number = 7000;
    RunnerRow taken;
    taken.number = 1001;
    EXPECT_FALSE(
        store->Import({TeamRow{9, QStringLiteral("Nine"), 3, {}, {}}}, {fresh, taken}, &error));
    EXPECT_EQ(error, QStringLiteral("Runner 1001 is already in the event."));
    StoreCounts counts;
    ASSERT_TRUE(store->ReadCounts(&counts, &error));
    EXPECT_EQ(counts.teams, 5);
    EXPECT_EQ(counts.runners, 4 * 4 + 3 - 1 + 10);
}

TEST_F(StoreTest, ChangesSinceMarksHoldOnlyWhatIsNew) {
    const QString path = CreateEvent();
    QString error;
    auto store = OpenEventStore(path, &error);
    ASSERT_TRUE(store);
    ChangeSet all;
    ASSERT_TRUE(store->ReadChanges(StoreMarks(), &all, &error));
    EXPECT_EQ(all.runners.size(), 28);
    EXPECT_EQ(all.teams.size(), 5);
    ASSERT_TRUE(all.flagFieldsA);

    CommitElsewhere(path,
                    {change::RunnerMemo{1003, QStringLiteral("m")},
                     change::ExtraCommand{QStringLiteral("ENTRY"), QStringLiteral("ENTRY_CANCEL"),
                                          QStringLiteral("ENTRY_1")}});
    bool committed = false;
    ASSERT_TRUE(store->OthersCommitted(&committed, &error));
    EXPECT_TRUE(committed);
    ASSERT_TRUE(store->OthersCommitted(&committed, &error));
    EXPECT_FALSE(committed);

    ChangeSet news;
    ASSERT_TRUE(store->ReadChanges(all.marks, &news, &error));
    ASSERT_EQ(news.runners.size(), 1);
    EXPECT_EQ(news.runners[0].number, 1003);
    EXPECT_TRUE(news.teams.isEmpty());
    EXPECT_FALSE(news.flagFieldsA);
    ASSERT_EQ(news.records.size(), 1);
    EXPECT_EQ(news.records[0].terminal, QStringLiteral("elsewhere"));
    EXPECT_FALSE(news.filesChanged);

    ChangeSet nothing;
    ASSERT_TRUE(store->ReadChanges(news.marks, &nothing, &error));
    EXPECT_FALSE(nothing.HasDataChanges());
    EXPECT_TRUE(nothing.records.isEmpty());
}

} // namespace
} // namespace kavro::client::test
