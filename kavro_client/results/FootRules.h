#pragma once

#include "CardRecord.h"
#include "ResultList.h"

#include <QList>
#include <QString>

#include <optional>

namespace kavro::client {

// A Foot-O readout as it counts for its runner: the punches as read, the
// start (the card's, else the runner's start in the event) and the finish (a
// finish set by hand, else the card's). Times are date-time values.
struct FootCard {
    QList<CardPunch> punches;
    double startTime = kNoDateTime;
    double finishTime = kNoDateTime;
};

// The start and finish that count, from the card's and the event's values.
double CountingStart(double cardStart, double eventStart);
double CountingFinish(double cardFinish, double manualFinish);

// What a Foot-O runner's card says against the course.
struct FootVerdict {
    ResultStatus status = ResultStatus::DidNotStart;
    int runningSeconds = -1;
    // The course's controls in order, each matched with the first punch of
    // its code after the punch of the control before it: the seconds since
    // the start, or not punched.
    QList<ResultSplit> splits;

    QList<int> MissingControls() const;
};

// The one decision on a Foot-O result, for the station's panel, the result
// lists and the tool: without a readout the runner did not start; a readout
// without a finish did not finish; one that misses a control of the course
// is a missing punch; one without a start cannot be evaluated; else OK.
FootVerdict JudgeFoot(const QList<int>& course, const std::optional<FootCard>& card);

// The status of a runner with a card and no readout (Foot-O and Score-O
// alike). While the race runs: before the runner's start time Inactive (not
// started yet); else Active, still out: started, or a start time that has
// passed, or no start time in the event at all (a free or mass start, whose
// runners are out until they come back). Once the officials have closed the
// race (or a list is made final): DidNotStart. Times are date-time values.
ResultStatus WithoutReadoutStatus(double startTime, double now, bool raceClosed);

// The short status code a Foot-O result is stored and shown with: "OK",
// "MP" (missing punch), "DNF" (did not finish), "NE" (not evaluable), "DNS".
QString FootStatusCode(ResultStatus status);

} // namespace kavro::client
