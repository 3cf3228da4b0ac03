#include "store/CardStore.h"

#include "store/SqlConnection.h"
#include "store/SqlSchema.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include <iterator>

namespace kavro::client {

namespace {

using sql::Text;
using sql::TimeText;

QVariant OptionalNumber(float value) {
    return value == kNoNumber ? sql::NullDouble() : QVariant(double(value));
}

// The stored names of the kinds of card changes.
const QString kChangeKinds[] = {QStringLiteral("foot_result"),  QStringLiteral("runner_course"),
                                QStringLiteral("runner_start"), QStringLiteral("manual"),
                                QStringLiteral("courses"),      QStringLiteral("score_course")};

QString ChangeKindName(CardChange::Kind kind) {
    return kChangeKinds[static_cast<int>(kind)];
}

std::optional<CardChange::Kind> ChangeKindNamed(const QString& name) {
    for (int i = 0; i < static_cast<int>(std::size(kChangeKinds)); ++i)
        if (kChangeKinds[i] == name)
            return static_cast<CardChange::Kind>(i);
    return std::nullopt;
}

bool EventKeepsChanges(SqlConnection& connection, bool* keeps, QString* error) {
    qint64 version = 0;
    if (!connection.Scalar(QStringLiteral("SELECT version FROM schema_version"), {}, &version,
                           error))
        return false;
    *keeps = version >= kCardChangesSchemaVersion;
    return true;
}

const QString kReadoutColumns = QStringLiteral(
    "seq, readout_key, state, terminal, card_kind, card_number, start_time, finish_time, punches");

} // namespace

CardStore::CardStore(std::shared_ptr<SqlConnection> connection)
    : connection_(std::move(connection)) {}

CardStore::~CardStore() = default;

std::unique_ptr<CardStore> CardStore::Open(const QString& location, QString* error,
                                           EventLocation::Access access) {
    auto parsed = EventLocation::Parse(location, error);
    if (!parsed)
        return nullptr;
    parsed->access = access;
    std::shared_ptr<SqlConnection> connection = SqlConnection::Open(*parsed, error);
    if (!connection)
        return nullptr;
    return std::make_unique<CardStore>(std::move(connection));
}

QSqlQuery* CardStore::Run(const QString& sql, std::initializer_list<QVariant> values,
                          QString* error) {
    return connection_->Run(sql, values, error);
}

bool CardStore::Write(const QString& sql, std::initializer_list<QVariant> values, QString* error) {
    return Begin(error) && Finish(Run(sql, values, error) != nullptr, error);
}

bool CardStore::WriteNoted(const QString& sql, std::initializer_list<QVariant> values,
                           CardChange::Kind kind, qint64 item, QString* error) {
    if (!Begin(error))
        return false;
    const bool ok = Run(sql, values, error) && NoteChange(*connection_, kind, item, error);
    return Finish(ok, error);
}

bool CardStore::NoteChange(SqlConnection& connection, CardChange::Kind kind, qint64 item,
                           QString* error) {
    bool keeps = false;
    if (!EventKeepsChanges(connection, &keeps, error))
        return false;
    if (!keeps)
        return true;
    QSqlQuery* q =
        connection.Run(QStringLiteral("INSERT INTO card_changes (kind, item) VALUES (?, ?)"),
                       {ChangeKindName(kind), item}, error);
    if (q)
        q->finish();
    return q != nullptr;
}

bool CardStore::KeepsChanges(bool* keeps, QString* error) {
    return EventKeepsChanges(*connection_, keeps, error);
}

bool CardStore::Begin(QString* error) {
    return connection_->BeginWrite(error);
}

bool CardStore::Finish(bool ok, QString* error) {
    return connection_->Finish(ok, error);
}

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

bool CardStore::ReadReadouts(qint64 afterId, QList<StoredReadout>* out, QString* error) {
    QSqlQuery* q = Run(
        QStringLiteral("SELECT %1 FROM readouts WHERE seq > ? ORDER BY seq").arg(kReadoutColumns),
        {afterId}, error);
    if (!q)
        return false;
    while (q->next())
        out->append(ReadoutFrom(*q));
    q->finish();
    return true;
}

std::optional<StoredReadout> CardStore::ReadReadout(qint64 id, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT %1 FROM readouts WHERE seq = ?").arg(kReadoutColumns),
                       {id}, error);
    if (!q)
        return std::nullopt;
    std::optional<StoredReadout> readout;
    if (q->next())
        readout = ReadoutFrom(*q);
    q->finish();
    return readout;
}

qint64 CardStore::FindReadout(const QString& key, QString* error) {
    if (key.isEmpty())
        return 0;
    QSqlQuery* q =
        Run(QStringLiteral("SELECT seq FROM readouts WHERE readout_key = ? ORDER BY seq"), {key},
            error);
    if (!q)
        return 0;
    const qint64 id = q->next() ? q->value(0).toLongLong() : 0;
    q->finish();
    return id;
}

qint64 CardStore::StoreReadout(const ReadoutValues& values, const QString& terminal,
                               QString* error) {
    // The key is looked up inside the write transaction, so no other
    // workstation can store the same readout between the check and the insert.
    if (!Begin(error))
        return 0;
    const qint64 id = StoreReadoutIn(values, terminal, error);
    return Finish(id != 0, error) ? id : 0;
}

qint64 CardStore::StoreReadoutIn(const ReadoutValues& values, const QString& terminal,
                                 QString* error) {
    const QString key = MakeReadoutKey(values);
    if (const qint64 known = FindReadout(key, error))
        return known;
    if (!error->isEmpty())
        return 0;
    QSqlQuery* q = Run(QStringLiteral("INSERT INTO readouts (readout_key, card_kind, card_number,"
                                      " start_time, finish_time, punches, state, terminal, time)"
                                      " VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?) RETURNING seq"),
                       {Text(key), values.cardKind, values.cardNumber, values.startTime,
                        values.finishTime, Text(PunchesToText(values.punches)), Text(terminal),
                        TimeText(QDateTime::currentDateTimeUtc())},
                       error);
    const qint64 id = q && q->next() ? q->value(0).toLongLong() : 0;
    if (q)
        q->finish();
    return id;
}

bool CardStore::HasCardRead(const QString& terminal, qint64 readout, bool* has, QString* error) {
    QSqlQuery* q =
        Run(QStringLiteral("SELECT count(*) FROM card_reads WHERE terminal = ? AND readout = ?"),
            {Text(terminal), readout}, error);
    if (!q)
        return false;
    *has = q->next() && q->value(0).toLongLong() > 0;
    q->finish();
    return true;
}

bool CardStore::AddCardRead(const QString& terminal, qint64 readout, int state, QString* error) {
    return Write(
        QStringLiteral("INSERT INTO card_reads (terminal, readout, state) VALUES (?, ?, ?)"),
        {Text(terminal), readout, state}, error);
}

bool CardStore::ReadCardReads(qint64 afterId, QList<CardReadRow>* out, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT seq, terminal, readout, state FROM card_reads"
                                      " WHERE seq > ? ORDER BY seq"),
                       {afterId}, error);
    if (!q)
        return false;
    while (q->next())
        out->append(CardReadRow{q->value(0).toLongLong(), q->value(1).toString(),
                                q->value(2).toLongLong(), q->value(3).toInt()});
    q->finish();
    return true;
}

bool CardStore::SetCourse(const QString& name, const QList<int>& controls, QString* error) {
    QStringList codes;
    for (int code : controls)
        codes.append(QString::number(code));
    return WriteNoted(
        QStringLiteral("INSERT INTO courses (name, controls) VALUES (?, ?) "
                       "ON CONFLICT (name) DO UPDATE SET controls = excluded.controls"),
        {Text(name), codes.join(u' ')}, CardChange::Kind::Courses, 0, error);
}

bool CardStore::SetRunnerCourse(int runner, const QString& course, QString* error) {
    return WriteNoted(QStringLiteral("INSERT INTO runner_courses (runner, course) VALUES (?, ?) "
                                     "ON CONFLICT (runner) DO UPDATE SET course = excluded.course"),
                      {runner, Text(course)}, CardChange::Kind::RunnerCourse, runner, error);
}

namespace {
QList<int> ControlsFromText(const QString& codes) {
    QList<int> controls;
    for (const QString& code : codes.split(u' ', Qt::SkipEmptyParts))
        controls.append(code.toInt());
    return controls;
}
} // namespace

std::optional<QList<int>> CardStore::CourseOfRunner(int runner, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT c.controls FROM runner_courses r JOIN courses c"
                                      " ON c.name = r.course WHERE r.runner = ?"),
                       {runner}, error);
    if (!q)
        return std::nullopt;
    const bool found = q->next();
    const QString codes = found ? q->value(0).toString() : QString();
    q->finish();
    if (!found)
        return std::nullopt;
    return ControlsFromText(codes);
}

bool CardStore::ReadCourses(QList<CourseRow>* out, QString* error) {
    QSqlQuery* q =
        Run(QStringLiteral("SELECT name, controls FROM courses ORDER BY name"), {}, error);
    if (!q)
        return false;
    while (q->next())
        out->append(CourseRow{q->value(0).toString(), ControlsFromText(q->value(1).toString())});
    q->finish();
    return true;
}

bool CardStore::ReadRunnerCourses(QHash<int, QString>* out, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT runner, course FROM runner_courses"), {}, error);
    if (!q)
        return false;
    while (q->next())
        out->insert(q->value(0).toInt(), q->value(1).toString());
    q->finish();
    return true;
}

namespace {
const QString kSaveFootResult =
    QStringLiteral("INSERT INTO foot_results (readout, runner, status, running_seconds)"
                   " VALUES (?, ?, ?, ?) ON CONFLICT (readout) DO UPDATE SET"
                   " runner = excluded.runner, status = excluded.status,"
                   " running_seconds = excluded.running_seconds");
} // namespace

bool CardStore::SaveFootResult(qint64 readout, int runner, const QString& status,
                               int runningSeconds, QString* error) {
    return WriteNoted(kSaveFootResult, {readout, runner, Text(status), runningSeconds},
                      CardChange::Kind::FootResult, readout, error);
}

qint64 CardStore::RegisterFoot(const ReadoutValues& values, const QString& terminal,
                               const FootResultRow& result, QString* error,
                               std::optional<ReplacedResult>* replaced) {
    if (!Begin(error))
        return 0;
    const qint64 id = StoreReadoutIn(values, terminal, error);
    std::optional<ReplacedResult> earlier;
    bool ok = id != 0;
    if (ok && result.runner > 0)
        ok = EarlierFootResult(result.runner, id, &earlier, error) &&
             Run(kSaveFootResult, {id, result.runner, Text(result.status), result.runningSeconds},
                 error) != nullptr &&
             NoteChange(*connection_, CardChange::Kind::FootResult, id, error);
    if (!Finish(ok, error))
        return 0;
    if (replaced)
        *replaced = earlier;
    return id;
}

bool CardStore::EarlierFootResult(int runner, qint64 readout, std::optional<ReplacedResult>* result,
                                  QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT r.card_number, r.finish_time, f.status,"
                                      " f.running_seconds FROM foot_results f"
                                      " JOIN readouts r ON r.seq = f.readout"
                                      " WHERE f.runner = ? AND f.readout < ?"
                                      " ORDER BY f.readout DESC LIMIT 1"),
                       {runner, readout}, error);
    if (!q)
        return false;
    result->reset();
    if (q->next())
        *result = ReplacedResult{q->value(0).toInt(), q->value(1).toDouble(),
                                 q->value(2).toString(), q->value(3).toInt()};
    q->finish();
    return true;
}

bool CardStore::ReadFootResults(QList<FootResultRow>* out, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT f.readout, r.card_number, f.runner, f.status,"
                                      " f.running_seconds FROM foot_results f"
                                      " JOIN readouts r ON r.seq = f.readout ORDER BY f.readout"),
                       {}, error);
    if (!q)
        return false;
    while (q->next())
        out->append(FootResultRow{q->value(0).toLongLong(), q->value(1).toInt(),
                                  q->value(2).toInt(), q->value(3).toString(),
                                  q->value(4).toInt()});
    q->finish();
    return true;
}

bool CardStore::SetScoreCourse(const ScoreCourse& course, QString* error) {
    if (!Begin(error))
        return false;
    bool ok = Run(QStringLiteral("INSERT INTO score_course (id, time_limit_seconds,"
                                 " penalty_per_minute) VALUES (1, ?, ?) ON CONFLICT (id) DO"
                                 " UPDATE SET time_limit_seconds = excluded.time_limit_seconds,"
                                 " penalty_per_minute = excluded.penalty_per_minute"),
                  {course.timeLimitSeconds, double(course.penaltyPerMinute)}, error) &&
              Run(QStringLiteral("DELETE FROM score_controls"), {}, error);
    for (auto it = course.points.cbegin(); ok && it != course.points.cend(); ++it)
        ok = Run(QStringLiteral("INSERT INTO score_controls (code, points) VALUES (?, ?)"),
                 {it.key(), double(it.value())}, error) != nullptr;
    ok = ok && NoteChange(*connection_, CardChange::Kind::ScoreCourse, 0, error);
    return Finish(ok, error);
}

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
    q->finish();
    q = Run(QStringLiteral("SELECT code, points FROM score_controls"), {}, error);
    if (!q)
        return false;
    while (q->next())
        course->points.insert(q->value(0).toInt(), q->value(1).toFloat());
    q->finish();
    return true;
}

bool CardStore::SetManualScore(int runner, const ManualScore& manual, QString* error) {
    return WriteNoted(QStringLiteral("INSERT INTO score_manual (runner, raw_point, adjust_point)"
                                     " VALUES (?, ?, ?) ON CONFLICT (runner) DO UPDATE SET"
                                     " raw_point = excluded.raw_point,"
                                     " adjust_point = excluded.adjust_point"),
                      {runner, OptionalNumber(manual.rawPoint), OptionalNumber(manual.adjustPoint)},
                      CardChange::Kind::Manual, runner, error);
}

ManualScore CardStore::ReadManualScore(int runner) {
    ManualScore manual;
    QString error;
    QSqlQuery* q =
        Run(QStringLiteral("SELECT raw_point, adjust_point FROM score_manual WHERE runner = ?"),
            {runner}, &error);
    if (q && q->next()) {
        if (!q->value(0).isNull())
            manual.rawPoint = q->value(0).toFloat();
        if (!q->value(1).isNull())
            manual.adjustPoint = q->value(1).toFloat();
    }
    if (q)
        q->finish();
    return manual;
}

bool CardStore::SaveScoreResult(const ScoreResultRow& row, const QString& terminal,
                                QString* error) {
    if (!Begin(error))
        return false;
    const ScoreSave saved = SaveScoreResultIn(row, terminal, true, error);
    return Finish(saved == ScoreSave::Stored, error);
}

ScoreSave CardStore::SaveScoreResultIn(const ScoreResultRow& row, const QString& terminal,
                                       bool overwrite, QString* error,
                                       std::optional<ReplacedResult>* replaced) {
    if (row.runner != 0) {
        QSqlQuery* q = Run(QStringLiteral("SELECT r.card_number, s.finish_time, s.result_text"
                                          " FROM score_results s JOIN readouts r"
                                          " ON r.seq = s.readout"
                                          " WHERE s.runner = ? AND s.readout <> ?"
                                          " ORDER BY s.seq DESC"),
                           {row.runner, row.readout}, error);
        if (!q)
            return ScoreSave::Failed;
        const bool other = q->next();
        if (other && replaced)
            *replaced = ReplacedResult{q->value(0).toInt(), q->value(1).toDouble(),
                                       q->value(2).toString(), -1};
        q->finish();
        if (other && !overwrite)
            return ScoreSave::RunnerHasResult;
        if (other &&
            !Run(QStringLiteral("DELETE FROM score_results WHERE runner = ?"), {row.runner}, error))
            return ScoreSave::Failed;
    }
    if (!Run(QStringLiteral("DELETE FROM score_results WHERE readout = ?"), {row.readout}, error))
        return ScoreSave::Failed;
    const bool ok =
        Run(QStringLiteral("INSERT INTO score_results (readout, runner, finish_time,"
                           " raw_point, adjust_point, result_text, terminal, time)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {row.readout, row.runner, row.finishTime, double(row.rawPoint), double(row.adjustPoint),
             Text(row.resultText), Text(terminal), TimeText(QDateTime::currentDateTimeUtc())},
            error) != nullptr;
    return ok ? ScoreSave::Stored : ScoreSave::Failed;
}

ScoreSave CardStore::RegisterScore(const ScoreRegistration& registration, QString* error,
                                   std::optional<ReplacedResult>* replaced) {
    if (!Begin(error))
        return ScoreSave::Failed;
    ScoreResultRow row = registration.result;
    row.readout = StoreReadoutIn(registration.values, registration.terminal, error);
    bool ok = row.readout != 0;
    if (ok && registration.addCardRead) {
        bool registered = false;
        ok = HasCardRead(registration.terminal, row.readout, &registered, error) &&
             (registered || Run(QStringLiteral("INSERT INTO card_reads (terminal, readout, state)"
                                               " VALUES (?, ?, 1)"),
                                {Text(registration.terminal), row.readout}, error));
    }
    std::optional<ReplacedResult> earlier;
    const ScoreSave saved =
        ok ? SaveScoreResultIn(row, registration.terminal, registration.overwrite, error, &earlier)
           : ScoreSave::Failed;
    if (saved == ScoreSave::RunnerHasResult) {
        Finish(false, error); // nothing is stored without the official's word
        if (replaced)
            *replaced = earlier; // the result in the way, for the question
        return saved;
    }
    if (!Finish(saved == ScoreSave::Stored, error))
        return ScoreSave::Failed;
    if (replaced)
        *replaced = earlier;
    return saved;
}

bool CardStore::ReadRunnerStart(int runner, double* startTime, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT start_time FROM runner_starts WHERE runner = ?"),
                       {runner}, error);
    if (!q)
        return false;
    *startTime = q->next() ? q->value(0).toDouble() : kNoDateTime;
    q->finish();
    return true;
}

bool CardStore::SetRunnerStart(int runner, double startTime, QString* error) {
    return WriteNoted(QStringLiteral("INSERT INTO runner_starts (runner, start_time) VALUES (?, ?)"
                                     " ON CONFLICT (runner) DO UPDATE SET"
                                     " start_time = excluded.start_time"),
                      {runner, startTime}, CardChange::Kind::RunnerStart, runner, error);
}

bool CardStore::SetRaceClosed(const QString& closedAt, QString* error) {
    // An empty text, never NULL: the race runs.
    return Write(QStringLiteral("UPDATE event SET race_closed = ? WHERE id = 1"),
                 {closedAt.isEmpty() ? QStringLiteral("") : closedAt}, error);
}

bool CardStore::ReadRaceClosed(int schemaVersion, QString* closedAt, QString* error) {
    closedAt->clear();
    if (schemaVersion < kRaceClosedSchemaVersion)
        return true;
    QSqlQuery* q = Run(QStringLiteral("SELECT race_closed FROM event WHERE id = 1"), {}, error);
    if (!q)
        return false;
    if (q->next())
        *closedAt = q->value(0).toString();
    q->finish();
    return true;
}

bool CardStore::ReadScoreSide(bool withStarts, ScoreSide* side, QString* error) {
    *side = ScoreSide();
    if (!ReadScoreCourse(&side->course, error))
        return false;
    QSqlQuery* q =
        Run(QStringLiteral("SELECT runner, raw_point, adjust_point FROM score_manual"), {}, error);
    if (!q)
        return false;
    while (q->next()) {
        ManualScore manual;
        if (!q->value(1).isNull())
            manual.rawPoint = q->value(1).toFloat();
        if (!q->value(2).isNull())
            manual.adjustPoint = q->value(2).toFloat();
        side->manual.insert(q->value(0).toInt(), manual);
    }
    q->finish();
    if (!withStarts)
        return true;
    q = Run(QStringLiteral("SELECT runner, start_time FROM runner_starts"), {}, error);
    if (!q)
        return false;
    while (q->next())
        side->starts.insert(q->value(0).toInt(), q->value(1).toDouble());
    q->finish();
    return true;
}

bool CardStore::ReadScoreResults(QList<ScoreResultRow>* out, QString* error) {
    return ReadScoreResultsAfter(0, out, error);
}

bool CardStore::ReadScoreResultsAfter(qint64 afterSequence, QList<ScoreResultRow>* out,
                                      QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT s.readout, s.runner, s.finish_time, s.raw_point,"
                                      " s.adjust_point, s.result_text, r.card_number, s.seq"
                                      " FROM score_results s JOIN readouts r ON r.seq = s.readout"
                                      " WHERE s.seq > ? ORDER BY s.seq"),
                       {afterSequence}, error);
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
        row.cardNumber = q->value(6).toInt();
        row.sequence = q->value(7).toLongLong();
        out->append(row);
    }
    q->finish();
    return true;
}

bool CardStore::CountScoreResults(qint64* count, QString* error) {
    return connection_->Scalar(QStringLiteral("SELECT count(*) FROM score_results"), {}, count,
                               error);
}

bool CardStore::ReadCardMarks(CardMarks* marks, QString* error) {
    bool keeps = false;
    if (!KeepsChanges(&keeps, error))
        return false;
    QSqlQuery* q = Run(keeps ? QStringLiteral("SELECT (SELECT max(seq) FROM readouts),"
                                              " (SELECT max(seq) FROM score_results),"
                                              " (SELECT max(seq) FROM card_changes)")
                             : QStringLiteral("SELECT (SELECT max(seq) FROM readouts),"
                                              " (SELECT max(seq) FROM score_results), 0"),
                       {}, error);
    if (!q)
        return false;
    *marks = CardMarks();
    if (q->next())
        *marks =
            CardMarks{q->value(0).toLongLong(), q->value(1).toLongLong(), q->value(2).toLongLong()};
    q->finish();
    return true;
}

bool CardStore::ReadCardChanges(qint64 afterSequence, QList<CardChange>* out, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT seq, kind, item FROM card_changes WHERE seq > ?"
                                      " ORDER BY seq"),
                       {afterSequence}, error);
    if (!q)
        return false;
    while (q->next()) {
        // A kind this program does not know changes what all the kinds do.
        const auto kind = ChangeKindNamed(q->value(1).toString());
        out->append(CardChange{q->value(0).toLongLong(), kind.value_or(CardChange::Kind::Courses),
                               kind ? q->value(2).toLongLong() : 0});
    }
    q->finish();
    return true;
}

bool CardStore::ReadFootResult(qint64 readout, std::optional<FootResultRow>* out, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT f.readout, r.card_number, f.runner, f.status,"
                                      " f.running_seconds FROM foot_results f"
                                      " JOIN readouts r ON r.seq = f.readout WHERE f.readout = ?"),
                       {readout}, error);
    if (!q)
        return false;
    out->reset();
    if (q->next())
        *out = FootResultRow{q->value(0).toLongLong(), q->value(1).toInt(), q->value(2).toInt(),
                             q->value(3).toString(), q->value(4).toInt()};
    q->finish();
    return true;
}

bool CardStore::ReadRunnerCourse(int runner, std::optional<QString>* course, QString* error) {
    QSqlQuery* q =
        Run(QStringLiteral("SELECT course FROM runner_courses WHERE runner = ?"), {runner}, error);
    if (!q)
        return false;
    course->reset();
    if (q->next())
        *course = q->value(0).toString();
    q->finish();
    return true;
}

bool CardStore::ReadManual(int runner, std::optional<ManualScore>* manual, QString* error) {
    QSqlQuery* q =
        Run(QStringLiteral("SELECT raw_point, adjust_point FROM score_manual WHERE runner = ?"),
            {runner}, error);
    if (!q)
        return false;
    manual->reset();
    if (q->next()) {
        ManualScore values;
        if (!q->value(0).isNull())
            values.rawPoint = q->value(0).toFloat();
        if (!q->value(1).isNull())
            values.adjustPoint = q->value(1).toFloat();
        *manual = values;
    }
    q->finish();
    return true;
}

} // namespace kavro::client
