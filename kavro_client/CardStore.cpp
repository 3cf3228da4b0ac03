/*
 * Reads and writes the card side of an event in an SQLite database: readouts, card reads, courses
 * and score data. Open gives the object a named connection of its own, and from then on the
 * statements pass through Run, which reuses one shared query, so rows must be copied out before
 * the next statement starts. StoreReadout and SetScoreCourse group several statements between
 * Begin and Finish, while the other writes are single statements that SQLite commits by itself.
 * Failures come back as a false, zero or empty result, with the message in the caller's error
 * string where the method takes one.
 */
#include "CardStore.h"

#include "SqliteValues.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QSqlError>
#include <QStringList>
#include <QVariant>

namespace kavro::client {

namespace {

using sqlite::SqlMessage;
using sqlite::Text;
using sqlite::TimeText;

// Numbers the connections of this process. Qt finds a connection by its name, and adding a second
// one under a name in use would replace the first. The atomic step hands out the old value, so the
// first store is kavro-card-store-0 and the next kavro-card-store-1, even when two threads create
// stores at once.
QAtomicInteger<int> g_cardConnections = 0;

// Turns the marker kNoNumber into a null variant, so the column holds NULL instead of the marker.
// ReadManualScore does the reverse by leaving kNoNumber in place where the column is null.
QVariant OptionalNumber(float value) {
    return value == kNoNumber ? QVariant(QMetaType(QMetaType::Double)) : QVariant(double(value));
}

// ReadoutFrom reads these columns by position, from seq at 0 to punches at 8. A column inserted in
// the middle shifts the indexes after it, so both places must change together.
const QString kReadoutColumns = QStringLiteral(
    "seq, readout_key, state, terminal, card_kind, card_number, start_time, finish_time, punches");

} // namespace

CardStore::CardStore(const QString& path)
    : connectionName_(
          QStringLiteral("kavro-card-store-%1").arg(g_cardConnections.fetchAndAddOrdered(1))),
      path_(path) {}

// The order matters: Qt expects no query or database handle to use a connection when its name is
// removed. So the query goes first, then the handle is replaced by an empty one, and only then is
// the name given up.
CardStore::~CardStore() {
    query_.reset();
    if (db_.isValid())
        db_.close();
    db_ = QSqlDatabase();
    if (QSqlDatabase::contains(connectionName_))
        QSqlDatabase::removeDatabase(connectionName_);
}

// An early return destroys the half-made store, whose destructor also removes the connection name.
// The error pointer is written without a check, so it must point to a string.
std::unique_ptr<CardStore> CardStore::Open(const QString& path, QString* error) {
    std::unique_ptr<CardStore> store(new CardStore(path));
    store->db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), store->connectionName_);
    store->db_.setDatabaseName(path);
    // Lets a statement wait up to 5000 ms for a lock held by another connection before it fails as
    // busy. Connect options are read when the connection opens, so they must be set before open().
    store->db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!store->db_.open()) {
        *error = QStringLiteral("The card data of \"%1\" cannot be opened: %2")
                     .arg(path, SqlMessage(store->db_.lastError()));
        return nullptr;
    }
    // Run dereferences query_, so it has to exist before the first statement below.
    store->query_ = std::make_unique<QSqlQuery>(store->db_);
    if (!store->Run(QStringLiteral("PRAGMA foreign_keys = ON"), {}, error))
        return nullptr;
    return store;
}

// Binds the values to the question marks in the order given. The pointer returned is the shared
// query itself, so the next call discards its rows; null means that prepare or exec failed and
// error is set.
QSqlQuery* CardStore::Run(const QString& sql, std::initializer_list<QVariant> values,
                          QString* error) {
    QSqlQuery& q = *query_;
    // The previous statement may still have unread rows, as after ReadReadout, and would otherwise
    // keep its read lock on the database.
    q.finish();
    if (!q.prepare(sql)) {
        *error = SqlMessage(q.lastError());
        return nullptr;
    }
    for (const QVariant& value : values)
        q.addBindValue(value);
    if (!q.exec()) {
        *error = SqlMessage(q.lastError());
        return nullptr;
    }
    return &q;
}

// IMMEDIATE takes the write lock at once rather than at the first write, so what is read inside
// the transaction cannot be changed by another writer before the insert. SQLite does not nest
// transactions, so a successful Begin needs its Finish before the next one.
bool CardStore::Begin(QString* error) {
    return Run(QStringLiteral("BEGIN IMMEDIATE"), {}, error) != nullptr;
}

bool CardStore::Finish(bool ok, QString* error) {
    if (ok)
        return Run(QStringLiteral("COMMIT"), {}, error) != nullptr;
    // The rollback's own message goes to a throwaway string, so the caller still gets the message
    // of the statement that failed.
    QString ignored;
    Run(QStringLiteral("ROLLBACK"), {}, &ignored);
    return false;
}

// The query must already stand on a row selected with kReadoutColumns.
StoredReadout CardStore::ReadoutFrom(const QSqlQuery& q) {
    StoredReadout r;
    r.id = q.value(0).toLongLong();
    r.key = q.value(1).toString();
    r.state = q.value(2).toInt();
    r.terminal = q.value(3).toString();
    r.values.cardKind = q.value(4).toInt();
    r.values.cardNumber = q.value(5).toInt();
    r.values.startTime = q.value(6).toDouble();
    r.values.finishTime = q.value(7).toDouble();
    r.values.punches = PunchesFromText(q.value(8).toString());
    return r;
}

// The bound is exclusive: with rows 4, 5 and 7 stored, afterId 5 gives only row 7. Rows are
// appended, so what out already holds stays.
bool CardStore::ReadReadouts(qint64 afterId, QList<StoredReadout>* out, QString* error) {
    QSqlQuery* q = Run(
        QStringLiteral("SELECT %1 FROM readouts WHERE seq > ? ORDER BY seq").arg(kReadoutColumns),
        {afterId}, error);
    if (!q)
        return false;
    while (q->next())
        out->append(ReadoutFrom(*q));
    return true;
}

// A missing row and a failed statement both give nothing; Run writes to error only for the latter.
std::optional<StoredReadout> CardStore::ReadReadout(qint64 id, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT %1 FROM readouts WHERE seq = ?").arg(kReadoutColumns),
                       {id}, error);
    if (!q || !q->next())
        return std::nullopt;
    return ReadoutFrom(*q);
}

// An empty key means "no key" and matches nothing, which is how StoreReadout keeps card kinds
// other than 0 out of the duplicate check. If several rows share a key, the one with the lowest
// seq is given.
qint64 CardStore::FindReadout(const QString& key, QString* error) {
    if (key.isEmpty())
        return 0;
    QSqlQuery* q =
        Run(QStringLiteral("SELECT seq FROM readouts WHERE readout_key = ? ORDER BY seq"), {key},
            error);
    return q && q->next() ? q->value(0).toLongLong() : 0;
}

// Only kind 0 gets a key. If such a readout is stored as row 12 and arrives again, the second call
// finds 12 and returns it without inserting; a readout of another kind is inserted each time.
qint64 CardStore::StoreReadout(const ReadoutValues& values, const QString& terminal,
                               QString* error) {
    const QString key = values.cardKind == 0 ? MakeReadoutKey(values) : QString();
    // The key is looked up inside the write transaction, so no other
    // workstation can store the same readout between the check and the insert.
    if (!Begin(error))
        return 0;
    if (const qint64 known = FindReadout(key, error)) {
        Finish(false, error); // only read: nothing to commit
        return known;
    }
    QSqlQuery* q = Run(QStringLiteral("INSERT INTO readouts (readout_key, card_kind, card_number,"
                                      " start_time, finish_time, punches, state, terminal, time)"
                                      " VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?)"),
                       {Text(key), values.cardKind, values.cardNumber, values.startTime,
                        values.finishTime, Text(PunchesToText(values.punches)), Text(terminal),
                        TimeText(QDateTime::currentDateTimeUtc())},
                       error);
    // The id must be taken before Finish, because COMMIT runs on the same query object. If the
    // commit fails, the id is dropped and 0 returned, since the row was not kept.
    const qint64 id = q ? q->lastInsertId().toLongLong() : 0;
    return Finish(q != nullptr, error) ? id : 0;
}

bool CardStore::AddCardRead(const QString& terminal, qint64 readout, int state, QString* error) {
    return Run(QStringLiteral("INSERT INTO card_reads (terminal, readout, state) VALUES (?, ?, ?)"),
               {Text(terminal), readout, state}, error) != nullptr;
}

bool CardStore::ReadCardReads(QList<CardReadRow>* out, QString* error) {
    QSqlQuery* q =
        Run(QStringLiteral("SELECT seq, terminal, readout, state FROM card_reads ORDER BY seq"), {},
            error);
    if (!q)
        return false;
    while (q->next())
        out->append(CardReadRow{q->value(0).toLongLong(), q->value(1).toString(),
                                q->value(2).toLongLong(), q->value(3).toInt()});
    return true;
}

// The controls are kept as one text in course order, repeats included: 31, 45, 31 becomes "31 45
// 31". CourseOfRunner splits it again.
bool CardStore::SetCourse(const QString& name, const QList<int>& controls, QString* error) {
    QStringList codes;
    for (int code : controls)
        codes.append(QString::number(code));
    return Run(QStringLiteral("INSERT OR REPLACE INTO courses (name, controls) VALUES (?, ?)"),
               {name, codes.join(u' ')}, error) != nullptr;
}

bool CardStore::SetRunnerCourse(int runner, const QString& course, QString* error) {
    return Run(QStringLiteral(
                   "INSERT OR REPLACE INTO runner_courses (runner, course) VALUES (?, ?)"),
               {runner, course}, error) != nullptr;
}

// The join also gives nothing when the runner is assigned to a course name that is not in courses.
// A course without controls is different: it gives an empty list.
std::optional<QList<int>> CardStore::CourseOfRunner(int runner, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT c.controls FROM runner_courses r JOIN courses c"
                                      " ON c.name = r.course WHERE r.runner = ?"),
                       {runner}, error);
    if (!q || !q->next())
        return std::nullopt;
    QList<int> controls;
    // Without SkipEmptyParts an empty text would split into one empty part, which toInt would turn
    // into a control 0.
    for (const QString& code : q->value(0).toString().split(u' ', Qt::SkipEmptyParts))
        controls.append(code.toInt());
    return controls;
}

bool CardStore::SaveFootResult(qint64 readout, int runner, const QString& status,
                               int runningSeconds, QString* error) {
    return Run(QStringLiteral("INSERT OR REPLACE INTO foot_results (readout, runner, status,"
                              " running_seconds) VALUES (?, ?, ?, ?)"),
               {readout, runner, status, runningSeconds}, error) != nullptr;
}

// The settings and the control points change in one transaction, so other connections see either
// the old course or the new one. Old points are deleted first; otherwise going from controls 31
// and 32 to 31 alone would leave 32 behind.
bool CardStore::SetScoreCourse(const ScoreCourse& course, QString* error) {
    if (!Begin(error))
        return false;
    bool ok = Run(QStringLiteral("INSERT OR REPLACE INTO score_course (id, time_limit_seconds,"
                                 " penalty_per_minute) VALUES (1, ?, ?)"),
                  {course.timeLimitSeconds, double(course.penaltyPerMinute)}, error) &&
              Run(QStringLiteral("DELETE FROM score_controls"), {}, error);
    // The loop stops at the first failed insert, and Finish then rolls back the deletion too.
    for (auto it = course.points.cbegin(); ok && it != course.points.cend(); ++it)
        ok = Run(QStringLiteral("INSERT INTO score_controls (code, points) VALUES (?, ?)"),
                 {it.key(), double(it.value())}, error) != nullptr;
    return Finish(ok, error);
}

// The course is reset first, so an event without a stored score course gives the default values
// and still counts as success.
bool CardStore::ReadScoreCourse(ScoreCourse* course, QString* error) {
    *course = ScoreCourse();
    QSqlQuery* q =
        Run(QStringLiteral("SELECT time_limit_seconds, penalty_per_minute FROM score_course"), {},
            error);
    if (!q)
        return false;
    if (q->next()) {
        course->timeLimitSeconds = q->value(0).toInt();
        course->penaltyPerMinute = q->value(1).toFloat();
    }
    // This reuses the query of the first select, so the settings had to be copied out above.
    q = Run(QStringLiteral("SELECT code, points FROM score_controls"), {}, error);
    if (!q)
        return false;
    while (q->next())
        course->points.insert(q->value(0).toInt(), q->value(1).toFloat());
    return true;
}

bool CardStore::SetManualScore(int runner, const ManualScore& manual, QString* error) {
    return Run(QStringLiteral("INSERT OR REPLACE INTO score_manual (runner, raw_point,"
                              " adjust_point) VALUES (?, ?, ?)"),
               {runner, OptionalNumber(manual.rawPoint), OptionalNumber(manual.adjustPoint)},
               error) != nullptr;
}

ManualScore CardStore::ReadManualScore(int runner) {
    ManualScore manual;
    QString error;
    QSqlQuery* q =
        Run(QStringLiteral("SELECT raw_point, adjust_point FROM score_manual WHERE runner = ?"),
            {runner}, &error);
    if (q && q->next()) {
        // toFloat would turn NULL into 0, which is a real score. With a NULL raw point and an
        // adjust point of 5, rawPoint stays kNoNumber and adjustPoint becomes 5.
        if (!q->value(0).isNull())
            manual.rawPoint = q->value(0).toFloat();
        if (!q->value(1).isNull())
            manual.adjustPoint = q->value(1).toFloat();
    }
    return manual;
}

// A plain INSERT, unlike SaveFootResult, so saving again does not overwrite an earlier row. The
// points are bound as they are, without OptionalNumber.
bool CardStore::SaveScoreResult(const ScoreResultRow& row, const QString& terminal,
                                QString* error) {
    return Run(QStringLiteral("INSERT INTO score_results (readout, runner, finish_time, raw_point,"
                              " adjust_point, result_text, terminal, time)"
                              " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {row.readout, row.runner, row.finishTime, double(row.rawPoint),
                double(row.adjustPoint), Text(row.resultText), Text(terminal),
                TimeText(QDateTime::currentDateTimeUtc())},
               error) != nullptr;
}

bool CardStore::ReadScoreResults(QList<ScoreResultRow>* out, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT readout, runner, finish_time, raw_point,"
                                      " adjust_point, result_text FROM score_results ORDER BY seq"),
                       {}, error);
    if (!q)
        return false;
    while (q->next()) {
        ScoreResultRow row;
        row.readout = q->value(0).toLongLong();
        row.runner = q->value(1).toInt();
        row.finishTime = q->value(2).toDouble();
        row.rawPoint = q->value(3).toFloat();
        row.adjustPoint = q->value(4).toFloat();
        row.resultText = q->value(5).toString();
        out->append(row);
    }
    return true;
}

} // namespace kavro::client
