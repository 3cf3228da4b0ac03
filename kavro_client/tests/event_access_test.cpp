// How events are opened: a file is recognised as an event, at a known schema
// version, before anything is changed; reading never changes an event (no
// migration, no journal switch), also not through the tool's read commands;
// read-only files and folders can still be inspected.

#include "ToolTestSupport.h"
#include "store/SqlEventStore.h"
#include "store/SqlSchema.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <grp.h>
#include <unistd.h>

namespace kavro::client::test {
namespace {

using Access = EventLocation::Access;

// Runs SQL statements on a file through a plain connection of its own.
void Execute(const QString& path, const QStringList& statements) {
    // The connection gets a name of its own, so it leaves the default connection alone. The name
    // only has to stay the same within this call, because the connection is removed again at the
    // end.
    const QString name = QStringLiteral("setup-%1").arg(qHash(path));
    {
        // The inner block destroys the database handle and the queries before removeDatabase is
        // called. Qt warns that a connection is still in use, and its queries stop working, if a
        // handle outlives the removal.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        for (const QString& statement : statements) {
            // The SQLite driver runs one statement per exec call, so callers pass one statement
            // per list entry. A failed assertion leaves this helper at once; the calling test
            // carries on.
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
        }
    }
    QSqlDatabase::removeDatabase(name);
}

// Everything that opening could change: the file's bytes, what its
// write-ahead log holds and a rollback journal. (A reader may leave an empty
// log and the shared-memory index beside a file in write-ahead log mode:
// they hold nothing of the event.)
QByteArray FileState(const QString& path) {
    // The placeholder keeps a missing file apart from an empty one.
    QFile file(path);
    QByteArray state = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    // A missing log has size 0 for QFileInfo, so no log and an empty log compare as equal. A file
    // with the bytes "abc" and nothing beside it gives "abc wal:0". For the log it is the length
    // that counts, not the bytes in it.
    state += " wal:" + QByteArray::number(QFileInfo(path + QStringLiteral("-wal")).size());
    state += QFileInfo::exists(path + QStringLiteral("-journal")) ? " journal" : "";
    return state;
}

// Builds the files that the tests try to open: events stopped at an older schema version, and a
// database that is no event at all. Tests take FileState after building a file and compare it
// again after each attempt, or group of attempts, to open it.
class EventAccessTest : public ToolTest {
protected:
    // An event file as an older version of the schema left it, with one
    // runner and one record.
    QString OlderEvent(const QString& name, int version) {
        const QString path = Path(name);
        // The journal mode is stored in the database file, so the event is already in write-ahead
        // log mode when it is opened. When Execute closes the last connection, SQLite moves the
        // log into the file and deletes it, so the state taken afterwards normally starts from
        // "wal:0".
        QStringList statements{QStringLiteral("PRAGMA journal_mode = WAL")};
        // Replays the real migration steps up to the wanted version: for version 2 the steps 1 and
        // 2 run and later ones are left out. The statements run in the order in which
        // SqliteMigrations lists them.
        for (const SchemaMigration& step : SqliteMigrations()) {
            if (step.version <= version)
                statements += step.statements;
        }
        // These rows must fit each older schema from version 1 on, so they may name only columns
        // that exist there. Runner 7 and the ENTRY_1 record are looked for again in
        // ReadThenMigrate, before and after the migration.
        statements +=
            {QStringLiteral("INSERT INTO schema_version (version) VALUES (%1)").arg(version),
             QStringLiteral("INSERT INTO event (id, name, code) VALUES (1, 'Old', 'OLD')"),
             QStringLiteral("INSERT INTO runners (number, name1) VALUES (7, 'Seven')"),
             QStringLiteral("INSERT INTO extra_records (class, command, data, terminal, "
                            "time) VALUES ('ENTRY', 'ENTRY_CANCEL', 'ENTRY_1', 'T', "
                            "'2026-01-01T00:00:00.000Z')")};
        Execute(path, statements);
        return path;
    }

    // Reads an event of that older version with the read commands, then
    // writes to it.
    void ReadThenMigrate(int version);

    // Another program's file that happens to have a schema_version table.
    QString ForeignFile(const QString& name) {
        // The version stored here is 1, which is also a version that a real older event can have.
        // A check of the version number alone would therefore accept this file; recognising an
        // event has to look at more than that.
        const QString path = Path(name);
        Execute(path, {QStringLiteral("CREATE TABLE schema_version (version INTEGER)"),
                       QStringLiteral("INSERT INTO schema_version VALUES (1)"),
                       QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)"),
                       QStringLiteral("INSERT INTO notes (text) VALUES ('keep me')")});
        return path;
    }
};

TEST_F(EventAccessTest, AnotherProgramsFileIsRefusedBeforeAnythingChanges) {
    const QString path = ForeignFile(QStringLiteral("other.db"));
    const QByteArray before = FileState(path);
    // The file is compared after each access mode, so a change made by the first attempt cannot be
    // mistaken for one made by the second.
    for (const Access access : {Access::ReadWrite, Access::ReadOnly}) {
        QString error;
        EXPECT_FALSE(OpenEventStore(path, &error, access));
        EXPECT_TRUE(error.contains(QStringLiteral("is not a Kavro event file")))
            << error.toStdString();
        EXPECT_EQ(FileState(path), before);
    }
    // Two commands that read and one that writes. The attach command names the same file as its
    // source, so a missing source file cannot be the reason for the failure.
    for (const QStringList& command :
         {QStringList{QStringLiteral("info"), path}, QStringList{QStringLiteral("records"), path},
          QStringList{QStringLiteral("attach"), path, QStringLiteral("X"), path}}) {
        const ToolRun run = Tool(command);
        EXPECT_EQ(run.exitCode, 1) << command.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("is not a Kavro event file")))
            << run.err.toStdString();
        // One line break means that the message is a single line, with no second error after it.
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
        EXPECT_EQ(FileState(path), before) << command.join(u' ').toStdString();
    }
}

TEST_F(EventAccessTest, AnUnknownSchemaVersionIsRefusedBeforeAnythingChanges) {
    // Each case spoils the version of a fresh event in its own way. "newer" uses the current
    // version plus one, the smallest unknown number. "null" builds the table anew without
    // constraints, so that the column accepts NULL. "text" works because SQLite keeps a text that
    // is no number as text, even in an integer column. "two rows" adds version 1, a known number,
    // so it is the second row that must lead to the refusal.
    const struct {
        const char* label;
        QStringList statements;
        const char* messagePart;
    } cases[] = {
        {"newer",
         {QStringLiteral("UPDATE schema_version SET version = %1").arg(CurrentSchemaVersion() + 1)},
         "this program knows"},
        {"zero", {QStringLiteral("UPDATE schema_version SET version = 0")}, "no schema version"},
        {"negative",
         {QStringLiteral("UPDATE schema_version SET version = -1")},
         "no schema version"},
        {"null",
         {QStringLiteral("DROP TABLE schema_version"),
          QStringLiteral("CREATE TABLE schema_version (version INTEGER)"),
          QStringLiteral("INSERT INTO schema_version VALUES (NULL)")},
         "no schema version"},
        {"text",
         {QStringLiteral("UPDATE schema_version SET version = 'two'")},
         "no schema version"},
        {"none", {QStringLiteral("DELETE FROM schema_version")}, "no schema version"},
        {"two rows",
         {QStringLiteral("INSERT INTO schema_version (version) VALUES (1)")},
         "no schema version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = CreateEvent(QStringLiteral("%1.kavro").arg(QLatin1String(c.label)));
        Execute(path, c.statements);
        // Taken after the statements have run, so the spoiled version belongs to the expected
        // state and only the attempts below can make a difference.
        const QByteArray before = FileState(path);
        for (const Access access : {Access::ReadWrite, Access::ReadOnly}) {
            QString error;
            EXPECT_FALSE(OpenEventStore(path, &error, access));
            EXPECT_TRUE(error.contains(QLatin1String(c.messagePart))) << error.toStdString();
        }
        const ToolRun info = Tool({QStringLiteral("info"), path});
        EXPECT_EQ(info.exitCode, 1);
        EXPECT_TRUE(info.err.contains(QLatin1String(c.messagePart))) << info.err.toStdString();
        // Sending is a command that writes. It has to fail on the version as well, before it
        // migrates the event or adds its record. The comparison below covers both opens and both
        // commands together.
        const ToolRun send = Tool({QStringLiteral("send"), path, QStringLiteral("ENTRY"),
                                   QStringLiteral("ENTRY_CANCEL"), QStringLiteral("ENTRY_12")});
        EXPECT_EQ(send.exitCode, 1);
        EXPECT_EQ(FileState(path), before);
    }
}

// Every older version: before the card side (1), before the runners' start
// times (2), before the keys of attached files (3) and before the roles of
// names and the ids of IOF lists (4).
TEST_F(EventAccessTest, ReadingAnOlderEventLeavesItAsItIsAndWritingMigratesIt) {
    // The loop ends before the current version, so a new migration brings the version before it
    // into the test without a change here. A failed assertion in ReadThenMigrate leaves that one
    // call, and the loop goes on with the next version.
    for (int version = 1; version < CurrentSchemaVersion(); ++version) {
        SCOPED_TRACE(version);
        ReadThenMigrate(version);
    }
}

void EventAccessTest::ReadThenMigrate(int version) {
    const QString path = OlderEvent(QStringLiteral("old-%1.kavro").arg(version), version);
    const QByteArray before = FileState(path);
    {
        QString error;
        auto store = OpenEventStore(path, &error, Access::ReadOnly);
        ASSERT_TRUE(store) << error.toStdString();
        EventHeader header;
        ASSERT_TRUE(store->ReadHeader(&header, &error)) << error.toStdString();
        EXPECT_EQ(header.schemaVersion, version);
        StoreCounts counts;
        ASSERT_TRUE(store->ReadCounts(&counts, &error)) << error.toStdString();
        EXPECT_EQ(counts.runners, 1);
        // Read as it is: what its version does not hold reads as empty.
        ChangeSet all;
        ASSERT_TRUE(store->ReadChanges(StoreMarks(), &all, &error)) << error.toStdString();
        ASSERT_EQ(all.runners.size(), 1);
        EXPECT_EQ(all.runners[0].name1, QStringLiteral("Seven"));
        EXPECT_EQ(all.runners[0].familyName, QString());
        EXPECT_EQ(all.runners[0].startTime, kNoFinishTime);
        EXPECT_FALSE(store->Commit({change::RunnerMemo{7, QStringLiteral("m")}},
                                   QStringLiteral("T"), QDateTime::currentDateTimeUtc(), &error));
    }
    EXPECT_EQ(FileState(path), before);

    const ToolRun info = Tool({QStringLiteral("info"), path});
    EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("Schema version: %1").arg(version)))
        << info.out.toStdString();
    const ToolRun records = Tool({QStringLiteral("records"), path});
    EXPECT_EQ(records.exitCode, 0) << records.err.toStdString();
    EXPECT_TRUE(records.out.contains(QStringLiteral("ENTRY_CANCEL,ENTRY_1")));
    const ToolRun use = Tool({QStringLiteral("entry-use"), path});
    EXPECT_EQ(use.exitCode, 0) << use.err.toStdString();
    EXPECT_EQ(FileState(path), before) << "read commands never migrate";

    // A command that writes brings the event up to date first.
    WriteText(QStringLiteral("list.txt"), "No\r\n1\r\n");
    const ToolRun readouts = Tool({QStringLiteral("readouts"), path});
    EXPECT_EQ(FileState(path), before) << "readouts never migrates";
    const ToolRun attach = Tool({QStringLiteral("attach"), path, QStringLiteral("ENTRY"),
                                 Path(QStringLiteral("list.txt")), QStringLiteral("--as"),
                                 QStringLiteral("Entry.dat")});
    ASSERT_EQ(attach.exitCode, 0) << attach.err.toStdString();
    QString error;
    auto store = OpenEventStore(path, &error, Access::ReadOnly);
    ASSERT_TRUE(store) << error.toStdString();
    EventHeader header;
    ASSERT_TRUE(store->ReadHeader(&header, &error));
    EXPECT_EQ(header.schemaVersion, CurrentSchemaVersion());
    StoreCounts counts;
    ASSERT_TRUE(store->ReadCounts(&counts, &error));
    EXPECT_EQ(counts.runners, 1);
    EXPECT_EQ(counts.records, 1);
    ChangeSet all;
    ASSERT_TRUE(store->ReadChanges(StoreMarks(), &all, &error)) << error.toStdString();
    ASSERT_EQ(all.runners.size(), 1);
    EXPECT_EQ(all.runners[0].name1, QStringLiteral("Seven"));
}

// The user the read-only checks run the tool as: this user, or an
// unprivileged one when the tests run as root (to whom permissions mean
// nothing).
constexpr int kNobody = 65534;
// Differs from 0 and 1, the exit codes these tests expect from the tool itself, so a caller can
// tell that the tool did not run as the other user.
constexpr int kCannotSwitchUser = 97;

// Makes events read-only with Lock and runs the tool on them with Restricted. The event must be
// complete before it is locked, and the locked folders are noted so that TearDown can open them
// again.
class ReadOnlyEventTest : public EventAccessTest {
protected:
    void SetUp() override {
        EventAccessTest::SetUp();
        // Root passes the permission checks on files whatever their mode says, so a read-only file
        // would stop nothing. Restricted uses this flag to decide whether to switch users.
        asRoot_ = geteuid() == 0;
        // The unprivileged user must reach the test's folder.
        QFile::setPermissions(Path(QString()), QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ExeOwner | QFile::ReadOther |
                                                   QFile::ExeOther | QFile::ReadGroup |
                                                   QFile::ExeGroup);
    }
    void TearDown() override {
        // Deleting a file needs write permission on its folder, so the owner gets it back before
        // the base class takes its turn.
        for (const QString& folder : lockedFolders_)
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EventAccessTest::TearDown();
    }

    // Runs the tool as a user who may not write to read-only files.
    ToolRun Restricted(const QStringList& arguments) {
        if (!asRoot_)
            return Tool(arguments);
        // Also when that user cannot run the tool where it was built (a build
        // folder in root's home), the check cannot be made.
        return Tool(arguments, {}, [] {
            // The order matters: once setuid has given up root, the process may no longer change
            // its groups. access checks with the real user, which setuid has changed too, so it
            // answers for the unprivileged one. _exit ends the process at once, without exit
            // handlers or flushing buffers copied from the parent.
            if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0 ||
                access(KAVRO_EVENT_TOOL, X_OK) != 0)
                _exit(kCannotSwitchUser);
        });
    }

    // A demo-like event in `folder`, then the file made read-only, and the
    // folder too when `lockFolder`.
    QString ReadOnlyEvent(const QString& folder, bool lockFolder) {
        QDir().mkpath(Path(folder));
        // Of the two runners only 12 is entered by the record below. That leaves runner 7, Jiro,
        // as the single unused one that the entry-use check expects.
        const QString path = CreateEvent(folder + QStringLiteral("/event.kavro"),
                                         "No\tName\r\n12\tTaro\r\n7\tJiro\r\n");
        CommitElsewhere(
            path, {change::ExtraCommand{QStringLiteral("ENTRY"), QStringLiteral("ENTRY_INDIVIDUAL"),
                                        QStringLiteral("RUNNER_1001/zq2wd/ENTRY_12")}});
        Lock(path, folder, lockFolder);
        return path;
    }

    // The file becomes readable for all and writable for none (0444). The folder becomes 0555 when
    // it is locked and 0777 otherwise, so that in the second case even the unprivileged user can
    // create files beside the event, as SQLite does in write-ahead log mode.
    void Lock(const QString& path, const QString& folder, bool lockFolder) {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        const auto open = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                          QFile::ReadOther | QFile::ExeOther;
        QFile::setPermissions(Path(folder), lockFolder ? open
                                                       : open | QFile::WriteOwner |
                                                             QFile::WriteGroup | QFile::WriteOther);
        // Noted for unlocked folders as well, so TearDown resets the permissions of both kinds.
        lockedFolders_.append(Path(folder));
    }

    bool asRoot_ = false;
    QStringList lockedFolders_;
};

TEST_F(ReadOnlyEventTest, AReadOnlyEventCanStillBeInspected) {
    for (const bool lockFolder : {false, true}) {
        SCOPED_TRACE(lockFolder ? "read-only folder" : "read-only file");
        const QString folder = lockFolder ? QStringLiteral("locked") : QStringLiteral("open");
        const QString path = ReadOnlyEvent(folder, lockFolder);
        const QByteArray before = FileState(path);

        const ToolRun info = Restricted({QStringLiteral("info"), path});
        // The first command settles whether the switch of users works. The later ones use the same
        // user and tool, so they need no check of their own. The skip ends the whole test, not
        // just this pass.
        if (info.exitCode == kCannotSwitchUser)
            GTEST_SKIP() << "running as root and cannot run the tool as an unprivileged user, "
                            "so file permissions cannot be tested";
        EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
        EXPECT_TRUE(info.out.contains(QStringLiteral("Change records: 1")))
            << info.out.toStdString();
        const ToolRun records = Restricted({QStringLiteral("records"), path});
        EXPECT_EQ(records.exitCode, 0) << records.err.toStdString();
        // The stored data is "RUNNER_1001/zq2wd/ENTRY_12"; the listing shows its first and last
        // part and leaves out the middle one.
        EXPECT_TRUE(records.out.contains(QStringLiteral("ENTRY_INDIVIDUAL,RUNNER_1001,ENTRY_12")));
        const ToolRun use = Restricted({QStringLiteral("entry-use"), path});
        EXPECT_EQ(use.exitCode, 0) << use.err.toStdString();
        EXPECT_TRUE(use.out.startsWith(QStringLiteral("No use: 1\n0007\tJiro")))
            << use.out.toStdString();

        // A command that writes says why it cannot.
        const ToolRun send =
            Restricted({QStringLiteral("send"), path, QStringLiteral("ENTRY"),
                        QStringLiteral("ENTRY_CANCEL"), QStringLiteral("ENTRY_7")});
        // The error must name the missing write permission. Taking the file for a foreign one
        // would send the user in the wrong direction.
        EXPECT_EQ(send.exitCode, 1);
        EXPECT_TRUE(send.err.contains(QStringLiteral("read-only"))) << send.err.toStdString();
        EXPECT_FALSE(send.err.contains(QStringLiteral("not a Kavro event")));
        // In a locked folder nothing can be created beside the event either, so the whole state
        // must be the same. With a writable folder this is not demanded.
        if (lockFolder) {
            EXPECT_EQ(FileState(path), before);
        }
    }
}

TEST_F(ReadOnlyEventTest, AnUnreadableWriteAheadLogIsReportedAsReadOnly) {
    // A copy taken while a program had changes in the event's write-ahead
    // log: the log comes along, the shared-memory file does not.
    const QString path = CreateEvent(QStringLiteral("live.kavro"));
    const QString copyFolder = QStringLiteral("copy");
    QDir().mkpath(Path(copyFolder));
    const QString copy = Path(copyFolder + QStringLiteral("/live.kavro"));
    {
        // The connection stays open while the files are copied. Closing the last one would move
        // the log into the database file and delete it, and there would be no log left to copy.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("live"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        // Stops SQLite from moving the log into the database file by itself, so the update below
        // stays in the log.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("UPDATE runners SET memo = 'in the log'")));
        // Makes sure that the update really reached the log; with an empty one the copy would not
        // show the case under test.
        ASSERT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
        ASSERT_TRUE(QFile::copy(path, copy));
        ASSERT_TRUE(QFile::copy(path + QStringLiteral("-wal"), copy + QStringLiteral("-wal")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("live"));
    QFile::setPermissions(copy + QStringLiteral("-wal"), QFile::ReadOwner | QFile::ReadOther);
    // SQLite needs the shared-memory file to read a log in the usual way. With the folder locked
    // it cannot be created, so the tool has to report this instead of showing the event without
    // the logged changes.
    Lock(copy, copyFolder, true);

    const ToolRun info = Restricted({QStringLiteral("info"), copy});
    if (info.exitCode == kCannotSwitchUser)
        GTEST_SKIP() << "running as root and cannot run the tool as an unprivileged user";
    EXPECT_EQ(info.exitCode, 1);
    EXPECT_TRUE(info.err.contains(QStringLiteral("read-only"))) << info.err.toStdString();
    EXPECT_EQ(info.err.count(u'\n'), 1) << info.err.toStdString();
    EXPECT_FALSE(info.err.contains(QStringLiteral("not a Kavro event")));
}

// A store opened read-only cannot write, on a file and on a server.
class ReadOnlyStoreTest : public BackendTest {};

// Runs once for each backend. Commit and AttachFile are tried separately, since both write to the
// event, and a second store then looks at what was really stored.
TEST_P(ReadOnlyStoreTest, AReadOnlyStoreReadsButNeverWrites) {
    const QString event = CreateEvent();
    QString error;
    auto store = OpenEventStore(event, &error, Access::ReadOnly);
    ASSERT_TRUE(store) << error.toStdString();
    StoreCounts counts;
    ASSERT_TRUE(store->ReadCounts(&counts, &error)) << error.toStdString();
    EXPECT_EQ(counts.records, 0);
    EXPECT_FALSE(
        store->Commit({change::ExtraCommand{QStringLiteral("ENTRY"), QStringLiteral("ENTRY_CANCEL"),
                                            QStringLiteral("ENTRY_12")}},
                      QStringLiteral("T"), QDateTime::currentDateTimeUtc(), &error));
    EXPECT_FALSE(store->AttachFile(QStringLiteral("X"), QStringLiteral("x.txt"), "x", &error));
    // Opened with the default access while the read-only store is still open. Its counts come from
    // a separate store, not from the one whose writes were refused.
    auto writer = OpenEventStore(event, &error);
    ASSERT_TRUE(writer) << error.toStdString();
    ASSERT_TRUE(writer->ReadCounts(&counts, &error));
    EXPECT_EQ(counts.records, 0);
    // The one file was there before; "x.txt" would have made it two.
    EXPECT_EQ(counts.files.size(), 1);
}
// GoogleTest runs a parameterised test only once its suite is instantiated, so each such fixture
// needs this line.
KAVRO_ON_BOTH_BACKENDS(ReadOnlyStoreTest);

} // namespace
} // namespace kavro::client::test
