/*
 * Turns the rows read from an event into a ranked result list. BuildResultList fixes the time of
 * the list, indexes the runners and takes one of two paths: a score event gives a single part, any
 * other event one part per course. Each path first picks the result or readout that counts for a
 * runner, then builds the row, then ranks the part. The helpers keep pointers into the
 * ResultSource, so its lists must not change meanwhile, and their order decides which entry is the
 * latest.
 */
#include "ResultListBuilder.h"

#include "FootRules.h"
#include "NumberText.h"
#include "PersonName.h"
#include "ResultRanking.h"
#include "ScoreRules.h"

#include <QHash>
#include <QSet>

namespace kavro::client {

namespace {

// The runners of the event by number, and by card number (the lowest
// runner number when runners share a card).
class RunnerIndex {
public:
    // The first runner seen with a card keeps it, so the lowest number wins when the list comes in
    // ascending order. Card numbers of 0 or less are not indexed.
    explicit RunnerIndex(const QList<RunnerRow>& runners) {
        for (const RunnerRow& runner : runners) {
            byNumber_.insert(runner.number, &runner);
            if (runner.cardNumber > 0 && !byCard_.contains(runner.cardNumber))
                byCard_.insert(runner.cardNumber, runner.number);
        }
    }
    bool Has(int number) const { return byNumber_.contains(number); }
    // Gives 0 when the card belongs to no runner.
    int RunnerOfCard(int cardNumber) const { return byCard_.value(cardNumber, 0); }

private:
    QHash<int, const RunnerRow*> byNumber_;
    QHash<int, int> byCard_;
};

ResultListRow RunnerRowFor(const RunnerRow& runner) {
    ResultListRow row;
    row.runnerNumber = runner.number;
    row.name = runner.name1;
    const PersonNameParts name = PersonNameOf(runner.name1, runner.familyName, runner.givenName);
    row.familyName = name.family;
    row.givenName = name.given;
    row.club = runner.club1;
    row.country = runner.country1;
    // This is the registered card; rows built from a readout or a stored result put that one's
    // card number in its place.
    row.cardNumber = runner.cardNumber;
    return row;
}

// When the list is made and whether the race is closed: what a runner
// without a readout counts as.
struct ListTime {
    double now = kNoDateTime;
    bool closed = false;
};

ResultListRow WithoutReadout(const RunnerRow& runner, const ScoreSide& side, const ListTime& at) {
    ResultListRow row = RunnerRowFor(runner);
    row.startTime = side.starts.value(runner.number, kNoDateTime);
    row.status = WithoutReadoutStatus(row.startTime, at.now, at.closed);
    return row;
}

// The start of a readout: the card's, else the runner's start in the event.
double StartOf(const StoredReadout* readout, int runner, const ScoreSide& side) {
    // readout may be null, as for a stored result whose readout is not in the source; the event's
    // start is then the one left to use.
    return CountingStart(readout ? readout->values.startTime : kNoDateTime,
                         side.starts.value(runner, kNoDateTime));
}

double FinishOf(const ReadoutValues& values, const RunnerRow& runner) {
    return CountingFinish(values.finishTime, runner.manualFinishTime);
}

ResultSplit SplitOf(int code, const CardPunch& punch, double start) {
    return ResultSplit{code, RunningSeconds(start, punch.time), true};
}

// ---- Score-O -----------------------------------------------------------------

// One Score-O evaluation, stored by the station or made here.
struct ScoreValues {
    double startTime = kNoDateTime;
    double finishTime = kNoDateTime;
    float rawPoint = kNoNumber;
    float adjustPoint = kNoNumber;
    QString resultText; // empty when not evaluable
};

// The result text wins when it reads as a number. Otherwise the points are summed, a missing part
// counting as 0 and the sum kept from falling below 0: raw 90 and adjust -15 give 75, raw 10 and
// adjust -25 give 0.
float ResultPoints(const ScoreValues& values) {
    bool ok = false;
    const float points = values.resultText.toFloat(&ok);
    if (ok)
        return points;
    const float raw = values.rawPoint == kNoNumber ? 0.0f : values.rawPoint;
    const float adjust = values.adjustPoint == kNoNumber ? 0.0f : values.adjustPoint;
    return std::max(0.0f, raw + adjust);
}

// The counting punches (each control's earliest), in the card's order.
QList<ResultSplit> ScoreSplits(const StoredReadout* readout, double start) {
    QList<ResultSplit> splits;
    if (!readout)
        return splits;
    const QList<CardPunch>& punches = readout->values.punches;
    const QSet<int> counting = CountingPunches(punches);
    // CountingPunches gives indexes in a set, which has no order; walking the punches by index
    // keeps the card's order.
    for (int i = 0; i < punches.size(); ++i) {
        if (counting.contains(i))
            splits.append(SplitOf(punches[i].controlCode, punches[i], start));
    }
    return splits;
}

ResultListRow ScoreRow(const RunnerRow& runner, int cardNumber, const ScoreValues& values,
                       const StoredReadout* readout, const ScoreSide& side) {
    ResultListRow row = RunnerRowFor(runner);
    row.cardNumber = cardNumber;
    row.readoutId = readout ? readout->id : 0;
    row.startTime = values.startTime;
    row.finishTime = values.finishTime;
    row.runningSeconds = RunningSeconds(values.startTime, values.finishTime);
    row.rawPoint = values.rawPoint;
    row.adjustPoint = values.adjustPoint;
    const bool evaluable = !values.resultText.isEmpty();
    row.resultPoint = evaluable ? ResultPoints(values) : kNoNumber;
    // A manual adjustment lifts the need for a finish time: such a runner is judged just by
    // whether the result is evaluable. For others a missing finish is tested first, so it wins
    // over NotEvaluable. If neither applies, the status stays as RunnerRowFor left it.
    const bool manualAdjust = side.manual.value(runner.number).adjustPoint != kNoNumber;
    if (values.finishTime == kNoDateTime && !manualAdjust)
        row.status = ResultStatus::DidNotFinish;
    else if (!evaluable)
        row.status = ResultStatus::NotEvaluable;
    row.splits = ScoreSplits(readout, values.startTime);
    return row;
}

ScoreValues StoredValues(const ScoreResultRow& result, const StoredReadout* readout,
                         const ScoreSide& side) {
    // Just the start is worked out here; finish and points are taken over as stored, without
    // evaluating the punches again.
    return ScoreValues{StartOf(readout, result.runner, side), result.finishTime, result.rawPoint,
                       result.adjustPoint, result.resultText};
}

// A readout stored without a result, evaluated as the station does.
ScoreValues EvaluatedValues(const StoredReadout& readout, const RunnerRow& runner,
                            const ScoreSide& side) {
    ScoreInput input;
    input.startTime = StartOf(&readout, runner.number, side);
    input.finishTime = FinishOf(readout.values, runner);
    input.punches = readout.values.punches;
    const ManualScore manual = side.manual.value(runner.number);
    input.manualRawPoint = manual.rawPoint;
    input.manualAdjustPoint = manual.adjustPoint;
    const ScoreOutcome outcome = EvaluateScore(side.course, input);
    // ScoreRow reads an empty text as not evaluable, so a text that comes with a failed evaluation
    // is dropped here.
    return ScoreValues{input.startTime, input.finishTime, outcome.rawPoint, outcome.adjustPoint,
                       outcome.evaluable ? outcome.resultText : QString()};
}

ResultListPart ScorePart(const ResultSource& source, const RunnerIndex& index, const ListTime& at) {
    QHash<qint64, const StoredReadout*> readouts;
    for (const StoredReadout& readout : source.readouts)
        readouts.insert(readout.id, &readout);
    // The latest stored result of each runner, and the readouts that have one.
    QHash<int, const ScoreResultRow*> stored;
    QSet<qint64> evaluated;
    // A later result replaces an earlier one of the same runner, so the source must list them
    // oldest first. The readout counts as evaluated even if its runner is not in the event, which
    // keeps it from being evaluated below for the card's owner.
    for (const ScoreResultRow& result : source.scoreResults) {
        evaluated.insert(result.readout);
        if (index.Has(result.runner))
            stored.insert(result.runner, &result);
    }
    // The latest readout of a runner's card that has no result yet.
    QHash<int, const StoredReadout*> pending;
    // A stored result takes precedence: a runner who has one gets no pending readout, not even a
    // newer one. Among pending readouts the last in the list wins.
    for (const StoredReadout& readout : source.readouts) {
        const int runner = index.RunnerOfCard(readout.values.cardNumber);
        if (runner != 0 && !evaluated.contains(readout.id) && !stored.contains(runner))
            pending.insert(runner, &readout);
    }
    ResultListPart part;
    const ScoreSide& side = source.scoreSide;
    for (const RunnerRow& runner : source.runners) {
        // Each runner gives at most one row: from the stored result, else from the pending
        // readout, else from the registered card. A runner with none of these is not listed.
        if (const ScoreResultRow* result = stored.value(runner.number)) {
            // Null when the source does not hold the result's readout; the row then has readout id
            // 0 and no splits.
            const StoredReadout* readout = readouts.value(result->readout);
            part.rows.append(ScoreRow(runner, result->cardNumber,
                                      StoredValues(*result, readout, side), readout, side));
        } else if (const StoredReadout* readout = pending.value(runner.number)) {
            part.rows.append(ScoreRow(runner, readout->values.cardNumber,
                                      EvaluatedValues(*readout, runner, side), readout, side));
        } else if (runner.cardNumber > 0) {
            part.rows.append(WithoutReadout(runner, side, at));
        }
    }
    PlaceRows(&part.rows, ScoreRankKey);
    return part;
}

// ---- Foot-O ------------------------------------------------------------------

ResultListRow FootRow(const RunnerRow& runner, const StoredReadout& readout,
                      const QList<int>& controls, const ScoreSide& side) {
    ResultListRow row = RunnerRowFor(runner);
    row.cardNumber = readout.values.cardNumber;
    row.readoutId = readout.id;
    row.startTime = StartOf(&readout, runner.number, side);
    row.finishTime = FinishOf(readout.values, runner);
    // The verdict uses the counting start and finish, not the raw card times, so both must be set
    // in the row first.
    const FootVerdict verdict =
        JudgeFoot(controls, FootCard{readout.values.punches, row.startTime, row.finishTime});
    row.status = verdict.status;
    row.runningSeconds = verdict.runningSeconds;
    row.splits = verdict.splits;
    return row;
}

// The latest readout of each runner: the runner the station stored its
// result for, else the runner of the card.
QHash<int, const StoredReadout*> LatestFootReadouts(const ResultSource& source,
                                                    const RunnerIndex& index) {
    QHash<qint64, int> storedRunner;
    for (const FootResultRow& result : source.footResults)
        storedRunner.insert(result.readout, result.runner);
    QHash<int, const StoredReadout*> latest;
    for (const StoredReadout& readout : source.readouts) {
        // The stored runner wins over the card: if card 501 belongs to runner 7 but readout 12 was
        // stored for runner 9, it goes to 9. If 9 is not in the event, the readout is dropped
        // rather than handed to 7.
        const int runner =
            storedRunner.value(readout.id, index.RunnerOfCard(readout.values.cardNumber));
        if (index.Has(runner))
            latest.insert(runner, &readout);
    }
    return latest;
}

QList<ResultListPart> FootParts(const ResultSource& source, const RunnerIndex& index,
                                const ListTime& at) {
    QList<ResultListPart> parts;
    // Holds positions rather than pointers, because the parts may move in memory while the list
    // grows.
    QHash<QString, qsizetype> partOfCourse;
    for (const CourseRow& course : source.courses) {
        partOfCourse.insert(course.name, parts.size());
        parts.append(ResultListPart{course.name, course.controls, {}});
    }
    const QHash<int, const StoredReadout*> latest = LatestFootReadouts(source, index);
    for (const RunnerRow& runner : source.runners) {
        // A runner whose course is not among the event's courses is left out, even with a readout.
        const auto course = partOfCourse.constFind(source.runnerCourses.value(runner.number));
        if (course == partOfCourse.cend())
            continue;
        ResultListPart& part = parts[*course];
        if (const StoredReadout* readout = latest.value(runner.number))
            part.rows.append(FootRow(runner, *readout, part.controls, source.scoreSide));
        else if (runner.cardNumber > 0)
            part.rows.append(WithoutReadout(runner, source.scoreSide, at));
    }
    // Ranking waits until the rows are complete and treats each course on its own.
    for (ResultListPart& part : parts)
        PlaceRows(&part.rows, FootRankKey);
    return parts;
}

} // namespace

// Each runner row of the source gives at most one list row, so adding up the parts counts nobody
// twice.
int CountRows(const ResultList& list, ResultStatus status) {
    int count = 0;
    for (const ResultListPart& part : list.parts) {
        for (const ResultListRow& row : part.rows)
            count += row.status == status ? 1 : 0;
    }
    return count;
}

ResultList BuildResultList(const ResultSource& source, const QDateTime& prepared) {
    ResultList list;
    list.eventName = source.eventName;
    list.prepared = prepared;
    list.closed = source.final || !source.raceClosedAt.isEmpty();
    // The time of preparation serves as the current time, so the same source can give a runner
    // without a readout another status later on.
    const ListTime at{ValueOfDateTime(prepared), list.closed};
    const RunnerIndex index(source.runners);
    if (source.IsScoreEvent()) {
        list.kind = ResultList::Kind::Score;
        list.parts.append(ScorePart(source, index, at));
    } else {
        list.kind = ResultList::Kind::Foot;
        list.parts = FootParts(source, index, at);
    }
    return list;
}

} // namespace kavro::client
