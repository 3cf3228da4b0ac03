// The card store's Foot-O side: courses, the runners' courses and the
// results of readouts.

#include "store/CardStore.h"

#include "store/SqlConnection.h"

#include <QStringList>
#include <QVariant>

namespace kavro::client {

namespace {

using sql::Text;

// The inverse of the text SetCourse writes: "31 32 45" gives 31, 32, 45. Skipping empty parts
// makes an empty text an empty list instead of a single 0, and a part that is no number becomes 0.
QList<int> ControlsFromText(const QString& codes) {
    QList<int> controls;
    for (const QString& code : codes.split(u' ', Qt::SkipEmptyParts))
        controls.append(code.toInt());
    return controls;
}

// A Foot-O result with its readout's card number: the columns, then the row.
const QString kFootResultSelect =
    QStringLiteral("SELECT f.readout, r.card_number, f.runner, f.status, f.running_seconds"
                   " FROM foot_results f JOIN readouts r ON r.seq = f.readout");

// Reads by position, so it fits only rows of kFootResultSelect.
FootResultRow FootResultFrom(const QSqlQuery& q) {
    return FootResultRow{q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toInt(),
                         q.value(3).toString(), q.value(4).toInt()};
}

// A readout has at most one result: a second one for the same readout overwrites its runner,
// status and time in place. SaveFootResult and RegisterFoot both bind the values in this column
// order.
const QString kSaveFootResult =
    QStringLiteral("INSERT INTO foot_results (readout, runner, status, running_seconds)"
                   " VALUES (?, ?, ?, ?) ON CONFLICT (readout) DO UPDATE SET"
                   " runner = excluded.runner, status = excluded.status,"
                   " running_seconds = excluded.running_seconds");

} // namespace

// Stores the controls as numbers joined by blanks, in running order. A course of the same name
// gets the new controls, which then hold for every runner assigned to that name. The change is
// noted with item 0, for the courses as a whole.
bool CardStore::SetCourse(const QString& name, const QList<int>& controls, QString* error) {
    QStringList codes;
    for (int code : controls)
        codes.append(QString::number(code));
    return WriteNoted(
        QStringLiteral("INSERT INTO courses (name, controls) VALUES (?, ?) "
                       "ON CONFLICT (name) DO UPDATE SET controls = excluded.controls"),
        {Text(name), codes.join(u' ')}, CardChange::Kind::Courses, 0, error);
}

// Replaces any course the runner had. The name is not looked up in courses here; CourseOfRunner
// finds nothing for a name that has no course.
bool CardStore::SetRunnerCourse(int runner, const QString& course, QString* error) {
    return WriteNoted(QStringLiteral("INSERT INTO runner_courses (runner, course) VALUES (?, ?) "
                                     "ON CONFLICT (runner) DO UPDATE SET course = excluded.course"),
                      {runner, Text(course)}, CardChange::Kind::RunnerCourse, runner, error);
}

// Nothing comes back when the runner has no course, when its course name is not in courses, or
// when the query fails. A course without controls gives an empty list instead.
std::optional<QList<int>> CardStore::CourseOfRunner(int runner, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT c.controls FROM runner_courses r JOIN courses c"
                                      " ON c.name = r.course WHERE r.runner = ?"),
                       {runner}, error);
    if (!q)
        return std::nullopt;
    const bool found = q->next();
    // The text is copied before finish(), after which the query has no row to read from.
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

// Adds to the hash without clearing it: runners already in it get the stored course, and those
// without a row stay as they were.
bool CardStore::ReadRunnerCourses(QHash<int, QString>* out, QString* error) {
    QSqlQuery* q = Run(QStringLiteral("SELECT runner, course FROM runner_courses"), {}, error);
    if (!q)
        return false;
    while (q->next())
        out->insert(q->value(0).toInt(), q->value(1).toString());
    q->finish();
    return true;
}

// The change is noted under the readout's id, not the runner's number.
bool CardStore::SaveFootResult(qint64 readout, int runner, const QString& status,
                               int runningSeconds, QString* error) {
    return WriteNoted(kSaveFootResult, {readout, runner, Text(status), runningSeconds},
                      CardChange::Kind::FootResult, readout, error);
}

// Only the runner, status and seconds of `result` are used; the readout id comes from
// StoreReadoutIn. Registering the same readout again finds its stored id and updates its result,
// so a repeat adds no second row. On failure `replaced` is left untouched.
qint64 CardStore::RegisterFoot(const ReadoutValues& values, const QString& terminal,
                               const FootResultRow& result, QString* error,
                               std::optional<ReplacedResult>* replaced) {
    if (!Begin(error))
        return 0;
    const qint64 id = StoreReadoutIn(values, terminal, error);
    std::optional<ReplacedResult> earlier;
    bool ok = id != 0;
    // Runner 0 stores the readout alone and leaves `earlier` empty. Otherwise each step runs only
    // if the one before succeeded, and any failure reaches Finish, so the readout is not kept
    // without its result.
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

// Only readouts with a smaller id count. If the runner has results for readouts 4, 9 and 12,
// registering 12 reports 9, and registering 4 again reports none, although later ones exist. The
// readout's own result never counts as replaced.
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
    QSqlQuery* q = Run(kFootResultSelect + QStringLiteral(" ORDER BY f.readout"), {}, error);
    if (!q)
        return false;
    while (q->next())
        out->append(FootResultFrom(*q));
    q->finish();
    return true;
}

// True with `out` empty means that the readout has no result; false means that the query failed
// and `out` is unchanged.
bool CardStore::ReadFootResult(qint64 readout, std::optional<FootResultRow>* out, QString* error) {
    QSqlQuery* q =
        Run(kFootResultSelect + QStringLiteral(" WHERE f.readout = ?"), {readout}, error);
    if (!q)
        return false;
    out->reset();
    if (q->next())
        *out = FootResultFrom(*q);
    q->finish();
    return true;
}

// Gives the assigned name as stored, without asking whether such a course exists, so it can give a
// name where CourseOfRunner gives nothing.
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

} // namespace kavro::client
