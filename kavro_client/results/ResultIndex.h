#pragma once

#include "results/ResultSource.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVarLengthArray>

#include <optional>
#include <vector>

namespace kavro::client {

// What the result list of a card event is made from, indexed for the row
// of one runner at a time: the runners by number and by card, the readouts
// by card, the results by readout and by runner, the courses and the score
// side. A list made from it at once (ResultListBuilder) and one kept current
// by applying the event's changes to it (LiveResultList) are the same list.
//
// Readouts and results count in the order they were added ("stored order"):
// the order of the source's lists, then that of the changes.
//
// Each change names the runners whose rows it may have changed in
// `touched`: the runner itself, and the runners of the cards whose readouts
// now count for another runner.
class ResultIndex {
public:
    ResultIndex() = default;
    explicit ResultIndex(const ResultSource& source);

    // ---- changes ---------------------------------------------------------------
    void SetEventName(const QString& name) { eventName_ = name; }
    // A new runner, or new values of one.
    void SetRunner(const RunnerRow& row, QSet<int>* touched);
    // A readout stored after every one added before.
    void AddReadout(const StoredReadout& readout, QSet<int>* touched);
    // A Score-O result stored after every one added before: as the card
    // side stores it, it replaces the results of its readout and, for a
    // runner, those of its runner.
    void AddScoreResult(const ScoreResultRow& row, QSet<int>* touched);
    // The Foot-O result of a readout now (nothing: none).
    void SetFootResult(qint64 readout, const std::optional<FootResultRow>& row, QSet<int>* touched);
    void SetRunnerCourse(int runner, const std::optional<QString>& course, QSet<int>* touched);
    void SetRunnerStart(int runner, double startTime, QSet<int>* touched);
    void SetManual(int runner, const std::optional<ManualScore>& manual, QSet<int>* touched);
    // These change every runner's row.
    void SetCourses(const QList<CourseRow>& courses);
    void SetScoreCourse(const ScoreCourse& course);
    // When the officials closed the race (empty while it runs); true when
    // that changed. With `final` the list counts as closed whatever the
    // event says. Both change the row of every runner without a readout.
    bool SetRaceClosed(const QString& closedAt);
    void SetFinal(bool final) { final_ = final; }

    // ---- reading -----------------------------------------------------------------
    const QString& EventName() const { return eventName_; }
    // Runners without a readout did not start: the race is closed, or the
    // list is final.
    bool Closed() const { return final_ || !raceClosedAt_.isEmpty(); }
    // A Score-O event has a score course (or Score-O results) and no Foot-O
    // course.
    bool IsScoreEvent() const;
    const QList<CourseRow>& Courses() const { return courses_; }
    // The part of a Foot-O list for a course name; -1 for none.
    qsizetype PartOfCourse(const QString& name) const { return partOfCourse_.value(name, -1); }
    const ScoreSide& Side() const { return side_; }
    // Every runner once, in the order they were added.
    template <typename Visit> void ForEachRunner(Visit visit) const {
        for (qsizetype i = 0; i < runnerRows_.size(); ++i)
            if (runnerAt_.value(runnerRows_.at(i).number, -1) == i)
                visit(runnerRows_.at(i));
    }
    const RunnerRow* Runner(int number) const;
    // The runner of a card: the lowest number of the runners who have it; 0
    // for none.
    int RunnerOfCard(int cardNumber) const;
    const StoredReadout* Readout(qint64 id) const;
    // The latest readout of the card, whoever's it is.
    const StoredReadout* LatestReadoutOfCard(int cardNumber) const;
    qsizetype ScoreResultCount() const { return scoreCount_; }
    // The runner's latest Score-O result.
    const ScoreResultRow* LatestScoreResult(int runner) const;
    // The latest readout of the runner's card that has no Score-O result,
    // when the card is the runner's.
    const StoredReadout* PendingScoreReadout(int runner) const;
    // The runner's latest readout for Foot-O: those the station stored the
    // runner's result for, and those of the runner's card that have no
    // Foot-O result.
    const StoredReadout* LatestFootReadout(int runner) const;
    // The runner's course; nothing without one.
    std::optional<QString> CourseOf(int runner) const;

private:
    // Most keys have one value: it is kept without an allocation of its own.
    template <typename T> using Few = QVarLengthArray<T, 1>;

    void AddRunnerAt(qsizetype position);
    void IndexReadoutAt(qsizetype position);
    void IndexScoreRowAt(qsizetype position);
    void TouchCardRunner(int cardNumber, QSet<int>* touched) const;
    void TouchReadoutRunner(qint64 readout, QSet<int>* touched) const;
    int CardOfReadout(qint64 readout) const;
    void RemoveScoreResult(qsizetype position, QSet<int>* touched);
    qsizetype PositionOf(qint64 readout) const;

    // The rows are kept in lists (those of the source at first, shared with
    // it), the lookups by their positions there; a readout's or result's
    // position is its place in stored order.
    QString eventName_;
    QList<RunnerRow> runnerRows_;
    QHash<int, qsizetype> runnerAt_;
    QHash<int, Few<int>> cardHolders_; // ascending runner numbers
    QList<StoredReadout> readoutRows_;
    QHash<qint64, qsizetype> readoutAt_;
    QHash<int, Few<qint64>> readoutsOfCard_; // in stored order
    QList<ScoreResultRow> scoreRows_;
    std::vector<bool> scoreGone_; // replaced by a later result
    qsizetype scoreCount_ = 0;
    QHash<qint64, Few<qsizetype>> scoreOfReadout_;
    QHash<int, Few<qsizetype>> scoreOfRunner_; // in stored order
    QHash<qint64, FootResultRow> footResults_;
    QHash<int, Few<qint64>> footReadoutsOfRunner_;
    QList<CourseRow> courses_;
    QHash<QString, qsizetype> partOfCourse_;
    QHash<int, QString> runnerCourses_;
    ScoreSide side_;
    QString raceClosedAt_;
    bool final_ = false;
};

} // namespace kavro::client
