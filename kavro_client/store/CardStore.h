#pragma once

#include "ReplacedResult.h"
#include "impl/CardRecordImpl.h"
#include "results/ScoreRules.h"
#include "store/EventLocation.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>

namespace kavro::client {

// Readouts and card reads

struct StoredReadout {
    qint64 id = 0;
    QString key;
    int state = 0;
    QString terminal;
    ReadoutValues values;
};

struct CardReadRow {
    qint64 id = 0;
    QString terminal;
    qint64 readout = 0;
    int state = 0;
};

// Foot-O

// The Foot-O result of one readout.
struct FootResultRow {
    qint64 readout = 0;
    int cardNumber = 0; // read back with the readout's card number
    int runner = 0;
    QString status; // "OK", "MP", "NO_COURSE"
    int runningSeconds = -1;
};

// A Foot-O course: its controls in order.
struct CourseRow {
    QString name;
    QList<int> controls;
};

// Score-O

struct ScoreResultRow {
    qint64 readout = 0;
    int cardNumber = 0; // read back with the readout's card number
    int runner = 0;     // 0 for an unknown card
    double finishTime = -1.0;
    float rawPoint = kNoNumber;
    float adjustPoint = kNoNumber;
    QString resultText;
    qint64 sequence = 0; // in stored order; read back, 0 when not stored
};

struct ManualScore {
    float rawPoint = kNoNumber;
    float adjustPoint = kNoNumber;
    bool operator==(const ManualScore&) const = default;
};

// What a Score-O evaluation needs of the event besides the runners: the
// course, the officials' manual values and the runners' start times (date-time
// values) by runner number.
struct ScoreSide {
    ScoreCourse course;
    QHash<int, ManualScore> manual;
    QHash<int, double> starts;
    bool operator==(const ScoreSide& other) const {
        return course.points == other.course.points &&
               course.timeLimitSeconds == other.course.timeLimitSeconds &&
               course.penaltyPerMinute == other.course.penaltyPerMinute && manual == other.manual &&
               starts == other.starts;
    }
};

// How storing a Score-O result went.
enum class ScoreSave {
    Stored,
    RunnerHasResult, // the runner has a result of another readout; nothing changed
    Failed,
};

// One registration of a Score-O readout at a station: the readout, its card
// read (when asked) and its result, stored together or not at all.
struct ScoreRegistration {
    ReadoutValues values;
    QString terminal;
    bool addCardRead = false;
    ScoreResultRow result; // its readout is filled in
    bool overwrite = true;
};

// The card side's changes

// What the card side's writes changed (besides new readouts and Score-O
// results, which are rows of their own): a readout's Foot-O result, a
// runner's course, start or manual values, or the courses or the score
// course as a whole (item 0).
struct CardChange {
    enum class Kind { FootResult, RunnerCourse, RunnerStart, Manual, Courses, ScoreCourse };
    qint64 sequence = 0;
    Kind kind = Kind::Courses;
    qint64 item = 0;
};

// How far the card side goes: the last readout, the last Score-O result and
// the last change (0 when there is none, or when the event keeps no changes).
struct CardMarks {
    qint64 readout = 0;
    qint64 scoreResult = 0;
    qint64 change = 0;
    bool operator==(const CardMarks&) const = default;
};

class SqlConnection;

// The card side of an event, on a connection that it may share with the
// event store of the same thread. Its commits reach the other clients like
// every other change of the event. Parameterised statements only; every
// write is one write transaction.
//
// One class on one connection, defined in a file per part: CardStore.cpp
// (opening, transactions, readouts and card reads, the race, the changes),
// CardStoreFoot.cpp (Foot-O) and CardStoreScore.cpp (Score-O). The reads
// marked "within the caller's read" are those of a reader that keeps up
// with the card side, which opens the read around them.
class CardStore {
public:
    explicit CardStore(std::shared_ptr<SqlConnection> connection);
    ~CardStore();
    // Opens a connection of its own to an event file or server database.
    static std::unique_ptr<CardStore>
    Open(const QString& location, QString* error,
         EventLocation::Access access = EventLocation::Access::ReadWrite);

    // Readouts and card reads (CardStore.cpp)
    bool ReadReadouts(qint64 afterId, QList<StoredReadout>* out, QString* error);
    std::optional<StoredReadout> ReadReadout(qint64 id, QString* error);
    // The stored readout with this key, 0 when none.
    qint64 FindReadout(const QString& key, QString* error);
    // Stores the readout unless one with the same key is stored (the same
    // card kind, number, times and punches); gives the readout's id, 0 on failure.
    qint64 StoreReadout(const ReadoutValues& values, const QString& terminal, QString* error);
    bool AddCardRead(const QString& terminal, qint64 readout, int state, QString* error);
    bool ReadCardReads(qint64 afterId, QList<CardReadRow>* out, QString* error);

    // Foot-O (CardStoreFoot.cpp)
    bool SetCourse(const QString& name, const QList<int>& controls, QString* error);
    bool SetRunnerCourse(int runner, const QString& course, QString* error);
    // The controls of the runner's course; nothing when the runner has none.
    std::optional<QList<int>> CourseOfRunner(int runner, QString* error);
    bool SaveFootResult(qint64 readout, int runner, const QString& status, int runningSeconds,
                        QString* error);
    // Stores the readout and, with a runner in `result`, its result (which
    // replaces the result of the same readout) in one transaction: both or
    // neither. Gives the readout's id, 0 on failure. `replaced` gets the
    // runner's result of an earlier readout, which this one now replaces in
    // the result lists.
    qint64 RegisterFoot(const ReadoutValues& values, const QString& terminal,
                        const FootResultRow& result, QString* error,
                        std::optional<ReplacedResult>* replaced = nullptr);
    // Every course, by name.
    bool ReadCourses(QList<CourseRow>* out, QString* error);
    // The course of each runner that has one, by runner number.
    bool ReadRunnerCourses(QHash<int, QString>* out, QString* error);
    // Every stored Foot-O result, in readout order.
    bool ReadFootResults(QList<FootResultRow>* out, QString* error);
    // Within the caller's read: the Foot-O result of a readout and the course
    // of a runner; nothing when there is none.
    bool ReadFootResult(qint64 readout, std::optional<FootResultRow>* out, QString* error);
    bool ReadRunnerCourse(int runner, std::optional<QString>* course, QString* error);

    // Score-O (CardStoreScore.cpp)
    bool SetScoreCourse(const ScoreCourse& course, QString* error);
    bool ReadScoreCourse(ScoreCourse* course, QString* error);
    bool SetManualScore(int runner, const ManualScore& manual, QString* error);
    bool SetRunnerStart(int runner, double startTime, QString* error);
    // The runner's start in the event; kNoDateTime when it has none.
    bool ReadRunnerStart(int runner, double* startTime, QString* error);
    // The score course, manual values and (withStarts) the runners' start
    // times; an event older than the start times has none to read.
    bool ReadScoreSide(bool withStarts, ScoreSide* side, QString* error);
    // The result of a readout replaces any earlier one of the same readout,
    // and, with overwrite, one of another readout of the same runner.
    bool SaveScoreResult(const ScoreResultRow& row, const QString& terminal, QString* error);
    // Stores readout, card read and result in one transaction. A card read
    // is added once per terminal and readout, so a registration that is
    // repeated (after a failure that hid its success) changes nothing more.
    // `replaced` gets the runner's result of another readout that the new
    // one replaced (or, with RunnerHasResult, the one in its way).
    ScoreSave RegisterScore(const ScoreRegistration& registration, QString* error,
                            std::optional<ReplacedResult>* replaced = nullptr);
    bool ReadScoreResults(QList<ScoreResultRow>* out, QString* error);
    // Within the caller's read: the Score-O results stored after
    // `afterSequence`, in stored order (each replaces the results of its
    // readout, and of its runner, stored before it), how many are stored, and
    // a runner's manual values (nothing when there are none).
    bool ReadScoreResultsAfter(qint64 afterSequence, QList<ScoreResultRow>* out, QString* error);
    bool CountScoreResults(qint64* count, QString* error);
    bool ReadManual(int runner, std::optional<ManualScore>* manual, QString* error);

    // The race (CardStore.cpp)
    // When the officials closed it (ISO 8601 local time with its offset),
    // empty while it runs. An event older than the mark is running.
    bool SetRaceClosed(const QString& closedAt, QString* error);
    bool ReadRaceClosed(int schemaVersion, QString* closedAt, QString* error);

    // The card side's changes (CardStore.cpp)
    // Within the caller's read: how far the card side goes, and the changes
    // noted after `afterSequence`.
    bool ReadCardMarks(CardMarks* marks, QString* error);
    bool ReadCardChanges(qint64 afterSequence, QList<CardChange>* out, QString* error);
    // Notes a change of the card side within an open write transaction;
    // nothing for an event older than the changes.
    static bool NoteChange(SqlConnection& connection, CardChange::Kind kind, qint64 item,
                           QString* error);
    // The same for several items of one kind, in their order, with one look
    // at the event's version: for the event store, which sets runners'
    // starts when it imports them.
    static bool NoteChanges(SqlConnection& connection, CardChange::Kind kind,
                            const QList<qint64>& items, QString* error);

private:
    // Statements and transactions (CardStore.cpp)
    QSqlQuery* Run(const QString& sql, std::initializer_list<QVariant> values, QString* error);
    // Runs one statement in a write transaction of its own.
    bool Write(const QString& sql, std::initializer_list<QVariant> values, QString* error);
    // The same with the change it makes noted.
    bool WriteNoted(const QString& sql, std::initializer_list<QVariant> values,
                    CardChange::Kind kind, qint64 item, QString* error);
    bool Begin(QString* error);
    bool Finish(bool ok, QString* error);
    static StoredReadout ReadoutFrom(const QSqlQuery& q);

    // These run inside an open write transaction: readouts and card reads
    // (CardStore.cpp), Foot-O (CardStoreFoot.cpp) and Score-O (CardStoreScore.cpp).
    qint64 StoreReadoutIn(const ReadoutValues& values, const QString& terminal, QString* error);
    bool HasCardRead(const QString& terminal, qint64 readout, bool* has, QString* error);
    // The runner's latest Foot-O result of a readout stored before `readout`.
    bool EarlierFootResult(int runner, qint64 readout, std::optional<ReplacedResult>* result,
                           QString* error);
    ScoreSave SaveScoreResultIn(const ScoreResultRow& row, const QString& terminal, bool overwrite,
                                QString* error, std::optional<ReplacedResult>* replaced = nullptr);

    std::shared_ptr<SqlConnection> connection_;
};

} // namespace kavro::client
