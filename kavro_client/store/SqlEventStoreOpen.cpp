// Opening and creating events: the checks that an existing database holds
// an event of a known version, and the schema steps that bring it up to
// date. Nothing is changed before those checks have passed.

#include "store/SqlEventStore.h"

#include "store/SqlSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

#include <algorithm>

namespace kavro::client {

namespace {

using sql::Text;

// In write-ahead log mode SQLite keeps two more files beside the event, which must go with it: a
// log left behind could be met by a later file of the same name. A file that is not there only
// makes remove return false, which does not matter here.
void RemoveEventFile(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
}

} // namespace

// Only connects; whether the database holds an event is for the caller to check. The constructor
// is private, which rules out std::make_unique, hence the plain new.
std::unique_ptr<SqlEventStore> SqlEventStore::Connect(const EventLocation& location, QString* error,
                                                      bool* unreachable) {
    auto connection = SqlConnection::Open(location, error, unreachable);
    if (!connection)
        return nullptr;
    return std::unique_ptr<SqlEventStore>(new SqlEventStore(std::move(connection)));
}

// The order of the tests decides the message, since the first that applies wins: a missing file is
// never reported as unreadable. A read-only location is accepted once the file can be read, before
// the tests for write access to the file and its folder.
bool SqlEventStore::CheckFileToOpen(const EventLocation& location, QString* error) {
    const QString& path = location.path;
    const QFileInfo info(path);
    if (!info.exists())
        *error = QStringLiteral("The event file \"%1\" does not exist.").arg(path);
    else if (info.isDir())
        *error = QStringLiteral("\"%1\" is a folder, not an event file.").arg(path);
    else if (!info.isReadable())
        *error = QStringLiteral("The event file \"%1\" cannot be read.").arg(path);
    else if (location.IsReadOnly())
        return true;
    else if (!info.isWritable())
        *error = QStringLiteral("The event file \"%1\" is read-only.").arg(path);
    else if (!QFileInfo(info.absolutePath()).isWritable())
        *error = QStringLiteral("The event file \"%1\" is in a read-only folder; writing to an "
                                "event needs the files SQLite keeps beside it.")
                     .arg(path);
    else
        return true;
    return false;
}

// Create relies on this refusal of an existing path, because it removes the file at that path when
// a later step fails.
bool SqlEventStore::CheckFileToCreate(const EventLocation& location, QString* error) {
    const QFileInfo info(location.path);
    if (info.exists())
        *error = QStringLiteral("\"%1\" already exists; an event is never written over a file.")
                     .arg(location.path);
    else if (!info.absoluteDir().exists())
        *error = QStringLiteral("The folder of \"%1\" does not exist.").arg(location.path);
    else
        return true;
    return false;
}

// Goes from checks that only read to steps that write: the file, the connection, the test that
// this is an event, and only then the log mode and the schema steps. A database that is not an
// event is turned away before any of those writes.
std::unique_ptr<SqlEventStore> SqlEventStore::Open(const EventLocation& location, QString* error,
                                                   bool* unreachable) {
    // Set at the start so that the caller finds a defined value even when no connection is tried,
    // as with a missing file.
    if (unreachable)
        *unreachable = false;
    if (!location.IsServer() && !CheckFileToOpen(location, error))
        return nullptr;
    // Only a file opened read-only needs the special way of ConnectToRead; a server opened
    // read-only takes the ordinary connection.
    auto store = location.IsReadOnly() && !location.IsServer()
                     ? ConnectToRead(location, error)
                     : Connect(location, error, unreachable);
    int version = 0;
    if (!store || !store->CheckIsEventDatabase(&version, error))
        return nullptr;
    // Nothing was written so far. A read-only opening reads the event at the
    // version it has; a writing one brings it up to date.
    if (!location.IsReadOnly()) {
        if (!store->UseWriteAheadLog(error))
            return nullptr;
        if (version < CurrentSchemaVersion() && !store->Migrate(version, error))
            return nullptr;
    }
    // The answer itself is of no use at this point; only a failure of the call counts, and then no
    // store is given out.
    bool unused = false;
    if (!store->OthersCommitted(&unused, error))
        return nullptr;
    return store;
}

// Tries the ordinary connection first and falls back to one that treats the file as unchanging,
// which is allowed only if the folder cannot be written to and no log with content lies beside the
// file.
std::unique_ptr<SqlEventStore> SqlEventStore::ConnectToRead(const EventLocation& location,
                                                            QString* error) {
    auto store = Connect(location, error);
    if (!store)
        return nullptr;
    // SQLite does not read a file's content when it opens it, so a small query has to show whether
    // it can be read. Its message is kept aside, because the failure may still be got round below.
    QString detail;
    qint64 unused = 0;
    if (store->connection_->Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"), {},
                                   &unused, &detail))
        return store;
    // SQLite reads a file in write-ahead log mode through a shared-memory
    // file beside it, which it cannot create in a folder this user may not
    // write to. With no log beside the file, nothing can change it there:
    // it is read as it is.
    const QString path = location.Text();
    const QFileInfo folder(QFileInfo(path).absolutePath());
    const QFileInfo log(path + QStringLiteral("-wal"));
    // In a writable folder the shared-memory file could have been created, so the failed query
    // must have to do with the file itself.
    if (folder.isWritable()) {
        *error = NotAnEventFile(location.Text(), detail);
        return nullptr;
    }
    // A log with content may hold commits that are not in the main file yet. Reading the file
    // without it would show an outdated event, so the opening is refused.
    if (log.exists() && log.size() > 0) {
        *error = QStringLiteral("The event file \"%1\" is read-only here (its folder cannot be "
                                "written to), and its write-ahead log cannot be read without "
                                "write access: %2")
                     .arg(path, detail);
        return nullptr;
    }
    // This is a second connection; the first store, with the connection that could not read, is
    // dropped on return.
    auto connection = SqlConnection::OpenUnchangingFile(location, error);
    if (!connection)
        return nullptr;
    return std::unique_ptr<SqlEventStore>(new SqlEventStore(std::move(connection)));
}

QString SqlEventStore::NotAnEventFile(const QString& path, const QString& detail) {
    // A file that cannot be read for want of room is not judged.
    if (sql::DiskFull(path))
        return QStringLiteral("\"%1\" cannot be opened: the disk that holds it is full%2.")
            .arg(path, detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail));
    return detail.isEmpty()
               ? QStringLiteral("\"%1\" is not a Kavro event file.").arg(path)
               : QStringLiteral("\"%1\" is not a Kavro event file (%2).").arg(path, detail);
}

// Builds the event step by step and gives out a store only when each step has succeeded.
std::unique_ptr<SqlEventStore> SqlEventStore::Create(const EventLocation& location,
                                                     const QString& eventName,
                                                     const QString& eventCode, QString* error) {
    // This must come before the connection is made. The failure path below deletes the file at
    // this path, so past this point it has to be one that this call brought about.
    if (!location.IsServer() && !CheckFileToCreate(location, error))
        return nullptr;
    auto store = Connect(location, error);
    // The order counts: the database is found empty before anything is written, the log mode is
    // set outside a transaction, version 0 makes Migrate run all steps, and the event row needs
    // the tables those steps create.
    if (store && store->CheckIsEmptyDatabase(error) && store->UseWriteAheadLog(error) &&
        store->Migrate(0, error) && store->Initialise(eventName, eventCode, error)) {
        bool unused = false;
        store->OthersCommitted(&unused, error);
        return store;
    }
    // The store goes first, since its connection holds the file open and Windows does not delete
    // an open file. A server's database is not removed.
    store.reset();
    if (!location.IsServer())
        RemoveEventFile(location.Text());
    return nullptr;
}

QString SqlEventStore::NotAnEvent(const QString& detail) const {
    if (connection_->Kind() == SqlConnection::Backend::Sqlite)
        return NotAnEventFile(connection_->Location().Text(), detail);
    return detail.isEmpty() ? QStringLiteral("The database %1 holds no Kavro event.")
                                  .arg(connection_->Location().Text())
                            : QStringLiteral("The database %1 holds no Kavro event (%2).")
                                  .arg(connection_->Location().Text(), detail);
}

// Success means only that the table could be read. Whether its content makes sense is told by the
// version, which is 0 for anything other than one usable number.
bool SqlEventStore::ReadSchemaVersion(int* version, QString* error) {
    // Our events hold one row; anything else is no version we know.
    QSqlQuery* q = Run(QStringLiteral("SELECT version FROM schema_version"), {}, error);
    if (!q)
        return false;
    // Two rows are enough to tell one version from several, so no more are collected.
    QList<QVariant> values;
    while (q->next() && values.size() < 2)
        values.append(q->value(0));
    q->finish();
    // toLongLong clears ok when the value is no number. One row of 5 gives 5, while no row, a
    // null, a text like abc, a -1 or the two rows 5 and 6 each give 0. The upper bound keeps the
    // number within an int.
    bool ok = values.size() == 1 && !values[0].isNull();
    const qint64 stored = ok ? values[0].toLongLong(&ok) : 0;
    *version = ok && stored > 0 && stored <= 1000000 ? static_cast<int>(stored) : 0;
    return true;
}

// Only reads, so that a database which turns out to be something else is left as it was. Each test
// has its own message, and the first that fails ends the check.
bool SqlEventStore::CheckIsEventDatabase(int* version, QString* error) {
    QString detail;
    QStringList tables;
    // For a file that is no SQLite database this is the first read that fails, so there the
    // failure is put as not being an event file. A server that cannot be read says nothing about
    // what it holds.
    if (!connection_->TableNames(&tables, &detail)) {
        *error = connection_->Kind() == SqlConnection::Backend::Sqlite
                     ? NotAnEvent(detail)
                     : QStringLiteral("The database %1 cannot be read: %2")
                           .arg(connection_->Location().Text(), detail);
        return false;
    }
    if (!tables.contains(QStringLiteral("schema_version"))) {
        *error = NotAnEvent(QString());
        return false;
    }
    if (!ReadSchemaVersion(version, &detail)) {
        *error = QStringLiteral("The schema version of %1 cannot be read: %2")
                     .arg(connection_->Location().Text(), detail);
        return false;
    }
    // Tested before the check for known versions, so that an event from a newer program gets a
    // message that says so and names both versions.
    if (*version > CurrentSchemaVersion()) {
        *error = QStringLiteral("The event in %1 has schema version %2; this program knows "
                                "versions up to %3.")
                     .arg(connection_->Location().Text())
                     .arg(*version)
                     .arg(CurrentSchemaVersion());
        return false;
    }
    if (!IsKnownSchemaVersion(connection_->Kind(), *version)) {
        *error = QStringLiteral("%1 holds no schema version of a Kavro event; it is left as it "
                                "is.")
                     .arg(connection_->Location().Text());
        return false;
    }
    // A table called schema_version alone does not make an event: every
    // table of that version must be there, and the event row readable.
    QStringList missing;
    // All the missing tables are collected before the refusal, so the message names them together.
    for (const QString& table : SchemaTables(connection_->Kind(), *version)) {
        if (!tables.contains(table))
            missing.append(table);
    }
    if (!missing.isEmpty()) {
        *error = NotAnEvent(QStringLiteral("it lacks the tables %1").arg(missing.join(u' ')));
        return false;
    }
    // Naming the columns makes the statement fail if the event table lacks one of them. It is run
    // for that alone, and its values are not used.
    if (QSqlQuery* q = Run(QStringLiteral("SELECT id, name, code, revision, flags_revision, "
                                          "files_revision, created FROM event WHERE id = 1"),
                           {}, &detail)) {
        q->finish();
    } else {
        *error = NotAnEvent(detail);
        return false;
    }
    // Set only after each test has passed; the runner and team queries choose their columns by it.
    schemaVersion_ = *version;
    return true;
}

// A database on a server exists before the event does, so it may already hold tables. A single one
// of them is enough to refuse it.
bool SqlEventStore::CheckIsEmptyDatabase(QString* error) {
    if (connection_->Kind() == SqlConnection::Backend::Sqlite)
        return true; // a new file
    qint64 tables = 0;
    if (!connection_->TableCount(&tables, error))
        return false;
    if (tables == 0)
        return true;
    bool isEvent = false;
    // This only chooses between the two messages; the result is false either way.
    connection_->HasTable(QStringLiteral("schema_version"), &isEvent, error);
    *error = isEvent ? QStringLiteral("The database %1 already holds an event; an event is never "
                                      "written over another.")
                           .arg(connection_->Location().Text())
                     : QStringLiteral("The database %1 already holds other tables; an event "
                                      "needs an empty database.")
                           .arg(connection_->Location().Text());
    return false;
}

// Has to run before a transaction is begun, because SQLite does not switch to the write-ahead log
// within one. The log mode stays with the file, but synchronous holds for the connection alone and
// is set at each opening for writing. FULL syncs the log at each commit, so that a commit outlasts
// a power failure.
bool SqlEventStore::UseWriteAheadLog(QString* error) {
    if (connection_->Kind() != SqlConnection::Backend::Sqlite)
        return true;
    // The write-ahead log lets readers go on while one client commits.
    return connection_->Exec(QStringLiteral("PRAGMA journal_mode = WAL"), error) &&
           connection_->Exec(QStringLiteral("PRAGMA synchronous = FULL"), error);
}

bool SqlEventStore::Migrate(int fromVersion, QString* error) {
    // All steps in one write transaction. An existing event's version is
    // read again under the write lock: another program may have brought it
    // up to date meanwhile.
    int version = fromVersion;
    bool ok = connection_->BeginWrite(error);
    // With version 0 the database is new and has no version table to read yet.
    if (ok && fromVersion > 0) {
        ok = ReadSchemaVersion(&version, error);
        // If the event was found at 3 and is at 5 under the lock, the steps up to 5 are skipped
        // below. A lower number, or the 0 that stands for no single version, means the event is
        // not the one that was checked, and the change is given up.
        if (ok && version < fromVersion) {
            *error = QStringLiteral("its schema version changed while it was opened");
            ok = false;
        }
    }
    int reached = version;
    // The steps have to be listed in rising order, since reached takes the version of the last one
    // run. From version 3 with steps 1 to 5, steps 4 and 5 run and reached becomes 5.
    for (const SchemaMigration& step : MigrationsFor(connection_->Kind())) {
        if (!ok)
            break;
        if (step.version <= version)
            continue;
        for (const QString& statement : step.statements) {
            ok = ok && connection_->Exec(statement, error);
        }
        reached = step.version;
    }
    // If another program has done all the steps, reached equals version and the table is left
    // alone. Otherwise the old row is replaced, not added to, because ReadSchemaVersion accepts
    // one row only.
    if (ok && reached != version)
        ok = connection_->Exec(QStringLiteral("DELETE FROM schema_version"), error) &&
             Run(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"), {reached},
                 error) != nullptr;
    // The cause is filled in last, so that a percent sign with a digit in its text is not taken
    // for a placeholder.
    if (!connection_->Finish(ok, error)) {
        *error = QStringLiteral("The event in %1 cannot be brought to schema version %2: %3")
                     .arg(connection_->Location().Text())
                     .arg(CurrentSchemaVersion())
                     .arg(*error);
        return false;
    }
    // From here on the queries of this store use the columns of the version reached, including one
    // that another program brought about.
    schemaVersion_ = std::max(reached, schemaVersion_);
    return true;
}

// The id is fixed at 1 because the readers ask for that row. The revision columns are not named,
// so they start with whatever default the table gives them.
bool SqlEventStore::Initialise(const QString& eventName, const QString& eventCode, QString* error) {
    bool ok = connection_->BeginWrite(error);
    ok = ok &&
         Run(QStringLiteral("INSERT INTO event (id, name, code, created) VALUES (1, ?, ?, ?)"),
             {Text(eventName), Text(eventCode), sql::TimeText(QDateTime::currentDateTimeUtc())},
             error) != nullptr;
    return connection_->Finish(ok, error);
}

} // namespace kavro::client
