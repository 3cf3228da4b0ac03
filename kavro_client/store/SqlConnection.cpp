/*
 * Opens and runs one database connection through Qt's SQL module, for an SQLite file or a
 * PostgreSQL server. Connect sets up the driver and the session; after that, statements go through
 * Run, which keeps them prepared, or Exec, which does not. A transaction starts with BeginRead or
 * BeginWrite and must end in Finish, and the flag writing_ carries from one to the other whether a
 * change has to be announced. Commits reach other connections as a counter that OthersCommitted
 * compares and, on a server, also as a notice that Listen receives on a second connection.
 */
#include "store/SqlConnection.h"

#include "settings/ClientSettings.h"
#include "store/DriverMessages.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QStorageInfo>
#include <QUrl>

namespace kavro::client {

namespace {

// Numbers the Qt connection names, which are global to the process: adding a second connection
// under a name in use would replace the first. It is atomic because connections may be created on
// several threads.
QAtomicInt g_connectionCounter;

// The channel of the change notices; channels are per database.
const QString kChangeChannel = QStringLiteral("kavro_changes");
// Any fixed number: the advisory lock that serialises the event's writers.
constexpr qint64 kWriteLockKey = 0x4b41565232; // "KAVR2"

// A value of libpq's connection string, quoted. The server keeps printable
// ASCII of an application name only: other bytes are written as \xHH. The
// driver turns every ';' of its options into a blank, so none is left.
QString ConnectionValue(const QString& text) {
    QString plain;
    // Works on UTF-8 bytes, so a character outside ASCII becomes one \xHH for each of its bytes: ü
    // gives \xC3\xBC. A semicolon becomes \x3B.
    for (const char byte : text.toUtf8()) {
        const auto code = static_cast<unsigned char>(byte);
        if (code >= 0x20 && code < 0x7f && code != ';')
            plain += QChar(code);
        else
            plain += QStringLiteral("\\x") +
                     QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
    }
    // Backslashes go first; the other way round, the backslash put before a quote would itself be
    // doubled. The \x marks from the loop are doubled too, and libpq undoes that when it reads the
    // quoted value: a;b is passed as 'a\\x3Bb' and arrives as a\x3Bb.
    plain.replace(u'\\', QStringLiteral("\\\\"));
    plain.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + plain + u'\'';
}

// An idle peer that went silent is noticed after about 9 seconds: 5 idle, then two probes 2
// seconds apart. Data that stays unacknowledged ends the connection after 8000 ms. The arg calls
// fill the lowest number left, so the lock wait goes to %2 although %3 stands earlier in the text.
// The name is filled in last, because a %2 inside it would otherwise be replaced by a later call.
QString ServerOptions(const EventLocation& location) {
    const QString name = location.applicationName.isEmpty()
                             ? ApplicationName(ClientSettings::TerminalName(QString()))
                             : location.applicationName;
    // libpq waits for ever by default; every wait here has an end.
    return QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=5;"
                          "keepalives_interval=2;keepalives_count=2;tcp_user_timeout=8000;"
                          "application_name=%3;options='-c lock_timeout=%2'")
        .arg(SqlConnection::kConnectTimeoutSeconds)
        .arg(SqlConnection::kLockWaitMs)
        .arg(ConnectionValue(name));
}

QString Sentence(QString text) {
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

// Gives for example kavro@desk3; the fixed program name stands in when the application has none
// set.
QString ApplicationName(const QString& terminal) {
    QString program = QCoreApplication::applicationName();
    if (program.isEmpty())
        program = QStringLiteral("kavro");
    return program + u'@' + terminal;
}

namespace sql {

QVariant Text(const QString& text) {
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

QByteArray Bytes(const QByteArray& bytes) {
    return bytes.isNull() ? QByteArray("") : bytes;
}

// A QVariant made from a type alone is null, so the column gets NULL while the driver still knows
// the type.
QVariant NullInt() {
    return QVariant(QMetaType::fromType<int>());
}

QVariant NullDouble() {
    return QVariant(QMetaType::fromType<double>());
}

// Converts to UTC first, so the text ends in Z and does not depend on the workstation's time zone:
// 11:30 at UTC+2 is written as 09:30.
QString TimeText(const QDateTime& timeUtc) {
    return timeUtc.toUTC().toString(Qt::ISODateWithMs);
}

QString Message(const QSqlError& error) {
    const QString text = OneLineMessage(error.text());
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

// Asks about the folder, which exists even when the file does not yet. A disk that cannot be
// identified counts as not full, so the caller falls back to the plain message.
bool DiskFull(const QString& path) {
    constexpr qint64 kNearlyNothing = 64 * 1024;
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    return disk.isValid() && disk.bytesAvailable() < kNearlyNothing;
}

// Damage is recognised by SQLite's own wording and is tested before the disk. The disk test looks
// at the free space now, not at the message, so while less than 64 KB is free every other error is
// reported as a full disk. Path and message go into one arg call, so a %2 in the path stays as it
// is.
QString FileErrorText(const QString& path, const QString& message) {
    if (message.contains(QStringLiteral("malformed"), Qt::CaseInsensitive))
        return QStringLiteral("the event file %1 is damaged (%2); use a copy made before the "
                              "damage")
            .arg(path, message);
    if (DiskFull(path))
        return QStringLiteral("the disk that holds %1 is full (%2)").arg(path, message);
    return message;
}

} // namespace sql

SqlConnection::SqlConnection(const EventLocation& location, Backend backend)
    : location_(location), backend_(backend),
      connectionName_(
          QStringLiteral("kavro-event-db-%1").arg(g_connectionCounter.fetchAndAddOrdered(1))) {}

// Qt wants no query or QSqlDatabase handle left on a connection when removeDatabase is called.
// Hence the order: kept statements, the listener, then the main connection, with each handle
// emptied before its name is removed.
SqlConnection::~SqlConnection() {
    statements_.clear();
    if (listener_.isValid()) {
        // The notification handler holds a pointer to this object, so it is cut off before
        // anything is closed.
        QObject::disconnect(listener_.driver(), nullptr, nullptr, nullptr);
        listener_.close();
        listener_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_ + QStringLiteral("-notices"));
    }
    if (db_.isValid()) {
        if (db_.driver())
            QObject::disconnect(db_.driver(), nullptr, nullptr, nullptr);
        db_.close();
    }
    db_ = QSqlDatabase();
    // The name is missing here when Connect gave up before adding it, as it does without a driver.
    if (QSqlDatabase::contains(connectionName_))
        QSqlDatabase::removeDatabase(connectionName_);
}

std::unique_ptr<SqlConnection> SqlConnection::Open(const EventLocation& location, QString* error,
                                                   bool* unreachable) {
    // The location alone decides the backend. When Connect fails, the destructor of the half-made
    // object takes its name out of Qt's list again.
    const Backend backend = location.IsServer() ? Backend::Postgres : Backend::Sqlite;
    std::unique_ptr<SqlConnection> connection(new SqlConnection(location, backend));
    if (!connection->Connect(false, error, unreachable))
        return nullptr;
    return connection;
}

std::unique_ptr<SqlConnection> SqlConnection::OpenUnchangingFile(const EventLocation& location,
                                                                 QString* error) {
    EventLocation readOnly = location;
    readOnly.access = EventLocation::Access::ReadOnly;
    std::unique_ptr<SqlConnection> connection(new SqlConnection(readOnly, Backend::Sqlite));
    if (!connection->Connect(true, error, nullptr))
        return nullptr;
    return connection;
}

// The immutable form is percent-encoded, so a question mark in the file name is not taken for the
// start of the options: my race?.db ends as my%20race%3F.db?immutable=1.
QString SqlConnection::SqliteDatabaseName(bool unchanging) const {
    const QString path = QFileInfo(location_.path).absoluteFilePath();
    if (!unchanging)
        return path;
    // A URI file name, so that the file can be marked immutable.
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1");
}

QString SqlConnection::Describe() const {
    return backend_ == Backend::Sqlite
               ? QStringLiteral("the event file %1").arg(location_.Text())
               : QStringLiteral("the event database %1").arg(location_.Text());
}

// `unreachable` is written only when opening fails. With a missing driver or a failing session
// statement it keeps the value it had, so callers set it beforehand.
bool SqlConnection::Connect(bool unchanging, QString* error, bool* unreachable) {
    const QString driver =
        backend_ == Backend::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        *error = backend_ == Backend::Sqlite
                     ? QStringLiteral("The SQLite driver of Qt is not installed (package "
                                      "libqt6sql6-sqlite).")
                     : QStringLiteral("The PostgreSQL driver of Qt is not installed (package "
                                      "libqt6sql6-psql).");
        return false;
    }
    db_ = QSqlDatabase::addDatabase(driver, connectionName_);
    if (backend_ == Backend::Sqlite) {
        db_.setDatabaseName(SqliteDatabaseName(unchanging));
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kLockWaitMs);
        if (IsReadOnly())
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        // Without this option SQLite would take the whole URI, ?immutable=1 included, for a plain
        // file name.
        if (unchanging)
            options += QStringLiteral(";QSQLITE_OPEN_URI");
        db_.setConnectOptions(options);
    } else {
        db_.setHostName(location_.host);
        if (location_.port > 0)
            db_.setPort(location_.port);
        db_.setUserName(location_.user);
        db_.setDatabaseName(location_.database);
        db_.setConnectOptions(ServerOptions(location_));
        KeepDriverMessagesOffStandardError();
    }
    if (!db_.open()) {
        *error = Sentence(
            QStringLiteral("%1 cannot be opened: %2").arg(Describe(), ErrorText(db_.lastError())));
        // A server that is down, not yet up, out of reach or refusing the
        // login may let this client in later; a file that cannot be opened
        // will not open by waiting.
        if (unreachable)
            *unreachable = backend_ == Backend::Postgres;
        return false;
    }
    // SQLite keeps this setting per connection, not in the file, so it is needed at each connect.
    if (backend_ == Backend::Sqlite)
        return Exec(QStringLiteral("PRAGMA foreign_keys = ON"), error);
    RouteServerNotices(db_);
    // The first failing statement ends the chain and leaves its message. The read-only setting
    // covers later transactions of the session, including those started with a plain BEGIN.
    return Exec(QStringLiteral("SET client_min_messages = warning"), error) &&
           (!IsReadOnly() ||
            Exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"), error));
}

bool SqlConnection::IsOpen() const {
    return db_.isOpen();
}

QString SqlConnection::ErrorText(const QSqlError& error) const {
    // A server refuses a write of a login without the rights to it with
    // insufficient_privilege; within a write that means a login that may
    // only read, and the official is told so plainly.
    if (writing_ && backend_ == Backend::Postgres &&
        error.nativeErrorCode() == QLatin1String("42501"))
        return QStringLiteral("this login may only read the event");
    if (backend_ == Backend::Sqlite)
        return sql::FileErrorText(location_.Text(), sql::Message(error));
    return sql::Message(error);
}

QSqlQuery* SqlConnection::Execute(QSqlQuery& query, QString* error) {
    if (!query.exec()) {
        *error = ErrorText(query.lastError());
        query.finish();
        return nullptr;
    }
    return &query;
}

QSqlQuery* SqlConnection::Run(const QString& sql, std::initializer_list<QVariant> values,
                              QString* error) {
    return Run(sql, QList<QVariant>(values), error);
}

// The SQL text is the key: its first run prepares it, and later runs only bind new values, by
// position. A text that fails to prepare is not kept, so the next call tries again.
QSqlQuery* SqlConnection::Run(const QString& sql, const QList<QVariant>& values, QString* error) {
    if (!db_.isOpen()) {
        *error = QStringLiteral("the connection to %1 is lost").arg(Describe());
        return nullptr;
    }
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        QSqlQuery query(db_);
        // Rows are not cached, so callers can only step forward with next(). On PostgreSQL they
        // must read to the end before running another statement on this connection, or the
        // remaining rows are lost.
        query.setForwardOnly(true);
        if (!query.prepare(sql)) {
            *error = ErrorText(query.lastError());
            return nullptr;
        }
        it = statements_.insert(sql, query);
    }
    QSqlQuery& query = *it;
    // Ends an earlier read of the same statement that a caller left open, before new values are
    // bound.
    query.finish();
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    return Execute(query, error);
}

bool SqlConnection::Exec(const QString& sql, QString* error) {
    if (!db_.isOpen()) {
        *error = QStringLiteral("the connection to %1 is lost").arg(Describe());
        return false;
    }
    QSqlQuery query(db_);
    if (!query.exec(sql)) {
        *error = ErrorText(query.lastError());
        return false;
    }
    return true;
}

// Without a row it fails with "no result" and leaves `value` alone; a NULL in the first column
// reads as 0.
bool SqlConnection::Scalar(const QString& sql, std::initializer_list<QVariant> values,
                           qint64* value, QString* error) {
    QSqlQuery* query = Run(sql, values, error);
    if (!query)
        return false;
    const bool found = query->next();
    if (found)
        *value = query->value(0).toLongLong();
    else
        *error = QStringLiteral("no result");
    query->finish();
    return found;
}

// The flag is cleared so that Finish neither counts nor announces a read. SQLite's plain BEGIN
// takes its snapshot at the first read, not here.
bool SqlConnection::BeginRead(QString* error) {
    writing_ = false;
    return Exec(backend_ == Backend::Sqlite
                    ? QStringLiteral("BEGIN")
                    : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"),
                error);
}

bool SqlConnection::BeginWrite(QString* error) {
    // A SQLite writer takes the write lock at once, so two writers queue
    // instead of failing when one of them would have to upgrade a read lock.
    if (backend_ == Backend::Sqlite) {
        writing_ = Exec(QStringLiteral("BEGIN IMMEDIATE"), error);
        return writing_;
    }
    if (!Exec(QStringLiteral("BEGIN"), error))
        return false;
    // Set before the lock is asked for, so that ErrorText already treats a refusal as one of a
    // write.
    writing_ = true;
    // The server frees this lock by itself when the transaction ends, by commit or rollback.
    // Waiting for it is bounded by the lock_timeout of the connection.
    if (QSqlQuery* lock =
            Run(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {kWriteLockKey}, error)) {
        lock->finish();
        return true;
    }
    // Rolls back and resets the flag; the message of the failed lock survives, because
    // Finish(false) does not touch `error`.
    Finish(false, error);
    return false;
}

bool SqlConnection::Finish(bool ok, QString* error) {
    // Statements still being read would hold on to the transaction: SQLite keeps its read lock
    // until they are reset.
    for (QSqlQuery& query : statements_)
        query.finish();
    const bool notify = writing_ && backend_ == Backend::Postgres;
    writing_ = false;
    // Both run inside the transaction, so the new count and the notice appear with the commit and
    // vanish with a rollback. If either fails, the caller's changes are rolled back as well.
    if (ok && notify)
        ok = Exec(QStringLiteral("UPDATE event SET commits = commits + 1 WHERE id = 1"), error) &&
             Exec(QStringLiteral("NOTIFY %1").arg(kChangeChannel), error);
    if (ok && Exec(QStringLiteral("COMMIT"), error))
        return true;
    // The rollback's own message is dropped, so the caller sees the error that led to it.
    QString ignored;
    Exec(QStringLiteral("ROLLBACK"), &ignored);
    return false;
}

namespace {

// The tables (and views) of the event's schema on a server, from the catalog:
// it lists every one, also those this login has no rights on, which
// information_schema leaves out.
const QString kServerTables =
    QStringLiteral("FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
                   "ON n.oid = c.relnamespace WHERE n.nspname = current_schema() "
                   "AND c.relkind IN ('r', 'p', 'v', 'm', 'f')");
// Both fragments end within a WHERE clause, so callers can append AND conditions. SQLite's
// internal tables, such as sqlite_sequence, are left out and do not make a new file look filled.
const QString kSqliteTables =
    QStringLiteral("FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");

} // namespace

bool SqlConnection::HasTable(const QString& name, bool* exists, QString* error) {
    qint64 count = 0;
    const bool ok =
        backend_ == Backend::Sqlite
            ? Scalar(QStringLiteral("SELECT count(*) %1 AND name = ?").arg(kSqliteTables), {name},
                     &count, error)
            : Scalar(QStringLiteral("SELECT count(*) %1 AND c.relname = ?").arg(kServerTables),
                     {name}, &count, error);
    *exists = count > 0;
    return ok;
}

bool SqlConnection::TableCount(qint64* count, QString* error) {
    return Scalar(QStringLiteral("SELECT count(*) %1")
                      .arg(backend_ == Backend::Sqlite ? kSqliteTables : kServerTables),
                  {}, count, error);
}

bool SqlConnection::TableNames(QStringList* names, QString* error) {
    QSqlQuery* q = backend_ == Backend::Sqlite
                       ? Run(QStringLiteral("SELECT name %1").arg(kSqliteTables), {}, error)
                       : Run(QStringLiteral("SELECT c.relname %1").arg(kServerTables), {}, error);
    if (!q)
        return false;
    // Names are added to what the list already holds; it is not cleared first.
    while (q->next())
        names->append(q->value(0).toString().toLower());
    q->finish();
    return true;
}

bool SqlConnection::Listen(std::function<void()> handler, QString* error) {
    // A file has no notices, so this succeeds without ever calling the handler; changes are then
    // found through OthersCommitted.
    if (backend_ == Backend::Sqlite)
        return true;
    noticeHandler_ = std::move(handler);
    if (listener_.isValid())
        return true;
    // Notices wait on a connection of their own that runs no statements: the
    // driver hears of a notice only while its connection is idle.
    listener_ = QSqlDatabase::cloneDatabase(db_, connectionName_ + QStringLiteral("-notices"));
    QSqlDriver* driver = listener_.driver();
    if (!listener_.open() || !driver->subscribeToNotification(kChangeChannel)) {
        *error = Sentence(QStringLiteral("%1 sends no change notices: %2")
                              .arg(Describe(), sql::Message(listener_.lastError().isValid()
                                                                ? listener_.lastError()
                                                                : driver->lastError())));
        return false;
    }
    RouteServerNotices(listener_);
    // The listener is a separate connection to the server, so it also hears the commits made
    // through db_. The flag is kept for the next OthersCommitted, and the handler is looked up at
    // each notice.
    QObject::connect(driver, &QSqlDriver::notification, driver, [this](const QString& name) {
        if (name != kChangeChannel)
            return;
        notified_ = true;
        if (noticeHandler_)
            noticeHandler_();
    });
    return true;
}

bool SqlConnection::OthersCommitted(bool* committed, QString* error) {
    // With dataVersion_ at -1, a first version of 7 is only stored; a second 7 means no change,
    // and a 9 after it reports one, however many commits lie between. When the query fails, the
    // stored version stays, so a later call still sees the change.
    qint64 version = 0;
    // A file counts other connections' commits itself; a server database
    // counts every write transaction in its event row.
    const bool read =
        backend_ == Backend::Sqlite
            ? Scalar(QStringLiteral("PRAGMA data_version"), {}, &version, error)
            : Scalar(QStringLiteral("SELECT commits FROM event WHERE id = 1"), {}, &version, error);
    if (!read)
        return false;
    *committed = (dataVersion_ >= 0 && version != dataVersion_) || std::exchange(notified_, false);
    dataVersion_ = version;
    return true;
}

} // namespace kavro::client
