#pragma once

#include "ResultList.h"
#include "results/ResultIndex.h"
#include "results/ResultRanking.h"
#include "results/ResultSource.h"

#include <QDateTime>

#include <optional>
#include <utility>

namespace kavro::client {

// Makes the result list of a card event from what ReadResultSource read.
//
// Score-O (one part): each runner's latest stored result counts, as the
// station evaluated it (manual values included); a readout of a runner's
// card that was stored without a result is evaluated here with the score
// course (EvaluateScore). The placed rows are ranked by result points, more
// first, then by running time; equal points and time share a place (1, 2, 2,
// 4). A runner without a finish time is DidNotFinish unless the officials set
// the adjustment by hand; a result that cannot be evaluated (no start under
// a time limit) is NotEvaluable.
//
// Foot-O (one part per course, by name): each runner's latest readout counts
// (the runner the station stored its result for, else the runner of the
// card), checked against the runner's course: without a finish time
// DidNotFinish, with a control missed MissingPunch, without a start time
// NotEvaluable; the others are ranked by running time. The splits are the
// course's controls, each with the seconds since the start of its punch, or
// marked as not punched.
//
// Both: times come from the readout, a start missing on the card from the
// runner's start in the event, and a finish time set by hand replaces the
// card's. A runner with a card number and no readout is still out (Active)
// while the race runs, or Inactive before the start time the event gives
// (WithoutReadoutStatus, against `prepared`); once the race is closed
// (`raceClosedAt`) or the list is made `final`, DidNotStart. The rows not placed follow the placed
// ones, by status, then by name. Left out: readouts of cards no runner uses (the `readouts` of the
// event list them), and Foot-O runners without a course.
ResultList BuildResultList(const ResultSource& source, const QDateTime& prepared);
// The same from the source's index.
ResultList BuildResultList(const ResultIndex& index, const QDateTime& prepared);

// When a list is made, and whether the race counts as closed: what a runner
// without a readout counts as.
struct ListTime {
    double now = kNoDateTime;
    bool closed = false;
};
ListTime ListTimeOf(const ResultIndex& index, const QDateTime& at);

// The pieces of the list, for one that is kept current runner by runner:
// the parts without rows (Score-O: one; Foot-O: one per course, in the
// order of the courses), the row of one runner with the part it goes in
// (nothing when the runner has none), and how the rows are ranked.
QList<ResultListPart> EmptyResultParts(const ResultIndex& index);
std::optional<std::pair<qsizetype, ResultListRow>> RunnerResultRow(const ResultIndex& index,
                                                                   int runner, const ListTime& at);
RankKey RankKeyOf(const ResultIndex& index);

// How many rows of the list have the status (Active: the runners still out).
int CountRows(const ResultList& list, ResultStatus status);

} // namespace kavro::client
