/*
 * Keeps readouts as rows of one SQLite table and turns those rows back into JournalEntry values.
 * Open comes first: it sets connection_, the name by which the other methods look up their Qt
 * connection, and an empty name means the journal is closed. Record revives a matching row or
 * inserts a new one as pending, SetRunner puts a row back to pending, and MarkRegistered takes it
 * out of the pending set. Entries are read through Select, so they share one column order and come
 * oldest first.
 */
#include "ReadoutJournal.h"

#include "CardPunchText.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>
#include <QUuid>
#include <QVariant>

namespace kavro {

namespace {

// These numbers are stored in the state column of existing journal files, so they must not be
// renumbered. 0 is also the column's default.
constexpr int kPending = 0;
constexpr int kRegistered = 1;

// The order is that of value(0) to value(11) in Select; a column inserted in the middle would
// shift the reads after it.
const QString kColumns = QStringLiteral(
    "seq, event, card_kind, card_number, start_time, finish_time, punches, runner, overwrite,"
    " register, state, side");

// SQLite stores a null text as NULL; an event name is never null.
QString NotNull(const QString& text) {
    // The event and runner columns are NOT NULL, and a comparison with a bound NULL would match no
    // row.
    return text.isNull() ? QStringLiteral("") : text;
}

// What makes two readouts the same: kind, card, times and punches.
QString ContentOf(const CardRecord& record) {
    // This text is stored in the content column and compared as a whole, so with another format
    // the rows of existing journals would no longer be found. The last arg call fills %3 to %5 in
    // one pass, so a percent sign in one of the texts is not taken for a placeholder.
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(record.CardKind())
        .arg(record.CardNumber())
        .arg(DateTimeValueText(record.StartTime()), DateTimeValueText(record.FinishTime()),
             PunchesToText(record.Punches()));
}

} // namespace

ReadoutJournal::ReadoutJournal() = default;

ReadoutJournal::~ReadoutJournal() {
    // A journal that was never opened, or failed to open, has no connection to remove.
    if (connection_.isEmpty())
        return;
    // The handle is a temporary that ends with this statement; Qt wants no live handle left when
    // removeDatabase runs.
    QSqlDatabase::database(connection_, false).close();
    const QString name = connection_;
    connection_.clear();
    QSqlDatabase::removeDatabase(name);
}

QString ReadoutJournal::DefaultPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Kavro2/cardpair-journal.sqlite"));
}

bool ReadoutJournal::Open(const QString& path, QString* error) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A fresh name for each call keeps two journals in one process from sharing a connection.
    const QString name = QStringLiteral("kavro-journal-%1").arg(QUuid::createUuid().toString());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // A statement that finds the file locked by another process waits up to 2000 ms before it
        // fails.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
        if (!db.open()) {
            *error = db.lastError().text();
            // Lets go of the connection first, because removeDatabase must not run while db still
            // refers to it.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            return false;
        }
    }
    // Set before the statements below, since Exec and CreateTables find the connection by this
    // name. If one of them fails the name is cleared again, so IsOpen stays false.
    connection_ = name;
    path_ = path;
    // Every commit reaches the disk before the call returns.
    const bool ok = Exec(QStringLiteral("PRAGMA journal_mode=WAL"), {}, error) &&
                    Exec(QStringLiteral("PRAGMA synchronous=FULL"), {}, error) &&
                    CreateTables(error);
    if (!ok) {
        QSqlDatabase::database(name, false).close();
        connection_.clear();
        QSqlDatabase::removeDatabase(name);
    }
    return ok;
}

// Runs on every open: the CREATE statements do nothing when the table and index exist. For that
// same reason they cannot add a column to an older table, which is why side is checked separately.
bool ReadoutJournal::CreateTables(QString* error) {
    if (!Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS readouts ("
                             " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                             " event TEXT NOT NULL,"
                             " content TEXT NOT NULL,"
                             " card_kind INTEGER NOT NULL,"
                             " card_number INTEGER NOT NULL,"
                             " start_time REAL NOT NULL,"
                             " finish_time REAL NOT NULL,"
                             " punches TEXT NOT NULL,"
                             " runner TEXT NOT NULL DEFAULT '',"
                             " overwrite INTEGER NOT NULL DEFAULT 1,"
                             " register INTEGER NOT NULL DEFAULT 0,"
                             " state INTEGER NOT NULL DEFAULT 0,"
                             " read_time TEXT NOT NULL,"
                             " side INTEGER NOT NULL DEFAULT 2)"),
              {}, error) ||
        !Exec(QStringLiteral("CREATE INDEX IF NOT EXISTS readouts_content ON readouts (content)"),
              {}, error))
        return false;
    // A journal from before the Foot-O readouts were kept holds Score-O
    // entries only.
    QSqlQuery columns(QSqlDatabase::database(connection_, false));
    if (!columns.exec(QStringLiteral("SELECT count(*) FROM pragma_table_info('readouts')"
                                     " WHERE name = 'side'")) ||
        !columns.next()) {
        *error = columns.lastError().text();
        return false;
    }
    if (columns.value(0).toInt() > 0)
        return true;
    // The default 2 is StationEvent::Score, so the rows already in the table become Score-O
    // entries.
    return Exec(QStringLiteral("ALTER TABLE readouts ADD COLUMN side INTEGER NOT NULL DEFAULT 2"),
                {}, error);
}

// Runs one statement with the values bound in the order of its question marks. Here error may be
// null.
bool ReadoutJournal::Exec(const QString& sql, const QVariantList& values, QString* error) {
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    return true;
}

// The condition goes into the SQL text as it stands, so callers pass fixed text and put their data
// in values. A closed journal or a failed query gives an empty list, which callers cannot tell
// from no match.
QList<JournalEntry> ReadoutJournal::Select(const QString& where, const QVariantList& values) {
    QList<JournalEntry> entries;
    if (connection_.isEmpty())
        return entries;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(
        QStringLiteral("SELECT %1 FROM readouts WHERE %2 ORDER BY seq").arg(kColumns, where));
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        return entries;
    while (query.next()) {
        JournalEntry entry;
        entry.seq = query.value(0).toLongLong();
        entry.event = query.value(1).toString();
        entry.cardKind = query.value(2).toInt();
        entry.cardNumber = query.value(3).toInt();
        entry.startTime = query.value(4).toDouble();
        entry.finishTime = query.value(5).toDouble();
        entry.punches = PunchesFromText(query.value(6).toString());
        entry.runnerId = query.value(7).toString();
        entry.overwrite = query.value(8).toInt() != 0;
        entry.registerReadout = query.value(9).toInt() != 0;
        entry.pending = query.value(10).toInt() == kPending;
        entry.side = static_cast<StationEvent>(query.value(11).toInt());
        entries.append(entry);
    }
    return entries;
}

// A row recorded without an event name matches any event, so a card read before connecting is
// found again afterwards. The newest match wins: if rows 4 (no event) and 9 (this event) both fit,
// the result is 9.
qint64 ReadoutJournal::Find(const CardRecord& record, StationEvent side, const QString& event) {
    const QList<JournalEntry> found =
        Select(QStringLiteral("content = ? AND side = ? AND (event = ? OR event = '')"),
               {ContentOf(record), static_cast<int>(side), NotNull(event)});
    return found.isEmpty() ? 0 : found.last().seq;
}

qint64 ReadoutJournal::Record(const CardRecord& record, StationEvent side, const QString& event,
                              bool registerReadout, QString* error) {
    if (connection_.isEmpty()) {
        *error = QStringLiteral("the journal is not open");
        return 0;
    }
    // SQLite numbers AUTOINCREMENT rows from 1, which leaves 0 free to mean "none".
    if (const qint64 known = Find(record, side, event)) {
        // A register flag set earlier survives a repeat that does not ask for it. An empty event
        // name leaves the row's own name, while a known one is written in, tying a row recorded
        // offline to the event.
        const bool ok =
            Exec(QStringLiteral("UPDATE readouts SET state = ?, register = register OR ?,"
                                " event = CASE WHEN ? = '' THEN event ELSE ? END"
                                " WHERE seq = ?"),
                 {kPending, registerReadout ? 1 : 0, NotNull(event), NotNull(event), known}, error);
        return ok ? known : 0;
    }
    // Runner and overwrite are not listed, so a new row starts with their defaults: no runner,
    // overwriting allowed. The values below must follow the column list.
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(QStringLiteral(
        "INSERT INTO readouts (side, event, content, card_kind, card_number, start_time,"
        " finish_time, punches, register, state, read_time)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant& value :
         QVariantList{static_cast<int>(side), NotNull(event), ContentOf(record), record.CardKind(),
                      record.CardNumber(), record.StartTime(), record.FinishTime(),
                      PunchesToText(record.Punches()), registerReadout ? 1 : 0, kPending,
                      QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)})
        query.addBindValue(value);
    if (!query.exec()) {
        *error = query.lastError().text();
        return 0;
    }
    return query.lastInsertId().toLongLong();
}

std::optional<JournalEntry> ReadoutJournal::Entry(qint64 seq) {
    const QList<JournalEntry> found = Select(QStringLiteral("seq = ?"), {seq});
    return found.isEmpty() ? std::nullopt : std::optional<JournalEntry>(found.first());
}

// Setting the state back to pending makes the next flush store the readout again with this runner;
// an empty runnerId withdraws the assignment. A seq without a row changes nothing and still gives
// true.
bool ReadoutJournal::SetRunner(qint64 seq, const QString& runnerId, bool overwrite,
                               QString* error) {
    return Exec(QStringLiteral("UPDATE readouts SET runner = ?, overwrite = ?, state = ?"
                               " WHERE seq = ?"),
                {NotNull(runnerId), overwrite ? 1 : 0, kPending, seq}, error);
}

// Clearing register means a repeat of the same readout enters the read list again only if Record
// is told so.
bool ReadoutJournal::MarkRegistered(qint64 seq, QString* error) {
    return Exec(QStringLiteral("UPDATE readouts SET state = ?, register = 0 WHERE seq = ?"),
                {kRegistered, seq}, error);
}

QList<JournalEntry> ReadoutJournal::Pending(StationEvent side, const QString& event) {
    return Select(QStringLiteral("state = ? AND side = ? AND (event = ? OR event = '')"),
                  {kPending, static_cast<int>(side), NotNull(event)});
}

int ReadoutJournal::PendingCount() {
    return static_cast<int>(Select(QStringLiteral("state = ?"), {kPending}).size());
}

QList<JournalEntry> ReadoutJournal::All() {
    // Select needs a condition, so this one holds for every row.
    return Select(QStringLiteral("1 = 1"), {});
}

} // namespace kavro
