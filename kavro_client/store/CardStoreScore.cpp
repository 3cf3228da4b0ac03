// The card store's Score-O side: the score course, the officials' manual
// values, the runners' start times and the evaluated results.

#include "store/CardStore.h"

#include "store/SqlConnection.h"

#include <QDateTime>
#include <QVariant>

namespace kavro::client {

namespace {

using sql::Text;
using sql::TimeText;

// Turns the sentinel kNoNumber into SQL NULL, the counterpart of ManualScoreFrom. The comparison
// is exact, so a real 0 is stored as 0 and stays distinct from a value not set.
QVariant OptionalNumber(float value) {
    return value == kNoNumber ? sql::NullDouble() : QVariant(double(value));
}

// The manual values in the row's columns `first` (raw) and `first + 1`
// (adjustment); NULL is a value not set.
ManualScore ManualScoreFrom(const QSqlQuery& q, int first) {
    // A NULL column leaves the member at its default. Without the isNull test, toFloat() would
    // turn NULL into 0, which reads like a value an official entered.
    ManualScore manual;
    if (!q.value(first).isNull())
        manual.rawPoint = q.value(first).toFloat();
    if (!q.value(first + 1).isNull())
        manual.adjustPoint = q.value(first + 1).toFloat();
    return manual;
}

} // namespace

// Replaces the whole course in one transaction. The settings live in a single row with id 1, which
// is inserted the first time and updated afterwards. The control points are deleted and written
// anew, so a control missing from course.points is gone afterwards.
bool CardStore::SetScoreCourse(const ScoreCourse& course, QString* error) {
    if (!Begin(error))
        return false;
    bool ok = Run(QStringLiteral("INSERT INTO score_course (id, time_limit_seconds,"
                                 " penalty_per_minute) VALUES (1, ?, ?) ON CONFLICT (id) DO"
                                 " UPDATE SET time_limit_seconds = excluded.time_limit_seconds,"
                                 " penalty_per_minute = excluded.penalty_per_minute"),
                  {course.timeLimitSeconds, double(course.penaltyPerMinute)}, error) &&
              Run(QStringLiteral("DELETE FROM score_controls"), {}, error);
    // Once ok is false the loop ends, so the first failed insert is the last statement tried and
    // its message stays in `error`.
    for (auto it = course.points.cbegin(); ok && it != course.points.cend(); ++it)
        ok = Run(QStringLiteral("INSERT INTO score_controls (code, points) VALUES (?, ?)"),
                 {it.key(), double(it.value())}, error) != nullptr;
    // The change is noted before Finish, inside the same transaction, so the note and the new
    // course are stored together or not at all.
    ok = ok && NoteChange(*connection_, CardChange::Kind::ScoreCourse, 0, error);
    return Finish(ok, error);
}

// An event without a stored course is no error: the course keeps the defaults of ScoreCourse, its
// points stay empty and the call gives true.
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
    // The first result set is released before the next statement runs, and `q` is then reused for
    // the second query.
    q->finish();
    q = Run(QStringLiteral("SELECT code, points FROM score_controls"), {}, error);
    if (!q)
        return false;
    while (q->next())
        course->points.insert(q->value(0).toInt(), q->value(1).toFloat());
    q->finish();
    return true;
}

// Both values are written on each call, so a caller who changes only one has to pass the other as
// it stands; a member left at kNoNumber clears the stored value to NULL.
bool CardStore::SetManualScore(int runner, const ManualScore& manual, QString* error) {
    return WriteNoted(QStringLiteral("INSERT INTO score_manual (runner, raw_point, adjust_point)"
                                     " VALUES (?, ?, ?) ON CONFLICT (runner) DO UPDATE SET"
                                     " raw_point = excluded.raw_point,"
                                     " adjust_point = excluded.adjust_point"),
                      {runner, OptionalNumber(manual.rawPoint), OptionalNumber(manual.adjustPoint)},
                      CardChange::Kind::Manual, runner, error);
}

// Saves the result of a readout already stored, in a transaction of its own. Overwriting is on, so
// an earlier result of the runner is replaced without a question and RunnerHasResult cannot come
// back here.
bool CardStore::SaveScoreResult(const ScoreResultRow& row, const QString& terminal,
                                QString* error) {
    if (!Begin(error))
        return false;
    const ScoreSave saved = SaveScoreResultIn(row, terminal, true, error);
    return Finish(saved == ScoreSave::Stored, error);
}

// Works inside a transaction that the caller has begun, and leaves commit or rollback to the
// caller's Finish. After a Failed some deletes may already have run, so the caller must roll back.
ScoreSave CardStore::SaveScoreResultIn(const ScoreResultRow& row, const QString& terminal,
                                       bool overwrite, QString* error,
                                       std::optional<ReplacedResult>* replaced) {
    // Runner 0 skips the search for an earlier result, so several readouts can each keep a result
    // under runner 0 without replacing one another.
    if (row.runner != 0) {
        // Looks only at results from other readouts: evaluating the same readout again is not a
        // conflict. The highest seq comes first, so the result reported is the one stored last.
        QSqlQuery* q = Run(QStringLiteral("SELECT r.card_number, s.finish_time, s.result_text"
                                          " FROM score_results s JOIN readouts r"
                                          " ON r.seq = s.readout"
                                          " WHERE s.runner = ? AND s.readout <> ?"
                                          " ORDER BY s.seq DESC"),
                           {row.runner, row.readout}, error);
        if (!q)
            return ScoreSave::Failed;
        const bool other = q->next();
        // Filled before the overwrite test, so the caller learns of the earlier result both when
        // the save is refused and when it goes ahead. The values are copied out before finish()
        // releases the row.
        if (other && replaced)
            *replaced = ReplacedResult{q->value(0).toInt(), q->value(1).toDouble(),
                                       q->value(2).toString(), -1};
        q->finish();
        if (other && !overwrite)
            return ScoreSave::RunnerHasResult;
        // Deletes by runner and not by readout, so all earlier results of this runner go, not just
        // the one reported.
        if (other &&
            !Run(QStringLiteral("DELETE FROM score_results WHERE runner = ?"), {row.runner}, error))
            return ScoreSave::Failed;
    }
    // A readout keeps at most one result, whichever runner it was for. If readout 7 was saved for
    // runner 12 and is now saved for runner 15, this removes the row of runner 12 before the
    // insert.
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

// Stores the readout, on request its card read, and the result in one transaction, so a refused or
// failed result leaves no readout behind.
ScoreSave CardStore::RegisterScore(const ScoreRegistration& registration, QString* error,
                                   std::optional<ReplacedResult>* replaced) {
    if (!Begin(error))
        return ScoreSave::Failed;
    ScoreResultRow row = registration.result;
    // The number given by StoreReadoutIn replaces whatever readout the registration's result
    // carried; 0 means that storing failed, with the reason in `error`.
    row.readout = StoreReadoutIn(registration.values, registration.terminal, error);
    bool ok = row.readout != 0;
    if (ok && registration.addCardRead) {
        bool registered = false;
        // The card read is inserted only when this terminal has none for the readout yet, so
        // registering the same readout again adds no second row.
        ok = HasCardRead(registration.terminal, row.readout, &registered, error) &&
             (registered || Run(QStringLiteral("INSERT INTO card_reads (terminal, readout, state)"
                                               " VALUES (?, ?, 1)"),
                                {Text(registration.terminal), row.readout}, error));
    }
    // Held locally first, so that the caller's `replaced` is written only for a refusal or after a
    // successful commit and stays untouched on failure.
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
    // A failed commit also ends here: the save may have reported Stored, but the caller must get
    // Failed because nothing was kept.
    if (!Finish(saved == ScoreSave::Stored, error))
        return ScoreSave::Failed;
    if (replaced)
        *replaced = earlier;
    return saved;
}

// A runner without a stored start time gives kNoDateTime and true; false means only that the query
// failed.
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

// Reads the course, the manual values by runner and, on request, the start times by runner. On
// failure `side` may be partly filled and should not be used.
bool CardStore::ReadScoreSide(bool withStarts, ScoreSide* side, QString* error) {
    *side = ScoreSide();
    if (!ReadScoreCourse(&side->course, error))
        return false;
    QSqlQuery* q =
        Run(QStringLiteral("SELECT runner, raw_point, adjust_point FROM score_manual"), {}, error);
    if (!q)
        return false;
    while (q->next())
        side->manual.insert(q->value(0).toInt(), ManualScoreFrom(*q, 1));
    q->finish();
    // Without `withStarts` the map of starts stays empty, which therefore does not mean that no
    // runner has a start time.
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

// Appends to `out` without clearing it, in ascending seq. A caller can pass the sequence of the
// last row it got to go on from there: after rows 4, 5 and 9, passing 9 gives only rows from 10
// up.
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

// Nothing in `manual` means the runner has no row. A row whose two columns are both NULL still
// gives a ManualScore, with its members at their defaults.
bool CardStore::ReadManual(int runner, std::optional<ManualScore>* manual, QString* error) {
    QSqlQuery* q =
        Run(QStringLiteral("SELECT raw_point, adjust_point FROM score_manual WHERE runner = ?"),
            {runner}, error);
    if (!q)
        return false;
    manual->reset();
    if (q->next())
        *manual = ManualScoreFrom(*q, 0);
    q->finish();
    return true;
}

} // namespace kavro::client
