/*
 * Keeps an event in one SQLite file: opening, creation, schema upgrades and incremental reads.
 * Opening checks the path, connects, looks for the schema_version table and runs the missing
 * schema steps; creation runs the steps from version 0 and then inserts the event row. Queries
 * with bound values go through Run, which caches prepared statements by their SQL text, while
 * transaction control goes through RunPlain. A transaction spans Begin to Finish, and Finish also
 * has to be called after a failed step so that the transaction is rolled back. Callers pass in the
 * marks from their last read and get back newer rows with new marks.
 */
#include "SqliteEventStore.h"

#include "SqliteSchema.h"
#include "SqliteValues.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QVariant>

namespace kavro::client {

namespace {

using namespace sqlite;

// Qt registers connections under process-wide names, and adding a name twice replaces the earlier
// connection. Numbering the names keeps stores apart even on the same file; the atomic allows
// stores to be constructed on several threads.
QAtomicInt g_connectionCounter;

// Reads columns by position, so indexes 0 to 15 must stay in step with the order of
// kRunnerColumns, which ReadRunners selects.
RunnerRow RunnerFromQuery(const QSqlQuery& q) {
    RunnerRow r;
    r.number = q.value(0).toInt();
    r.name1 = q.value(1).toString();
    r.name2 = q.value(2).toString();
    r.club1 = q.value(3).toString();
    r.club2 = q.value(4).toString();
    r.country1 = q.value(5).toString();
    r.country2 = q.value(6).toString();
    r.age = q.value(7).toInt();
    r.sex = q.value(8).toInt();
    r.cardNumber = q.value(9).toInt();
    r.cardMemo = q.value(10).toString();
    r.phone = q.value(11).toString();
    r.memo = q.value(12).toString();
    // NULL marks a runner without a relay team, which the row shows as 0; ReadCounts relies on the
    // same NULL to tell relay runners apart.
    r.teamNumber = q.value(13).isNull() ? 0 : q.value(13).toInt();
    r.leg = q.value(14).isNull() ? 0 : q.value(14).toInt();
    r.manualFinishTime = q.value(15).isNull() ? kNoFinishTime : q.value(15).toDouble();
    return r;
}

} // namespace

// Takes a name such as "kavro-event-store-0" but does not touch the file; the store is usable
// after Connect succeeds.
SqliteEventStore::SqliteEventStore(const QString& path)
    : path_(path),
      connectionName_(
          QStringLiteral("kavro-event-store-%1").arg(g_connectionCounter.fetchAndAddOrdered(1))) {}

// The order matters: Qt wants the queries and database handles of a connection gone before its
// name is removed, or it warns that the connection is still in use.
SqliteEventStore::~SqliteEventStore() {
    statements_.clear();
    if (db_.isValid())
        db_.close();
    // Assigning an empty handle drops this object's reference to the connection; closing alone
    // would not.
    db_ = QSqlDatabase();
    // The name is not registered if Connect stopped early because the driver was missing.
    if (QSqlDatabase::contains(connectionName_))
        QSqlDatabase::removeDatabase(connectionName_);
}

// Returns null with a message in *error on failure. The path checks come first because they give
// clearer messages than SQLite would.
std::unique_ptr<EventStore> SqliteEventStore::Open(const QString& path, QString* error) {
    const QFileInfo info(path);
    if (path.isEmpty()) {
        *error = QStringLiteral("No event file was given.");
        return nullptr;
    }
    // This has to precede Connect, since SQLite by default creates a missing file when opening it.
    if (!info.exists()) {
        *error = QStringLiteral("The event file \"%1\" does not exist.").arg(path);
        return nullptr;
    }
    if (info.isDir()) {
        *error = QStringLiteral("\"%1\" is a folder, not an event file.").arg(path);
        return nullptr;
    }
    if (!info.isReadable()) {
        *error = QStringLiteral("The event file \"%1\" cannot be read.").arg(path);
        return nullptr;
    }
    if (!info.isWritable()) {
        *error = QStringLiteral("The event file \"%1\" is read-only.").arg(path);
        return nullptr;
    }
    std::unique_ptr<SqliteEventStore> store(new SqliteEventStore(info.absoluteFilePath()));
    int version = 0;
    // The check runs before Migrate, so a database of another kind is refused before schema
    // statements run on it.
    if (!store->Connect(error) || !store->CheckIsEventDatabase(&version, error))
        return nullptr;
    // The steps go upwards, so there is no way to bring a newer file back to a version this
    // program knows.
    if (version > CurrentSchemaVersion()) {
        *error = QStringLiteral("The event file \"%1\" has schema version %2; this program knows "
                                "versions up to %3.")
                     .arg(path)
                     .arg(version)
                     .arg(CurrentSchemaVersion());
        return nullptr;
    }
    // If the newest step is 4, a file at version 2 gets steps 3 and 4 here, and a file at 4 skips
    // this.
    if (version < CurrentSchemaVersion() && !store->Migrate(version, error))
        return nullptr;
    // This first call records the starting data version. Its answer carries no information,
    // because dataVersion_ is still -1 and the result is therefore false.
    bool unused = false;
    if (!store->OthersCommitted(&unused, error))
        return nullptr;
    return store;
}

// Builds a new event in three stages: connection, schema, event row. If one fails, the partly
// built file is removed, so a retry does not stop at the check for an existing file.
std::unique_ptr<EventStore> SqliteEventStore::Create(const QString& path, const QString& eventName,
                                                     const QString& eventCode, QString* error) {
    const QFileInfo info(path);
    if (path.isEmpty()) {
        *error = QStringLiteral("No event file was given.");
        return nullptr;
    }
    if (info.exists()) {
        *error = QStringLiteral("\"%1\" already exists; an event is never written over a file.")
                     .arg(path);
        return nullptr;
    }
    // SQLite creates the database file but not its folders.
    if (!info.absoluteDir().exists()) {
        *error = QStringLiteral("The folder of \"%1\" does not exist.").arg(path);
        return nullptr;
    }
    std::unique_ptr<SqliteEventStore> store(new SqliteEventStore(info.absoluteFilePath()));
    if (!store->Connect(error) || !store->Migrate(0, error) ||
        !store->Initialise(eventName, eventCode, error)) {
        // Closes the connection before the files are removed, as an open database would still hold
        // them. The -wal and -shm files are SQLite's write-ahead log and its shared-memory index.
        store.reset();
        QFile::remove(info.absoluteFilePath());
        QFile::remove(info.absoluteFilePath() + QStringLiteral("-wal"));
        QFile::remove(info.absoluteFilePath() + QStringLiteral("-shm"));
        return nullptr;
    }
    bool unused = false;
    store->OthersCommitted(&unused, error);
    return store;
}

bool SqliteEventStore::Connect(QString* error) {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        *error =
            QStringLiteral("The SQLite driver of Qt is not installed (package libqt6sql6-sqlite).");
        return false;
    }
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    db_.setDatabaseName(path_);
    // Options have to be set before open(), which is when the driver reads them. The timeout is in
    // milliseconds.
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db_.open()) {
        *error = QStringLiteral("The event file \"%1\" cannot be opened: %2")
                     .arg(path_, SqlMessage(db_.lastError()));
        return false;
    }
    // SQLite keeps this setting per connection, not in the file, and ignores a change inside a
    // transaction, so it is made here before the first Begin.
    return RunPlain(QStringLiteral("PRAGMA foreign_keys = ON"), error);
}

// Sets *version and switches on the write-ahead log once the file is recognised. It must run
// outside a transaction, where SQLite allows the journal mode to change.
bool SqliteEventStore::CheckIsEventDatabase(int* version, QString* error) {
    QString detail;
    bool ok = false;
    const qint64 tables = ScalarInt(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
        {QStringLiteral("schema_version")}, &ok, &detail);
    // SQLite may put off reading the file until the first query, so a file of another format can
    // pass open() and fail here. It gets the same message as a database without the table.
    if (!ok || tables != 1) {
        *error = QStringLiteral("\"%1\" is not a Kavro event file.").arg(path_);
        return false;
    }
    // max() returns a row even for an empty table; its NULL then reads as version 0.
    const qint64 stored =
        ScalarInt(QStringLiteral("SELECT max(version) FROM schema_version"), {}, &ok, &detail);
    if (!ok) {
        *error =
            QStringLiteral("The schema version of \"%1\" cannot be read: %2").arg(path_, detail);
        return false;
    }
    *version = static_cast<int>(stored);
    // The write-ahead log lets readers go on while one client commits.
    return RunPlain(QStringLiteral("PRAGMA journal_mode = WAL"), error) &&
           RunPlain(QStringLiteral("PRAGMA synchronous = FULL"), error);
}

// Runs the steps above fromVersion, where 0 means a new file. Each step commits by itself: if step
// 4 fails after step 3, the file stays at version 3 and the next opening resumes there.
bool SqliteEventStore::Migrate(int fromVersion, QString* error) {
    // The switch to the write-ahead log cannot be made inside a transaction, so it comes before
    // the first Begin. Existing files had it from CheckIsEventDatabase.
    if (fromVersion == 0 && !RunPlain(QStringLiteral("PRAGMA journal_mode = WAL"), error))
        return false;
    for (const SchemaMigration& step : SqliteMigrations()) {
        if (step.version <= fromVersion)
            continue;
        bool ok = Begin(true, error);
        // Stops at the first failing statement, which leaves its message in *error for the text
        // built below.
        for (const QString& sql : step.statements) {
            if (!ok)
                break;
            ok = RunPlain(sql, error);
        }
        // Replacing the row in the step's own transaction keeps the stored version and the tables
        // in agreement. On a new file, the first step's statements must have created
        // schema_version by now.
        ok = ok && RunPlain(QStringLiteral("DELETE FROM schema_version"), error) &&
             Run(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"), {step.version},
                 error) != nullptr;
        if (!Finish(ok, error)) {
            *error =
                QStringLiteral("The event file \"%1\" cannot be brought to schema version %2: %3")
                    .arg(path_)
                    .arg(step.version)
                    .arg(*error);
            return false;
        }
    }
    return true;
}

// Inserts the single event row under id 1, the id that ReadHeader and ReadChanges look for.
// Columns not named here take their defaults from the schema, so this runs after Migrate.
bool SqliteEventStore::Initialise(const QString& eventName, const QString& eventCode,
                                  QString* error) {
    bool ok = Begin(true, error);
    ok =
        ok && Run(QStringLiteral("INSERT INTO event (id, name, code, created) VALUES (1, ?, ?, ?)"),
                  {Text(eventName), Text(eventCode), TimeText(QDateTime::currentDateTimeUtc())},
                  error) != nullptr;
    return Finish(ok, error);
}

// Returns a reference into statements_. Inserting another statement may move the entries, so
// finish using a query before running different SQL.
QSqlQuery& SqliteEventStore::Statement(const QString& sql) {
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        QSqlQuery query(db_);
        // Rows can then be read in one forward pass with next(), and Qt need not keep earlier ones
        // in memory.
        query.setForwardOnly(true);
        query.prepare(sql);
        it = statements_.insert(sql, query);
    }
    return *it;
}

// On success the query stands before its first row. Callers step with next() and then call
// finish(), because the same query object is handed out again for the same SQL.
QSqlQuery* SqliteEventStore::Run(const QString& sql, std::initializer_list<QVariant> values,
                                 QString* error) {
    QSqlQuery& query = Statement(sql);
    // The cached query may still be in the middle of an earlier result; it is reset before new
    // values are bound.
    query.finish();
    int index = 0;
    for (const QVariant& value : values)
        query.bindValue(index++, value);
    if (!query.exec()) {
        *error = SqlMessage(query.lastError());
        query.finish();
        return nullptr;
    }
    return &query;
}

bool SqliteEventStore::RunPlain(const QString& sql, QString* error) {
    QSqlQuery query(db_);
    if (!query.exec(sql)) {
        *error = SqlMessage(query.lastError());
        return false;
    }
    return true;
}

bool SqliteEventStore::Begin(bool write, QString* error) {
    // A writer takes the write lock at once, so two writers queue instead of
    // failing when one of them would have to upgrade a read lock.
    return RunPlain(write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"), error);
}

// Returns true after a successful COMMIT and otherwise rolls back, so callers can pass their
// result straight through.
bool SqliteEventStore::Finish(bool ok, QString* error) {
    // A statement left in mid-result would hold its read snapshot beyond the transaction.
    // ReadChanges, for example, leaves one unfinished when the event row is missing.
    for (QSqlQuery& query : statements_)
        query.finish();
    if (ok && RunPlain(QStringLiteral("COMMIT"), error))
        return true;
    // The rollback's own message is dropped so that *error keeps the original cause. If Begin had
    // failed, the rollback merely fails too.
    QString ignored;
    RunPlain(QStringLiteral("ROLLBACK"), &ignored);
    return false;
}

// Reads the first column of the first row. A returned 0 can be a real value or a failure, so
// callers must look at *ok.
qint64 SqliteEventStore::ScalarInt(const QString& sql, std::initializer_list<QVariant> values,
                                   bool* ok, QString* error) {
    *ok = false;
    QSqlQuery* query = Run(sql, values, error);
    if (!query)
        return 0;
    if (!query->next()) {
        *error = QStringLiteral("no result");
        query->finish();
        return 0;
    }
    const qint64 value = query->value(0).toLongLong();
    query->finish();
    *ok = true;
    return value;
}

// SQLite changes data_version when another connection commits, not for commits of this one. With
// readings of 5, 6 and 6, the answers are false, true and false: a change is reported once,
// because the new value becomes the baseline.
bool SqliteEventStore::OthersCommitted(bool* committed, QString* error) {
    bool ok = false;
    const qint64 version = ScalarInt(QStringLiteral("PRAGMA data_version"), {}, &ok, error);
    if (!ok)
        return false;
    *committed = dataVersion_ >= 0 && version != dataVersion_;
    dataVersion_ = version;
    return true;
}

// ---- reading -------------------------------------------------------------

bool SqliteEventStore::ReadHeader(EventHeader* header, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT name, code FROM event WHERE id = 1"), {}, error);
    if (!q)
        return false;
    if (!q->next()) {
        *error = QStringLiteral("The event file \"%1\" holds no event.").arg(path_);
        q->finish();
        return false;
    }
    header->name = q->value(0).toString();
    header->code = q->value(1).toString();
    // Finished before ScalarInt runs, since caching its statement may move the query that q points
    // to.
    q->finish();
    bool ok = false;
    header->schemaVersion = static_cast<int>(
        ScalarInt(QStringLiteral("SELECT max(version) FROM schema_version"), {}, &ok, error));
    return ok;
}

// One read transaction gives a single snapshot, so the marks match the rows even while another
// client commits. Runners, teams and flag fields are chosen by revision, records and log lines by
// sequence number. On failure *out may hold part of the rows and must not be used.
bool SqliteEventStore::ReadChanges(const StoreMarks& since, ChangeSet* out, QString* error) {
    *out = ChangeSet();
    if (!Begin(false, error))
        return false;
    bool ok = true;
    EventHeader header;
    qint64 revision = 0, flagsRevision = 0, filesRevision = 0;
    // The name and code come with the revisions; a change set does not carry
    // the schema version.
    if (QSqlQuery* q = Run(QStringLiteral("SELECT revision, flags_revision, files_revision, "
                                          "name, code FROM event WHERE id = 1"),
                           {}, error);
        q && q->next()) {
        revision = q->value(0).toLongLong();
        flagsRevision = q->value(1).toLongLong();
        filesRevision = q->value(2).toLongLong();
        header.name = q->value(3).toString();
        header.code = q->value(4).toString();
        q->finish();
    } else {
        // With a null q, Run has already set the message; this one covers a query that worked but
        // found no row.
        if (q)
            *error = QStringLiteral("The event file \"%1\" holds no event.").arg(path_);
        ok = false;
    }
    ok = ok && ReadRunners(since.revision, &out->runners, error);
    ok = ok && ReadTeams(since.revision, &out->teams, error);
    // Flag field names carry no revision of their own, so both lists are read whole once the
    // event's flags_revision has passed the caller's mark.
    if (ok && flagsRevision > since.revision) {
        QStringList a, b;
        ok = ReadFlagFields('A', &a, error) && ReadFlagFields('B', &b, error);
        out->flagFieldsA = a;
        out->flagFieldsB = b;
    }
    ok = ok && ReadRecords(since.recordSeq, QString(), &out->records, error);
    ok = ok && ReadLog(since.logSeq, &out->logLines, error);
    // Header and marks are filled in after the commit, so a failed read does not move the marks
    // forward.
    if (!Finish(ok, error))
        return false;
    out->header = header;
    out->filesChanged = filesRevision > since.filesRevision;
    // The maximum keeps a mark from going backwards: since 10 and stored 12 gives 12, while since
    // 10 and stored 9 stays 10.
    out->marks.revision = std::max(revision, since.revision);
    out->marks.filesRevision = std::max(filesRevision, since.filesRevision);
    // Rows come in sequence order, so the last holds the highest number. Starting from 40, records
    // 41 and 43 give 43; with no records the mark stays 40.
    out->marks.recordSeq = out->records.isEmpty() ? since.recordSeq : out->records.last().sequence;
    out->marks.logSeq = out->logLines.isEmpty() ? since.logSeq : out->logLines.last().sequence;
    return true;
}

bool SqliteEventStore::ReadRunners(qint64 sinceRevision, QList<RunnerRow>* out, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT %1 FROM runners WHERE revision > ? ORDER BY number")
                           .arg(kRunnerColumns),
                       {sinceRevision}, error);
    if (!q)
        return false;
    while (q->next())
        out->append(RunnerFromQuery(*q));
    q->finish();
    return true;
}

// Reads the changed teams first and then their flags in a second query, joining the two by team
// number.
bool SqliteEventStore::ReadTeams(qint64 sinceRevision, QList<TeamRow>* out, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT number, name, legs FROM relay_teams "
                                      "WHERE revision > ? ORDER BY number"),
                       {sinceRevision}, error);
    if (!q)
        return false;
    // Maps a team number to its position in *out. Positions stay valid while appending moves the
    // list's storage; pointers might not.
    QHash<int, qsizetype> index;
    while (q->next()) {
        TeamRow team;
        team.number = q->value(0).toInt();
        team.name = q->value(1).toString();
        team.legs = q->value(2).toInt();
        index.insert(team.number, out->size());
        out->append(team);
    }
    q->finish();
    if (out->isEmpty())
        return true;
    // The filter uses the team's revision, so a changed flag is seen here when its team's revision
    // has been raised as well.
    q = Run(
        QStringLiteral("SELECT f.team_number, f.field_set, f.field_name, f.value "
                       "FROM team_flags f JOIN relay_teams t ON t.number = f.team_number "
                       "WHERE t.revision > ? ORDER BY f.team_number, f.field_set, f.field_name"),
        {sinceRevision}, error);
    if (!q)
        return false;
    while (q->next()) {
        const auto it = index.constFind(q->value(0).toInt());
        if (it == index.constEnd())
            continue;
        TeamRow& team = (*out)[*it];
        // A nonzero value counts as set. Flags of field set "B" go to flagsB, and those of other
        // sets to flagsA.
        const TeamFlagValue flag{q->value(2).toString(), q->value(3).toInt() != 0};
        (q->value(1).toString() == QStringLiteral("B") ? team.flagsB : team.flagsA).append(flag);
    }
    q->finish();
    return true;
}

bool SqliteEventStore::ReadFlagFields(char set, QStringList* names, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT name FROM flag_fields WHERE field_set = ? "
                                      "ORDER BY position"),
                       {SetName(set)}, error);
    if (!q)
        return false;
    while (q->next())
        names->append(q->value(0).toString());
    q->finish();
    return true;
}

// An empty className selects records of all classes. afterSequence is exclusive: 40 returns
// records from 41 on.
bool SqliteEventStore::ReadRecords(qint64 afterSequence, const QString& className,
                                   QList<ExtraRecordRow>* out, QString* error) {
    QSqlQuery* q =
        className.isEmpty()
            ? Run(QStringLiteral("SELECT seq, class, command, data, terminal, time "
                                 "FROM extra_records WHERE seq > ? ORDER BY seq"),
                  {afterSequence}, error)
            : Run(QStringLiteral("SELECT seq, class, command, data, terminal, time "
                                 "FROM extra_records WHERE seq > ? AND class = ? ORDER BY seq"),
                  {afterSequence, className}, error);
    if (!q)
        return false;
    while (q->next()) {
        // The values are matched by position, so the SELECT lists and the member order of
        // ExtraRecordRow must change together.
        out->append(ExtraRecordRow{q->value(0).toLongLong(), q->value(1).toString(),
                                   q->value(2).toString(), q->value(3).toString(),
                                   q->value(4).toString(), q->value(5).toString()});
    }
    q->finish();
    return true;
}

bool SqliteEventStore::ReadLog(qint64 afterSequence, QList<LogRow>* out, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT seq, terminal, time, kind, code, text "
                                      "FROM operation_log WHERE seq > ? ORDER BY seq"),
                       {afterSequence}, error);
    if (!q)
        return false;
    while (q->next()) {
        // Times are stored as ISO text with milliseconds; text that does not parse gives an
        // invalid QDateTime, not a failed read.
        out->append(LogRow{q->value(0).toLongLong(), q->value(1).toString(),
                           QDateTime::fromString(q->value(2).toString(), Qt::ISODateWithMs),
                           q->value(3).toInt(), q->value(4).toString(), q->value(5).toString()});
    }
    q->finish();
    return true;
}

// A file that is not found is no error: the result is true and *content stays without a value.
// False means that the query failed.
bool SqliteEventStore::ReadFile(const QString& className, const QString& fileName,
                                std::optional<QByteArray>* content, QString* error) {
    content->reset();
    // File names compare without regard to ASCII letter case, as on the
    // workstations the files come from.
    QSqlQuery* q = Run(QStringLiteral("SELECT content FROM extra_files WHERE class = ? "
                                      "AND lower(file_name) = lower(?) ORDER BY attached DESC"),
                       {Text(className), Text(fileName)}, error);
    if (!q)
        return false;
    // Names differing in case, such as "A.txt" and "a.TXT", can both match; the descending order
    // makes the latest attached one win.
    if (q->next())
        *content = q->value(0).toByteArray();
    q->finish();
    return true;
}

// Counts inside one read transaction, so that totals computed from several queries belong to the
// same state of the event.
bool SqliteEventStore::ReadCounts(StoreCounts* counts, QString* error) {
    *counts = StoreCounts();
    bool ok = Begin(false, error);
    // The guard is needed because ScalarInt overwrites ok; without it a later successful count
    // would hide an earlier failure.
    auto count = [&](const QString& sql) -> qint64 {
        if (!ok)
            return 0;
        const qint64 value = ScalarInt(sql, {}, &ok, error);
        return value;
    };
    counts->runners = static_cast<int>(count(QStringLiteral("SELECT count(*) FROM runners")));
    counts->relayRunners = static_cast<int>(
        count(QStringLiteral("SELECT count(*) FROM runners WHERE team_number IS NOT NULL")));
    counts->teams = static_cast<int>(count(QStringLiteral("SELECT count(*) FROM relay_teams")));
    // Empty places are the legs of the teams less the runners placed in them, so relayRunners must
    // be counted first. Teams of 4 and 3 legs with 5 relay runners give 2. coalesce turns the NULL
    // sum of an empty table into 0.
    counts->emptyPlaces =
        static_cast<int>(count(QStringLiteral("SELECT coalesce(sum(legs), 0) FROM relay_teams")) -
                         counts->relayRunners);
    counts->records = count(QStringLiteral("SELECT count(*) FROM extra_records"));
    counts->logLines = count(QStringLiteral("SELECT count(*) FROM operation_log"));
    if (ok) {
        // Asks for the length of the content instead of the content itself, so large files are not
        // loaded just to be listed.
        if (QSqlQuery* q = Run(QStringLiteral("SELECT class, file_name, length(content) "
                                              "FROM extra_files ORDER BY class, file_name"),
                               {}, error)) {
            while (q->next())
                counts->files.append(StoredFile{q->value(0).toString(), q->value(1).toString(),
                                                q->value(2).toLongLong()});
            q->finish();
        } else {
            ok = false;
        }
    }
    return Finish(ok, error);
}

} // namespace kavro::client
