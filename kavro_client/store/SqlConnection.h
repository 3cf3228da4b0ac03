#pragma once

#include "store/EventLocation.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <memory>

namespace kavro::client {

// One connection to an event's database, the layer that the event store and
// the card store share: prepared statements kept for the connection's life,
// transactions, and the two backends' differences.
//
// - An event file (SQLite): write-ahead log, foreign keys on, writers take the
//   file's write lock at the start of their transaction and wait up to five
//   seconds for one another. Other connections' commits show in PRAGMA
//   data_version.
// - A server database (PostgreSQL through QPSQL): every write transaction
//   takes the event's write lock first, so writers commit one after the other
//   and sequence numbers grow in commit order, and sends a change notice that
//   listening connections receive when it commits. Reads that span several
//   statements see one snapshot. Connecting gives up after ten seconds, a
//   silent peer is noticed by TCP keepalives and a user timeout, and a lock
//   held by another writer is waited for at most five seconds.
//
// A connection belongs to the thread that opened it and must be used and
// destroyed there.
class SqlConnection {
public:
    enum class Backend { Sqlite, Postgres };

    static constexpr int kLockWaitMs = 5000;
    static constexpr int kConnectTimeoutSeconds = 10;

    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // Connects to the location's database; it checks nothing of its content.
    // A read-only location gives a connection that cannot write (SQLite's
    // read-only mode; a server session whose transactions are read-only).
    // `unreachable` (when given) tells on failure whether the server could
    // not be reached or would not let this client in, which may change by
    // itself.
    static std::unique_ptr<SqlConnection> Open(const EventLocation& location, QString* error,
                                               bool* unreachable = nullptr);
    // A read-only connection to an event file that nothing can change while
    // it is open (one in a folder nobody may write to): SQLite reads it
    // without its shared-memory file, which it could not create there. What
    // a write-ahead log beside the file holds is not seen, so callers use it
    // only when there is no such log.
    static std::unique_ptr<SqlConnection> OpenUnchangingFile(const EventLocation& location,
                                                             QString* error);

    const EventLocation& Location() const { return location_; }
    Backend Kind() const { return backend_; }
    bool IsReadOnly() const { return location_.IsReadOnly(); }
    // "the event file PATH" or "the event database URL", for messages.
    QString Describe() const;

    // Prepares (kept), binds the values in order and executes; nullptr and the
    // message on failure. The query stays valid until the next Run of the
    // same text; callers finish() it when they are done reading.
    QSqlQuery* Run(const QString& sql, std::initializer_list<QVariant> values, QString* error);
    QSqlQuery* Run(const QString& sql, const QList<QVariant>& values, QString* error);
    // Drops the kept statement of this text, and with it the values it was
    // bound to and the last row it read: for statements that carry a whole
    // file, which a kept statement would otherwise hold until its next run.
    void Release(const QString& sql) { statements_.remove(sql); }
    // Executes a statement without parameters and without keeping it.
    bool Exec(const QString& sql, QString* error);
    // The first column of the first row.
    bool Scalar(const QString& sql, std::initializer_list<QVariant> values, qint64* value,
                QString* error);

    // A read transaction (one snapshot) or a write transaction (the write lock
    // taken); Finish commits when `ok`, else rolls back, and gives whether it
    // committed.
    bool BeginRead(QString* error);
    bool BeginWrite(QString* error);
    bool Finish(bool ok, QString* error);

    // Whether the database holds a table of this name (in the event's schema).
    // Tables and views count whatever rights this login has on them.
    bool HasTable(const QString& name, bool* exists, QString* error);
    // The number of tables the database holds (in the event's schema).
    bool TableCount(qint64* count, QString* error);
    // The names of those tables, in lower case.
    bool TableNames(QStringList* names, QString* error);

    // Starts receiving the change notices of other connections (server only);
    // `handler` runs on the connection's thread as each notice arrives.
    bool Listen(std::function<void()> handler, QString* error);
    // True when another connection has committed since the previous call (on
    // a server: any connection, this one too). The first call only takes the
    // current state. On a server this is a round trip, so a lost server shows
    // here. Cheap enough to be asked a few times a second.
    bool OthersCommitted(bool* committed, QString* error);
    // False once the connection is known to be broken.
    bool IsOpen() const;

private:
    SqlConnection(const EventLocation& location, Backend backend);
    bool Connect(bool unchanging, QString* error, bool* unreachable);
    QString SqliteDatabaseName(bool unchanging) const;
    QSqlQuery* Execute(QSqlQuery& query, QString* error);
    QString ErrorText(const QSqlError& error) const;

    EventLocation location_;
    Backend backend_;
    QString connectionName_;
    QSqlDatabase db_;
    QHash<QString, QSqlQuery> statements_;
    bool writing_ = false;
    bool notified_ = false;
    std::function<void()> noticeHandler_;
    QSqlDatabase listener_; // the server connection that waits for notices
    qint64 dataVersion_ = -1;
};

// The application name of a server connection of this program on the
// workstation `terminal` (see EventLocation::applicationName).
QString ApplicationName(const QString& terminal);

// Conversions shared by the stores.
namespace sql {

// Text columns are NOT NULL: a null QString must be bound as an empty text.
QVariant Text(const QString& text);
// So are binary columns: an empty array may be null and must not be.
QByteArray Bytes(const QByteArray& bytes);
// A NULL of the given type.
QVariant NullInt();
QVariant NullDouble();
QString TimeText(const QDateTime& timeUtc);
QString Message(const QSqlError& error);
// Whether the disk that holds the file has next to no room left.
bool DiskFull(const QString& path);
// A message of SQLite about an event file, said plainly where the file is
// damaged or its disk is full.
QString FileErrorText(const QString& path, const QString& message);

} // namespace sql

} // namespace kavro::client
