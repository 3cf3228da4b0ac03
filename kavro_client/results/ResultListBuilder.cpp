/*
 * Turns an index into finished result rows: it settles which stored result or readout counts for a
 * runner, works out times, points, status and splits, and names the part the row goes in.
 * RunnerResultRow is the entry for one runner and branches into the score or the foot path; both
 * fall back to a row without a readout, and then to no row. BuildResultList runs it over the
 * runners and ranks only after the last row is in. Nothing here changes the index, so the kind of
 * event, asked for at several points, stays the same during a build.
 */
#include "results/ResultListBuilder.h"

#include "NumberText.h"
#include "PersonName.h"
#include "results/FootRules.h"
#include "results/ResultRanking.h"
#include "results/ScoreRules.h"

#include <QHash>
#include <QSet>

#include <utility>

namespace kavro::client {

namespace {

// Fills in what depends on the runner alone and leaves times, status and readout at their defaults
// for the caller. The card number is the runner's present one; ScoreRow and FootRow overwrite it
// with that of the result or readout, which may be a different card.
ResultListRow RunnerRowFor(const RunnerRow& runner) {
    ResultListRow row;
    row.runnerNumber = runner.number;
    row.name = runner.name1;
    const PersonNameParts name = PersonNameOf(runner.name1, runner.familyName, runner.givenName);
    row.familyName = name.family;
    row.givenName = name.given;
    row.club = runner.club1;
    row.country = runner.country1;
    row.cardNumber = runner.cardNumber;
    return row;
}

ResultListRow WithoutReadout(const RunnerRow& runner, const ScoreSide& side, const ListTime& at) {
    ResultListRow row = RunnerRowFor(runner);
    row.startTime = side.starts.value(runner.number, kNoDateTime);
    row.status = WithoutReadoutStatus(row.startTime, at.now, at.closed);
    return row;
}

// The start of a readout: the card's, else the runner's start in the event.
double StartOf(const StoredReadout* readout, int runner, const ScoreSide& side) {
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

// A text that reads as a number counts as it stands. Otherwise the points are added up, a missing
// value as 0 and the sum not below 0: raw 120 and adjustment -15 give 105, raw 50 and adjustment
// -70 give 0.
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
    // The flags go by the index of the punch. For controls 31, 32 and 31 again, punched in that
    // order of time, the splits are 31 and 32.
    const QVarLengthArray<bool, 64> counting = CountingPunchFlags(punches);
    for (int i = 0; i < punches.size(); ++i) {
        if (counting[i])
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
    const bool manualAdjust = side.manual.value(runner.number).adjustPoint != kNoNumber;
    // The missing finish is tested first, so a row that also lacks a result text is DidNotFinish.
    // A manual adjustment lifts only that test; without a text the row is still NotEvaluable. If
    // neither case applies, the status stays the one a new ResultListRow has.
    if (values.finishTime == kNoDateTime && !manualAdjust)
        row.status = ResultStatus::DidNotFinish;
    else if (!evaluable)
        row.status = ResultStatus::NotEvaluable;
    row.splits = ScoreSplits(readout, values.startTime);
    return row;
}

// The finish comes from the stored result, so a manual finish time in the runner's row has no
// effect here, unlike in EvaluatedValues. The start is looked up afresh, and with a null readout
// it is the runner's start in the event.
ScoreValues StoredValues(const ScoreResultRow& result, const StoredReadout* readout,
                         const ScoreSide& side) {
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
    // The text is handed on only when the outcome is evaluable, because ScoreRow takes an empty
    // text as the sign that it is not.
    return ScoreValues{input.startTime, input.finishTime, outcome.rawPoint, outcome.adjustPoint,
                       outcome.evaluable ? outcome.resultText : QString()};
}

std::optional<ResultListRow> ScoreRowOf(const ResultIndex& index, const RunnerRow& runner,
                                        const ListTime& at) {
    const ScoreSide& side = index.Side();
    // A stored result comes before a pending readout, even if that readout is newer; pending ones
    // matter only to a runner without a result. The result's readout may be unknown to the index,
    // in which case the row has readout id 0 and no splits.
    if (const ScoreResultRow* result = index.LatestScoreResult(runner.number)) {
        const StoredReadout* readout = index.Readout(result->readout);
        return ScoreRow(runner, result->cardNumber, StoredValues(*result, readout, side), readout,
                        side);
    }
    if (const StoredReadout* readout = index.PendingScoreReadout(runner.number))
        return ScoreRow(runner, readout->values.cardNumber, EvaluatedValues(*readout, runner, side),
                        readout, side);
    // This also catches a runner whose card counts for somebody else: if 12 and 30 share a card
    // and neither has a result, its readout goes to 12, and 30 is listed as without a readout.
    if (runner.cardNumber > 0)
        return WithoutReadout(runner, side, at);
    return std::nullopt;
}

// ---- Foot-O ------------------------------------------------------------------

ResultListRow FootRow(const RunnerRow& runner, const StoredReadout& readout,
                      const QList<int>& controls, const ScoreSide& side) {
    ResultListRow row = RunnerRowFor(runner);
    row.cardNumber = readout.values.cardNumber;
    row.readoutId = readout.id;
    row.startTime = StartOf(&readout, runner.number, side);
    row.finishTime = FinishOf(readout.values, runner);
    // The judge gets the start and finish worked out above, not the card's own, so the event's
    // start and a manual finish time count in the verdict too.
    const FootVerdict verdict =
        JudgeFoot(controls, FootCard{readout.values.punches, row.startTime, row.finishTime});
    row.status = verdict.status;
    row.runningSeconds = verdict.runningSeconds;
    row.splits = verdict.splits;
    return row;
}

std::optional<std::pair<qsizetype, ResultListRow>>
FootRowOf(const ResultIndex& index, const RunnerRow& runner, const ListTime& at) {
    // The course decides first: a runner whose course name has no part gets no row, even with a
    // readout.
    const qsizetype part = index.PartOfCourse(index.CourseOf(runner.number).value_or(QString()));
    if (part < 0)
        return std::nullopt;
    const QList<int>& controls = index.Courses()[part].controls;
    if (const StoredReadout* readout = index.LatestFootReadout(runner.number))
        return std::make_pair(part, FootRow(runner, *readout, controls, index.Side()));
    if (runner.cardNumber > 0)
        return std::make_pair(part, WithoutReadout(runner, index.Side(), at));
    return std::nullopt;
}

} // namespace

int CountRows(const ResultList& list, ResultStatus status) {
    int count = 0;
    for (const ResultListPart& part : list.parts) {
        for (const ResultListRow& row : part.rows)
            count += row.status == status ? 1 : 0;
    }
    return count;
}

// The order of the parts must stay that of Courses(), since PartOfCourse gives positions in that
// list and BuildResultList uses them as indexes here. A score event gets its single part even when
// no runner has a row.
QList<ResultListPart> EmptyResultParts(const ResultIndex& index) {
    QList<ResultListPart> parts;
    if (index.IsScoreEvent()) {
        parts.append(ResultListPart());
        return parts;
    }
    for (const CourseRow& course : index.Courses())
        parts.append(ResultListPart{course.name, course.controls, {}});
    return parts;
}

ListTime ListTimeOf(const ResultIndex& index, const QDateTime& at) {
    return ListTime{ValueOfDateTime(at), index.Closed()};
}

std::optional<std::pair<qsizetype, ResultListRow>> RunnerResultRow(const ResultIndex& index,
                                                                   int runner, const ListTime& at) {
    const RunnerRow* row = index.Runner(runner);
    if (!row)
        return std::nullopt;
    if (!index.IsScoreEvent())
        return FootRowOf(index, *row, at);
    // Score rows go into part 0, the only one EmptyResultParts makes for a score event.
    if (std::optional<ResultListRow> score = ScoreRowOf(index, *row, at))
        return std::make_pair(qsizetype(0), *std::move(score));
    return std::nullopt;
}

// Lower keys rank first. The score key weighs points above time, so 50 points come before 40
// whatever the running times, while the foot key is the time alone.
RankKey RankKeyOf(const ResultIndex& index) {
    return index.IsScoreEvent() ? ScoreRankKey : FootRankKey;
}

ResultList BuildResultList(const ResultIndex& index, const QDateTime& prepared) {
    ResultList list;
    list.eventName = index.EventName();
    list.prepared = prepared;
    list.kind = index.IsScoreEvent() ? ResultList::Kind::Score : ResultList::Kind::Foot;
    list.closed = index.Closed();
    list.parts = EmptyResultParts(index);
    // Taken once, so that all runners without a readout are judged against the same moment.
    const ListTime at = ListTimeOf(index, prepared);
    index.ForEachRunner([&](const RunnerRow& runner) {
        if (auto row = RunnerResultRow(index, runner.number, at))
            list.parts[row->first].rows.append(std::move(row->second));
    });
    // Places depend on the other rows of a part, so ranking has to wait until the parts are
    // filled. Each part is ranked by itself and has its own first place.
    const RankKey key = RankKeyOf(index);
    for (ResultListPart& part : list.parts)
        PlaceRows(&part.rows, key);
    return list;
}

ResultList BuildResultList(const ResultSource& source, const QDateTime& prepared) {
    // The temporary index lives until the call returns, which is enough because the list holds its
    // rows by value.
    return BuildResultList(ResultIndex(source), prepared);
}

} // namespace kavro::client
