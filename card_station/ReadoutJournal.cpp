/*
 * Keeps readouts as rows of one SQLite table, reached through a named Qt connection that leads
 * either to the journal file or to a database in memory. Open has to come first: with an empty
 * connection_, writes fail and reads give nothing. A non-empty problem_ marks the time in memory,
 * during which each write first tries to get back to the file. When the file fails under a read or
 * a write, the rows are copied to memory and the same statement is run again there. Rows keep
 * their seq in both directions, so numbers held by callers stay valid.
 */
#include "ReadoutJournal.h"

#include "CardPunchText.h"
#include "ForwardDeclarations.h"
#include "LogCategories.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <cmath>

namespace kavro {

namespace {

// Stored in the state column, whose default in CreateTables is 0 as well; changing a value would
// change the meaning of the rows already on disk.
constexpr int kPending = 0;
constexpr int kRegistered = 1;

// Select reads these columns by position, from seq at 0 to side at 11, so a change of order here
// needs the same change there.
const QString kColumns = QStringLiteral(
    "seq, event, card_kind, card_number, start_time, finish_time, punches, runner, overwrite,"
    " register, state, side");

// SQLite stores a null text as NULL; an event name is never null.
QString NotNull(const QString& text) {
    // A null QString would be bound as NULL, which the NOT NULL columns reject and which no "event
    // = ?" comparison matches.
    return text.isNull() ? QStringLiteral("") : text;
}

// What makes two readouts the same: kind, card, times and punches.
QString ContentOf(const CardRecord& record) {
    // Side and event are left out, as Find compares them separately. Card 501 of kind 1 gives a
    // text that starts with "1|501|", followed by both times and the punches.
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(record.CardKind())
        .arg(record.CardNumber())
        .arg(DateTimeValueText(record.StartTime()), DateTimeValueText(record.FinishTime()),
             PunchesToText(record.Punches()));
}

// Every column, in the order CopyRows moves them.
const QString kAllColumns = QStringLiteral(
    "seq, side, event, content, card_kind, card_number, start_time, finish_time, punches,"
    " runner, overwrite, register, state, read_time");
// How often a journal kept in memory tries its file again.
constexpr qint64 kDiskRetryMs = 5000;

// SQLite's message, with the kind of its error where the text leaves it out.
QString ErrorText(const QSqlError& error) {
    // The keys are SQLite's result codes as Qt reports them, in text form. Adding the phrase
    // matters beyond the log, because SaysDamaged judges a failure by its words alone.
    static const QHash<QString, QString> kinds = {
        {QStringLiteral("26"), QStringLiteral("file is not a database")},
        {QStringLiteral("11"), QStringLiteral("database disk image is malformed")},
        {QStringLiteral("13"), QStringLiteral("database or disk is full")}};
    const QString text = error.text();
    const QString kind = kinds.value(error.nativeErrorCode());
    if (kind.isEmpty() || text.contains(kind, Qt::CaseInsensitive))
        return text;
    return QStringLiteral("%1 (%2)").arg(kind, text);
}

// A stored time; one that is not a finite number reads as no time.
double TimeValue(const QVariant& stored) {
    bool ok = false;
    const double value = stored.toDouble(&ok);
    return ok && std::isfinite(value) ? value : kavro::kNoDateTime;
}

// SQLite's words for a file that holds no readable database.
bool SaysDamaged(const QString& error) {
    // Open moves a file aside only when this holds; a full disk or a missing permission leaves the
    // file where it is.
    return error.contains(QStringLiteral("not a database"), Qt::CaseInsensitive) ||
           error.contains(QStringLiteral("malformed"), Qt::CaseInsensitive) ||
           error.contains(QStringLiteral("corrupt"), Qt::CaseInsensitive);
}

} // namespace

ReadoutJournal::ReadoutJournal() = default;

ReadoutJournal::~ReadoutJournal() {
    RemoveConnection(&connection_);
}

QString ReadoutJournal::AddConnection(const QString& databaseName) {
    // Qt keeps connections in one registry by name, and adding a name again replaces the earlier
    // one. The file and memory journals are open together while rows are copied, so each needs a
    // name of its own.
    const QString name = QStringLiteral("kavro-journal-%1").arg(QUuid::createUuid().toString());
    bool open = false;
    {
        // The handle must be gone before removeDatabase is called, or Qt warns that the connection
        // is still in use; hence the inner block.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databaseName);
        // A file locked by another connection is waited for up to 2000 ms before a statement
        // fails.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
        open = db.open();
    }
    if (!open) {
        QSqlDatabase::removeDatabase(name);
        return QString();
    }
    return name;
}

void ReadoutJournal::RemoveConnection(QString* name) {
    if (name->isEmpty())
        return;
    // With false, a closed connection is not opened again just to be closed. The temporary handle
    // ends with this statement, before the connection is removed.
    QSqlDatabase::database(*name, false).close();
    const QString removed = *name;
    name->clear();
    QSqlDatabase::removeDatabase(removed);
}

QString ReadoutJournal::DefaultPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Kavro2/cardpair-journal.sqlite"));
}

bool ReadoutJournal::OpenFile(const QString& path, QString* error) {
    // SQLite creates a missing file and does not read an existing one's content on opening, so a
    // file that is no database shows itself only in the statements below.
    connection_ = AddConnection(path);
    if (connection_.isEmpty()) {
        *error = QStringLiteral("%1 cannot be opened").arg(path);
        return false;
    }
    // Every commit reaches the disk before the call returns.
    const bool ok = Exec(QStringLiteral("PRAGMA journal_mode=WAL"), {}, error) &&
                    Exec(QStringLiteral("PRAGMA synchronous=FULL"), {}, error) &&
                    !IsDamaged(error) && CreateTables(error) && ProbeWrite(error);
    if (!ok)
        RemoveConnection(&connection_);
    return ok;
}

// Writes the file's header once, so that a file that cannot be written
// shows now, not at the first readout.
bool ReadoutJournal::ProbeWrite(QString* error) {
    QSqlQuery read(QSqlDatabase::database(connection_, false));
    if (!read.exec(QStringLiteral("PRAGMA user_version")) || !read.next()) {
        *error = ErrorText(read.lastError());
        return false;
    }
    const qint64 version = read.value(0).toLongLong();
    // Ends the read before the write, so that the open query does not hold on to the database.
    read.finish();
    return Exec(QStringLiteral("PRAGMA user_version = %1").arg(version), {}, error);
}

bool ReadoutJournal::IsDamaged(QString* detail) {
    QSqlQuery check(QSqlDatabase::database(connection_, false));
    // A check that cannot run counts as damage here, but Open still looks at the error's words
    // before it moves the file.
    if (!check.exec(QStringLiteral("PRAGMA quick_check"))) {
        *detail = ErrorText(check.lastError());
        return true;
    }
    // quick_check answers with the single row "ok" for a sound file, otherwise with rows that
    // describe the problems. The text built from them contains "malformed", which is what
    // SaysDamaged looks for.
    QStringList problems;
    while (check.next()) {
        const QString line = check.value(0).toString();
        if (line != QLatin1String("ok"))
            problems.append(line);
    }
    if (problems.isEmpty())
        return false;
    *detail = QStringLiteral("database disk image is malformed: %1").arg(problems.join(u' '));
    return true;
}

void ReadoutJournal::MoveAside(const QString& path) {
    const QString aside =
        path + QStringLiteral(".damaged-") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    // If the rename fails, movedAside_ stays empty and the two side files stay with their
    // database.
    if (!QFile::rename(path, aside))
        return;
    movedAside_ = aside;
    // The write-ahead log belongs to the moved database; left behind, it would lie beside the new
    // journal under the name SQLite expects for that one's own log.
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::rename(path + suffix, aside + suffix);
}

bool ReadoutJournal::Open(const QString& path, QString* error) {
    // Allows Open to be called again: the former connection and its messages are dropped first.
    RemoveConnection(&connection_);
    path_ = path;
    problem_.clear();
    movedAside_.clear();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString detail;
    if (OpenFile(path, &detail))
        return true;
    // Other failures skip the move and go straight to memory. OpenFile has already closed its own
    // connection by now.
    if (QFileInfo::exists(path) && SaysDamaged(detail)) {
        // Kept for inspection; what can still be read of it goes on.
        const QString damaged = AddConnection(path);
        MoveAside(path);
        QString reopened;
        if (OpenFile(path, &reopened)) {
            // Only pending rows are taken over; registered ones remain in the moved file. A failed
            // copy does not stop the new journal from being used, so its error is dropped.
            QString ignored;
            if (!damaged.isEmpty())
                CopyRows(damaged, QStringLiteral("state = %1").arg(kPending), &ignored);
            QString name = damaged;
            RemoveConnection(&name);
            qCWarning(lcKavroStore, "The readout journal %s was damaged (%s); it was moved to %s.",
                      qUtf8Printable(path), qUtf8Printable(detail), qUtf8Printable(movedAside_));
            // The caller gets true and an untouched error; that a file was damaged shows only in
            // the log and in MovedAside.
            return true;
        }
        QString name = damaged;
        RemoveConnection(&name);
        // From here on the reason is why the new file failed, not what was wrong with the old one.
        detail = reopened;
    }
    *error = detail;
    GoToMemory(detail);
    return false;
}

void ReadoutJournal::GoToMemory(const QString& reason) {
    QString file = connection_;
    // connection_ has to change before CreateTables and CopyRows, since both write through it. The
    // old connection stays open under its local name as the source, and is empty when Open failed
    // to open the file.
    connection_ = AddConnection(QStringLiteral(":memory:"));
    QString error;
    CreateTables(&error);
    if (!file.isEmpty()) {
        // Every entry the file still gives, with its number, and numbers
        // that go on after the file's.
        CopyRows(file, QStringLiteral("1 = 1"), &error);
        RemoveConnection(&file);
    }
    // Setting problem_ is what turns OnDisk false, and with it stops Write and Select from falling
    // back a second time.
    problem_ = QStringLiteral("the readout journal %1 cannot be written (%2); readouts are kept "
                              "in memory only")
                   .arg(path_, reason);
    qCWarning(lcKavroStore, "%s", qUtf8Printable(problem_));
}

// Reads from one connection and writes to connection_. The condition is placed in the SQL as it
// is, so callers pass fixed text, not input.
bool ReadoutJournal::CopyRows(const QString& from, const QString& where, QString* error) {
    QSqlQuery rows(QSqlDatabase::database(from, false));
    if (!rows.exec(QStringLiteral("SELECT %1 FROM readouts WHERE %2").arg(kAllColumns, where))) {
        *error = ErrorText(rows.lastError());
        return false;
    }
    // One transaction for all rows: a failed insert rolls back the whole copy. If reading stops
    // early instead, the loop ends with ok still true and the rows read so far are committed.
    bool ok = Exec(QStringLiteral("BEGIN"), {}, error);
    while (ok && rows.next()) {
        QVariantList values;
        // 14 is the number of names in kAllColumns and of the question marks below; a new column
        // has to be added in all three places.
        for (int i = 0; i < 14; ++i)
            values.append(rows.value(i));
        // REPLACE lets a row changed in memory overwrite its older state in the file under the
        // same seq.
        ok = Exec(QStringLiteral("INSERT OR REPLACE INTO readouts (%1) VALUES "
                                 "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                      .arg(kAllColumns),
                  values, error);
    }
    // Without the last test a ROLLBACK that succeeds would report the failed copy as done.
    return Exec(ok ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"), {}, error) && ok;
}

bool ReadoutJournal::TryDisk() {
    if (OnDisk())
        return true;
    if (path_.isEmpty() || !IsOpen())
        return false;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Each try opens and checks the whole file, so tries are spaced out: one at 10000 ms blocks
    // another at 14000 but not at 15000. lastDiskTry_ starts at 0, so the first try is made at
    // once.
    if (now - lastDiskTry_ < kDiskRetryMs)
        return false;
    lastDiskTry_ = now;
    QString memory = connection_;
    QString error;
    // OpenFile replaces connection_, so the memory journal is held by its local name until every
    // row has been copied; it is the only complete copy until then.
    if (OpenFile(path_, &error) && CopyRows(memory, QStringLiteral("1 = 1"), &error)) {
        RemoveConnection(&memory);
        qCInfo(lcKavroStore, "The readout journal %s is written again.", qUtf8Printable(path_));
        problem_.clear();
        return true;
    }
    // Does nothing when OpenFile failed, as connection_ is already empty; it matters when the file
    // opened but the copy failed. The memory journal then carries on unchanged.
    RemoveConnection(&connection_);
    connection_ = memory;
    return false;
}

// AUTOINCREMENT starts at 1 and does not reuse numbers, which lets 0 stand for "no entry"
// throughout. The index on content serves Find, which runs for every recorded readout.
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
    // SQLite refuses to add a column that exists, so the table is asked first.
    if (!columns.exec(QStringLiteral("SELECT count(*) FROM pragma_table_info('readouts')"
                                     " WHERE name = 'side'")) ||
        !columns.next()) {
        *error = ErrorText(columns.lastError());
        return false;
    }
    if (columns.value(0).toInt() > 0)
        return true;
    // Rows already present take the default 2, which is StationEvent::Score.
    return Exec(QStringLiteral("ALTER TABLE readouts ADD COLUMN side INTEGER NOT NULL DEFAULT 2"),
                {}, error);
}

bool ReadoutJournal::Exec(const QString& sql, const QVariantList& values, QString* error,
                          qint64* insertedSeq) {
    // Runs on connection_, whichever database that is, and never falls back itself, so the opening
    // and copying steps can use it. Values are bound in the order of the question marks, and error
    // is written only on failure.
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    if (!query.prepare(sql)) {
        if (error)
            *error = ErrorText(query.lastError());
        return false;
    }
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        if (error)
            *error = ErrorText(query.lastError());
        return false;
    }
    if (insertedSeq)
        *insertedSeq = query.lastInsertId().toLongLong();
    return true;
}

bool ReadoutJournal::Write(const QString& sql, const QVariantList& values, QString* error,
                           qint64* insertedSeq) {
    if (connection_.isEmpty()) {
        *error = QStringLiteral("the journal is not open");
        return false;
    }
    // The result does not matter: whether the file is back or not, connection_ is usable
    // afterwards.
    if (!OnDisk())
        TryDisk();
    if (Exec(sql, values, error, insertedSeq))
        return true;
    if (!OnDisk())
        return false;
    // The file failed (a full disk, a folder made read-only, damage): the
    // readouts go on in memory, this one with them.
    GoToMemory(*error);
    // An UPDATE finds its row in memory because GoToMemory copied the numbers too. On success
    // error still holds the file's message, so callers must go by the returned value.
    return Exec(sql, values, error, insertedSeq);
}

QList<JournalEntry> ReadoutJournal::Select(const QString& where, const QVariantList& values) {
    QList<JournalEntry> entries;
    if (connection_.isEmpty())
        return entries;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(
        QStringLiteral("SELECT %1 FROM readouts WHERE %2 ORDER BY seq").arg(kColumns, where));
    for (const QVariant& value : values)
        query.addBindValue(value);
    // A failed prepare also ends up here, as exec then fails too.
    if (!query.exec()) {
        if (!OnDisk())
            return entries;
        GoToMemory(ErrorText(query.lastError()));
        // Runs at most once more, because GoToMemory has made OnDisk false.
        return Select(where, values);
    }
    while (query.next()) {
        JournalEntry entry;
        entry.seq = query.value(0).toLongLong();
        entry.event = query.value(1).toString();
        entry.cardKind = query.value(2).toInt();
        entry.cardNumber = query.value(3).toInt();
        entry.startTime = TimeValue(query.value(4));
        entry.finishTime = TimeValue(query.value(5));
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

qint64 ReadoutJournal::Find(const CardRecord& record, StationEvent side, const QString& event) {
    const QList<JournalEntry> found =
        Select(QStringLiteral("content = ? AND side = ? AND (event = ? OR event = '')"),
               {ContentOf(record), static_cast<int>(side), NotNull(event)});
    // Rows come in seq order, so the last is the newest. An entry recorded before the event's name
    // was known matches any event of its side.
    return found.isEmpty() ? 0 : found.last().seq;
}

qint64 ReadoutJournal::Record(const CardRecord& record, StationEvent side, const QString& event,
                              bool registerReadout, QString* error) {
    if (connection_.isEmpty()) {
        *error = QStringLiteral("the journal is not open");
        return 0;
    }
    // The same readout taken again reuses its row. The update leaves runner and overwrite alone,
    // keeps a register request already made, and fills in the event only when a name is given: ""
    // becomes "Cup", while "Cup" stays when the new name is empty.
    if (const qint64 known = Find(record, side, event)) {
        const bool ok = Write(
            QStringLiteral("UPDATE readouts SET state = ?, register = register OR ?,"
                           " event = CASE WHEN ? = '' THEN event ELSE ? END"
                           " WHERE seq = ?"),
            {kPending, registerReadout ? 1 : 0, NotNull(event), NotNull(event), known}, error);
        return ok ? known : 0;
    }
    qint64 seq = 0;
    const bool ok =
        Write(QStringLiteral("INSERT INTO readouts (side, event, content, card_kind, card_number,"
                             " start_time, finish_time, punches, register, state, read_time)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {static_cast<int>(side), NotNull(event), ContentOf(record), record.CardKind(),
               record.CardNumber(), record.StartTime(), record.FinishTime(),
               PunchesToText(record.Punches()), registerReadout ? 1 : 0, kPending,
               QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
              error, &seq);
    return ok ? seq : 0;
}

std::optional<JournalEntry> ReadoutJournal::Entry(qint64 seq) {
    const QList<JournalEntry> found = Select(QStringLiteral("seq = ?"), {seq});
    // An empty result can also mean that the rows could not be read.
    return found.isEmpty() ? std::nullopt : std::optional<JournalEntry>(found.first());
}

bool ReadoutJournal::SetRunner(qint64 seq, const QString& runnerId, bool overwrite,
                               QString* error) {
    // Back to pending even if it was registered before, so that the new assignment is sent to the
    // event. A seq without a row changes nothing and still gives true.
    return Write(QStringLiteral("UPDATE readouts SET runner = ?, overwrite = ?, state = ?"
                                " WHERE seq = ?"),
                 {NotNull(runnerId), overwrite ? 1 : 0, kPending, seq}, error);
}

bool ReadoutJournal::MarkRegistered(qint64 seq, QString* error) {
    // The row is kept, so that reading the card again finds it together with its runner. The
    // register request is used up and is not repeated.
    return Write(QStringLiteral("UPDATE readouts SET state = ?, register = 0 WHERE seq = ?"),
                 {kRegistered, seq}, error);
}

bool ReadoutJournal::Decide(const CardRecord& record, StationEvent side, QString* error) {
    // The empty event name limits the search to undecided entries without an event. False also
    // stands for a failed write; only then is error filled in.
    const qint64 seq = Find(record, StationEvent::Undecided, QString());
    if (seq == 0)
        return false;
    return Write(QStringLiteral("UPDATE readouts SET side = ? WHERE seq = ?"),
                 {static_cast<int>(side), seq}, error);
}

QList<JournalEntry> ReadoutJournal::Pending(StationEvent side, const QString& event) {
    // Undecided entries belong to neither side and stay out until Decide has moved them.
    return Select(QStringLiteral("state = ? AND side = ? AND (event = ? OR event = '')"),
                  {kPending, static_cast<int>(side), NotNull(event)});
}

int ReadoutJournal::PendingCount() {
    // Unlike Pending, this has no condition on side or event, so undecided entries count too.
    return static_cast<int>(Select(QStringLiteral("state = ?"), {kPending}).size());
}

QList<JournalEntry> ReadoutJournal::All() {
    return Select(QStringLiteral("1 = 1"), {});
}

} // namespace kavro
