// The event store on both backends: creation, schema, settings of the file,
// imports, changes since marks, and writers that commit at the same time.

#include "ClientTestSupport.h"
#include "store/CardStore.h"
#include "store/SqlSchema.h"

#include "ServerTestDatabase.h"
#include "store/EventLocation.h"
#include "store/SqlConnection.h"

#include <QFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>

namespace kavro::client::test {
namespace {

// Fixture for the tests that pick their own backend instead of running on both. The file tests
// look at the stored bytes or settings from outside through Query, while the two server tests
// switch with UseBackend and skip themselves when there is no server to use.
class StoreTest : public ClientTest {
protected:
    // A value read from the file through a separate plain connection.
    QVariant Query(const QString& path, const QString& sql) {
        // Declared outside the inner block so that the result outlives the connection it was read
        // through. It stays an invalid QVariant when the statement gives no row, which toInt()
        // turns into 0 and toString() into an empty string.
        QVariant value;
        {
            // The block ends the life of query and db before removeDatabase runs. Qt warns when a
            // connection is removed while objects still use it, and their queries stop working.
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(sql));
            if (query.next())
                value = query.value(0);
        }
        // The connection name is fixed, so it has to be given back here: the first test calls
        // Query twice, and the second call registers "probe" again.
        QSqlDatabase::removeDatabase(QStringLiteral("probe"));
        return value;
    }
};

// Adds nothing to BackendTest, but gives the TEST_P cases below a suite name of their own, which
// the macro further down instantiates for both backends.
class EventStoreTest : public BackendTest {};

TEST_F(StoreTest, ANewEventHasTheCurrentSchemaInWalMode) {
    const QString path = CreateEvent();
    // Both probes run before OpenEventStore, so they see what creation itself wrote and not
    // something that opening may have brought up to date.
    EXPECT_EQ(Query(path, QStringLiteral("SELECT version FROM schema_version")).toInt(),
              CurrentSchemaVersion());
    // WAL is the journal mode that SQLite records in the file itself, so an unrelated connection
    // can see it. The other modes belong to a connection and would not show here.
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
    // Closing flushes the bytes to disk before creation is tried on the path, and lets the same
    // QFile be opened again below for reading.
    file.close();
    QString error;
    EXPECT_FALSE(CreateEventStore(path, QStringLiteral("x"), QStringLiteral("X"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("already exists")));
    // The error text alone would not prove that the file was left alone: a create that truncated
    // first and complained afterwards would pass the check above but fail on these bytes.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("precious"));
}

TEST_P(EventStoreTest, ForeignKeysHoldRunnersToExistingTeams) {
    const QString path = CreateEvent();
    QString error;
    auto store = OpenEventStore(path, &error);
    ASSERT_TRUE(store);
    RunnerRow orphan;
    orphan.number = 5000;
    // The test event has five teams and no team 99, so only the constraint in the database can
    // catch this row. SQLite leaves foreign keys unchecked by default and switches them on per
    // connection, so this also shows that the store's own connection has them on.
    orphan.teamNumber = 99;
    orphan.leg = 1;
    EXPECT_FALSE(store->Import({}, {orphan}, &error));
    // The two databases word the failure differently, SQLite with "FOREIGN KEY" in capitals and
    // PostgreSQL in small letters, hence the comparison without regard to case.
    EXPECT_TRUE(error.contains(QStringLiteral("FOREIGN KEY"), Qt::CaseInsensitive))
        << error.toStdString();
}

TEST_P(EventStoreTest, AnImportIsAllOrNothing) {
    const QString path = CreateEvent();
    QString error;
    auto store = OpenEventStore(path, &error);
    ASSERT_TRUE(store);
    RunnerRow fresh;
    fresh.number = 7000;
    RunnerRow taken;
    // Runner 1001 is one of those CreateEvent puts in, so the import must fail on this row.
    taken.number = 1001;
    const QList<RunnerStartRow> starts = {{7000, 45424.5}};
    // The new team and the new runner stand before the taken one, so an import that wrote row by
    // row without undoing would leave team 9 or runner 7000 behind for the counts below to find.
    EXPECT_FALSE(store->Import({TeamRow{9, QStringLiteral("Nine"), 3, {}, {}, {}}}, {fresh, taken},
                               starts, &error));
    EXPECT_EQ(error, QStringLiteral("Runner 1001 is already in the event."));
    StoreCounts counts;
    ASSERT_TRUE(store->ReadCounts(&counts, &error));
    EXPECT_EQ(counts.teams, 5);
    // 16 + 3 - 1 + 10 = 28, the number of runners the event was created with; a leftover runner
    // 7000 would make it 29.
    EXPECT_EQ(counts.runners, 4 * 4 + 3 - 1 + 10);
    // Start times are read through the card store, opened on the same location, so the check does
    // not lean on anything the importing store may hold in memory.
    auto cards = CardStore::Open(path, &error);
    ASSERT_TRUE(cards) << error.toStdString();
    ScoreSide side;
    ASSERT_TRUE(cards->ReadScoreSide(true, &side, &error)) << error.toStdString();
    EXPECT_TRUE(side.starts.isEmpty());

    // The start time comes in with its runner.
    ASSERT_TRUE(store->Import({}, {fresh}, starts, &error)) << error.toStdString();
    ASSERT_TRUE(cards->ReadScoreSide(true, &side, &error)) << error.toStdString();
    // Comparing doubles for equality is sound here: 45424.5 is a whole number and a half, which
    // binary floating point holds exactly.
    EXPECT_EQ(side.starts, (QHash<int, double>{{7000, 45424.5}}));
}

// A file comes back byte for byte, also one larger than a server sends in
// one piece, and an empty file is there but empty.
TEST_P(EventStoreTest, AFileComesBackAsItWasAttached) {
    const QString path = CreateEvent();
    QString error;
    auto store = OpenEventStore(path, &error);
    ASSERT_TRUE(store) << error.toStdString();
    // The buffer starts with undefined contents, so the loop has to set each of its 700,007 bytes
    // before use.
    QByteArray large(700 * 1000 + 7, Qt::Uninitialized);
    // i * 7 alone would repeat every 256 bytes; adding i / 256 shifts each block by one, so byte 0
    // is 0 but byte 256 is (1792 + 1) % 256 = 1. Pieces put together in the wrong order or at the
    // wrong offset therefore differ, unless they are off by a multiple of 65,536 bytes, where the
    // pattern starts again.
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>((i * 7 + i / 256) % 256);
    // The second round attaches under the same name as the first, so it also checks that an empty
    // file replaces a large one completely.
    for (const QByteArray& content : {large, QByteArray("")}) {
        SCOPED_TRACE(content.size());
        ASSERT_TRUE(
            store->AttachFile(QStringLiteral("DATA"), QStringLiteral("list.bin"), content, &error))
            << error.toStdString();
        std::optional<QByteArray> read;
        // The name is asked for in another letter case than it was attached with, since lookups by
        // file name ignore case.
        ASSERT_TRUE(
            store->ReadFile(QStringLiteral("DATA"), QStringLiteral("LIST.bin"), &read, &error))
            << error.toStdString();
        ASSERT_TRUE(read);
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both arrays on a failure,
        // some 700 KB each.
        EXPECT_TRUE(*read == content);
    }
    std::optional<QByteArray> missing;
    // A file that is not there is no error: the call succeeds and leaves the optional empty. That
    // keeps it apart from the empty file above, whose optional holds zero bytes.
    ASSERT_TRUE(
        store->ReadFile(QStringLiteral("DATA"), QStringLiteral("other.bin"), &missing, &error));
    EXPECT_FALSE(missing);
}

// Keys are given only with the file they were attached with: a file attached
// again under any letter case of its name, without keys, leaves none.
TEST_P(EventStoreTest, KeysHoldOnlyForTheFileAttachedWithThem) {
    const QString path = CreateEvent();
    QString error;
    auto store = OpenEventStore(path, &error);
    ASSERT_TRUE(store) << error.toStdString();
    // Uses EXPECT and not ASSERT, because a failing ASSERT returns without a value and so does not
    // compile in a lambda that returns one. An empty result means no keys, be it that the file has
    // none or that there is no such file.
    const auto keysOf = [&](const QString& name) {
        std::optional<FileKeys> keys;
        EXPECT_TRUE(store->ReadFileKeys(QStringLiteral("ENTRY"), name, &keys, &error))
            << error.toStdString();
        return keys;
    };
    EXPECT_FALSE(keysOf(QStringLiteral("Entry.dat"))) << "attached without keys";

    // The numbers cover a negative value and the largest 32-bit signed integer, so a column or
    // text format that is too narrow or drops the sign would show.
    const FileKeys keys{QStringLiteral("CP932"), {-3, 7, 12, 2147483647}};
    ASSERT_TRUE(store->AttachFile(QStringLiteral("ENTRY"), QStringLiteral("ENTRY.DAT"), "No\n",
                                  keys, &error))
        << error.toStdString();
    const std::optional<FileKeys> read = keysOf(QStringLiteral("entry.dat"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->basis, keys.basis);
    EXPECT_EQ(read->numbers, keys.numbers);
    EXPECT_FALSE(keysOf(QStringLiteral("Other.dat")));

    // The overload without keys, with the very same content as before. Keys have to go because the
    // file was attached again, not because its bytes changed.
    ASSERT_TRUE(
        store->AttachFile(QStringLiteral("ENTRY"), QStringLiteral("Entry.Dat"), "No\n", &error));
    EXPECT_FALSE(keysOf(QStringLiteral("Entry.dat"))) << "the keys of the file it replaced";
    std::optional<QByteArray> content;
    ASSERT_TRUE(
        store->ReadFile(QStringLiteral("ENTRY"), QStringLiteral("entry.DAT"), &content, &error));
    EXPECT_EQ(content, QByteArray("No\n"));
}

TEST_P(EventStoreTest, ChangesSinceMarksHoldOnlyWhatIsNew) {
    const QString path = CreateEvent();
    QString error;
    auto store = OpenEventStore(path, &error);
    ASSERT_TRUE(store);
    ChangeSet all;
    // Default marks stand for having seen nothing, so this reads the whole event and gives the
    // marks that the next read starts from.
    ASSERT_TRUE(store->ReadChanges(StoreMarks(), &all, &error));
    EXPECT_EQ(all.runners.size(), 28);
    EXPECT_EQ(all.teams.size(), 5);
    ASSERT_TRUE(all.flagFieldsA);

    // One change to a runner and one extra command, committed outside the store under test. The
    // first has to come back as a changed runner row, the second as a record.
    CommitElsewhere(path,
                    {change::RunnerMemo{1003, QStringLiteral("m")},
                     change::ExtraCommand{QStringLiteral("ENTRY"), QStringLiteral("ENTRY_CANCEL"),
                                          QStringLiteral("ENTRY_1")}});
    bool committed = false;
    ASSERT_TRUE(store->OthersCommitted(&committed, &error));
    EXPECT_TRUE(committed);
    // Asking uses up the answer: the first call reports the outside commit, and the second says
    // false because nothing was committed in between.
    ASSERT_TRUE(store->OthersCommitted(&committed, &error));
    EXPECT_FALSE(committed);

    ChangeSet news;
    ASSERT_TRUE(store->ReadChanges(all.marks, &news, &error));
    ASSERT_EQ(news.runners.size(), 1);
    EXPECT_EQ(news.runners[0].number, 1003);
    // The parts that the outside commit did not touch stay empty or unset, although the first read
    // filled them.
    EXPECT_TRUE(news.teams.isEmpty());
    EXPECT_FALSE(news.flagFieldsA);
    ASSERT_EQ(news.records.size(), 1);
    EXPECT_EQ(news.records[0].terminal, QStringLiteral("elsewhere"));
    EXPECT_FALSE(news.filesChanged);

    ChangeSet nothing;
    // Marks move on with each read: with those of the second read, the same runner and record must
    // not come a second time.
    ASSERT_TRUE(store->ReadChanges(news.marks, &nothing, &error));
    EXPECT_FALSE(nothing.HasDataChanges());
    EXPECT_TRUE(nothing.records.isEmpty());
}

// Writers on several connections at once: every record is stored, sequence
// numbers grow in the order the commits became visible, so a reader that
// asks only for what is after the last sequence it saw misses nothing.
TEST_P(EventStoreTest, ConcurrentWritersCommitInSequenceOrder) {
    const QString path = CreateEvent();
    constexpr int kWriters = 3;
    constexpr int kCommits = 40;
    QList<QThread*> writers;
    for (int w = 0; w < kWriters; ++w) {
        // Each thread opens its own store, because a Qt SQL connection may be used only in the
        // thread that created it. The path is captured by value, so the thread does not depend on
        // the loop.
        writers.append(QThread::create([path, w] {
            QString error;
            auto store = OpenEventStore(path, &error);
            // A store that fails to open ends the loop at once, and the results of Commit are not
            // looked at here; either failure shows up later as fewer than 120 records.
            for (int i = 0; store && i < kCommits; ++i) {
                // The number w * 1000 + i differs for each commit, for example ENTRY_2005 for
                // commit 5 of writer 2. Each writer changes a runner of its own, so they compete
                // for the database and not for the same row.
                store->Commit(
                    {change::ExtraCommand{QStringLiteral("ENTRY"), QStringLiteral("ENTRY_CANCEL"),
                                          QStringLiteral("ENTRY_%1").arg(w * 1000 + i)},
                     change::RunnerMemo{1001 + w, QString::number(i)}},
                    QStringLiteral("W%1").arg(w), QDateTime::currentDateTimeUtc(), &error);
            }
        }));
    }
    QString error;
    auto reader = OpenEventStore(path, &error);
    ASSERT_TRUE(reader) << error.toStdString();
    for (QThread* writer : writers)
        writer->start();
    QList<qint64> seen;
    StoreMarks marks;
    // A failing ASSERT leaves this lambda only, not the test; the marks then stay as they were. On
    // success they move past what was just read, so a record that became visible later with a
    // lower sequence would be lost for good and missing from seen.
    const auto readNew = [&] {
        ChangeSet news;
        ASSERT_TRUE(reader->ReadChanges(marks, &news, &error)) << error.toStdString();
        for (const ExtraRecordRow& record : news.records)
            seen.append(record.sequence);
        marks = news.marks;
    };
    while (std::any_of(writers.begin(), writers.end(), [](QThread* t) { return !t->isFinished(); }))
        readNew();
    // Commits made between the last read of the loop and the end of the last writer are picked up
    // here.
    readNew();
    for (QThread* writer : writers) {
        // Deleting a QThread that still runs ends the program, so the end of the thread is waited
        // for first.
        writer->wait();
        delete writer;
    }
    // Three checks that need each other: 3 * 40 = 120 shows that nothing was missed, the order
    // shows that sequences grew, and the set catches duplicates, which is_sorted lets pass.
    ASSERT_EQ(seen.size(), kWriters * kCommits);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(QSet<qint64>(seen.begin(), seen.end()).size(), seen.size());
    QList<ExtraRecordRow> all;
    // One full read from the start must agree with the sum of the small reads above.
    ASSERT_TRUE(reader->ReadRecords(0, QString(), &all, &error));
    EXPECT_EQ(all.size(), kWriters * kCommits);
}

// TEST_P only defines the cases; without an instantiation they would not run.
KAVRO_ON_BOTH_BACKENDS(EventStoreTest);

// A server event goes only into an empty database.
TEST_F(StoreTest, AServerEventNeedsAnEmptyDatabase) {
    if (!UseBackend(Backend::Server))
        GTEST_SKIP() << "no test server";
    QString error;
    const QString foreign = NewServerDatabase(&error);
    // An empty location means that the database could not be made, so nothing below would have
    // anything to work on.
    ASSERT_FALSE(foreign.isEmpty()) << error.toStdString();
    {
        // A bare connection, below the level of the event store, puts in a single table of someone
        // else's. The block closes it before creation is tried on that database.
        auto connection = SqlConnection::Open(*EventLocation::Parse(foreign, &error), &error);
        ASSERT_TRUE(connection) << error.toStdString();
        ASSERT_TRUE(connection->Exec(QStringLiteral("CREATE TABLE things (x INTEGER)"), &error));
    }
    EXPECT_FALSE(CreateEventStore(foreign, QStringLiteral("x"), QStringLiteral("X"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("already holds other tables")))
        << error.toStdString();
    // Opening the same database fails with a text of its own: creating complains about the tables
    // that are there, opening about the event that is not.
    EXPECT_FALSE(OpenEventStore(foreign, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("holds no Kavro event"))) << error.toStdString();

    const QString event = CreateEvent();
    // The second way of not being empty: the database holds an event already. Reading its header
    // afterwards shows that its name was not replaced by "x".
    EXPECT_FALSE(CreateEventStore(event, QStringLiteral("x"), QStringLiteral("X"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("already holds an event"))) << error.toStdString();
    auto store = OpenEventStore(event, &error);
    ASSERT_TRUE(store) << error.toStdString();
    EventHeader header;
    ASSERT_TRUE(store->ReadHeader(&header, &error));
    EXPECT_EQ(header.name, QStringLiteral("Test Relay"));
    EXPECT_EQ(header.schemaVersion, CurrentSchemaVersion());
}

// A server event of the version before the keys of attached files is
// brought up to date by opening it to write, and its entry list, read back
// in pieces, is the one it held; it has no keys until it is attached again.
TEST_F(StoreTest, AnOlderServerEventKeepsItsFilesWhenBroughtUpToDate) {
    if (!UseBackend(Backend::Server))
        GTEST_SKIP() << "no test server";
    QString error;
    const QString url = NewServerDatabase(&error);
    ASSERT_FALSE(url.isEmpty()) << error.toStdString();
    QByteArray list = "No\tName\r\n";
    // Lines are added until the list reaches 600,000 bytes, large enough to be read back in
    // several pieces. The entry numbers make the lines differ, so a lost or swapped piece changes
    // the content.
    for (int entry = 1; list.size() < 600 * 1000; ++entry)
        list += QByteArray::number(entry) + "\tRunner " + QByteArray::number(entry) + "\r\n";
    {
        auto connection = SqlConnection::Open(*EventLocation::Parse(url, &error), &error);
        ASSERT_TRUE(connection) << error.toStdString();
        // Running only the steps below the file keys version builds the old schema from the
        // program's own migrations, so the test keeps no copy of it.
        for (const SchemaMigration& step : PostgresMigrations()) {
            if (step.version >= kFileKeysSchemaVersion)
                continue;
            for (const QString& statement : step.statements) {
                ASSERT_TRUE(connection->Exec(statement, &error)) << error.toStdString();
            }
        }
        // Written by hand, since no store creates an event in the old form: the version row says
        // how far the schema has come, and the event row gives the header its name and code.
        for (const QString& statement :
             {QStringLiteral("INSERT INTO schema_version (version) VALUES (3)"),
              QStringLiteral("INSERT INTO event (id, name, code) VALUES (1, 'Old', 'OLD')")})
            ASSERT_TRUE(connection->Exec(statement, &error)) << error.toStdString();
        // Inserted with plain SQL into the columns the old schema has. The list is bound as a
        // parameter, so its bytes need no quoting.
        ASSERT_TRUE(connection->Run(QStringLiteral("INSERT INTO extra_files (class, file_name, "
                                                   "content, attached) VALUES (?, ?, ?, ?)"),
                                    {QStringLiteral("ENTRY"), QStringLiteral("Entry.dat"), list,
                                     QStringLiteral("2026-01-01T00:00:00.000Z")},
                                    &error))
            << error.toStdString();
    }
    // This call does the upgrade; the checks below read through the store it returns.
    auto store = OpenEventStore(url, &error);
    ASSERT_TRUE(store) << error.toStdString();
    EventHeader header;
    ASSERT_TRUE(store->ReadHeader(&header, &error)) << error.toStdString();
    EXPECT_EQ(header.schemaVersion, CurrentSchemaVersion());
    std::optional<QByteArray> content;
    ASSERT_TRUE(
        store->ReadFile(QStringLiteral("ENTRY"), QStringLiteral("Entry.dat"), &content, &error))
        << error.toStdString();
    EXPECT_TRUE(content == list);
    std::optional<FileKeys> keys;
    // The call has to succeed with an empty result. If the upgrade had not made room for the keys,
    // it would fail instead of finding none.
    ASSERT_TRUE(
        store->ReadFileKeys(QStringLiteral("ENTRY"), QStringLiteral("Entry.dat"), &keys, &error));
    EXPECT_FALSE(keys);
}

} // namespace
} // namespace kavro::client::test
