#pragma once

#include "CardRecord.h"
#include "ScoreCardResult.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVarLengthArray>

namespace kavro::client {

// The score course of a Score-O event.
struct ScoreCourse {
    QHash<int, float> points; // control code -> points
    int timeLimitSeconds = 0; // 0: no limit
    float penaltyPerMinute = 0.0f;
};

// What one evaluation starts from. Times are date-time values; absent ones are kNoDateTime.
struct ScoreInput {
    double startTime = -1.0;
    double finishTime = -1.0;
    QList<CardPunch> punches;
    float manualRawPoint = kNoNumber;
    float manualAdjustPoint = kNoNumber;
};

struct ScoreOutcome {
    float rawPoint = kNoNumber;
    float adjustPoint = kNoNumber;
    float result = 0.0f;
    QString resultText;
    int runningSeconds = -1; // -1 when start or finish is missing
    // False when a time limit applies and the running time is unknown (no
    // start or no finish) and no manual adjustment replaces the penalty:
    // then there is no adjustment, no result and an empty result text.
    bool evaluable = true;
    QList<kavro::Punch> punches;
};

// Started minutes beyond the limit: one second over is one minute.
int StartedMinutesOver(int runningSeconds, int limitSeconds);

// The whole seconds of a date-time value (since the value's day 0): the
// fraction of a second is dropped, as orienteering times are.
qint64 WholeSeconds(double dateTime);

// Whole seconds between two date-time values, each taken at its whole
// second (10:10:00.6 to 10:50:00.0 is 40:00, as 10:10:00.4 is); -1 when
// either is absent or the finish lies before the start.
int RunningSeconds(double startTime, double finishTime);

// The punches that count, one flag a punch: for each control code its
// earliest punch in time (a punch with a time before one without, the card's
// order among equal times), whatever its place in the card's list. A card of
// up to 64 punches needs no allocation.
QVarLengthArray<bool, 64> CountingPunchFlags(const QList<CardPunch>& punches);

// Each control counts once, on its earliest punch; raw points are the sum of the
// distinct controls' points (a manual raw point replaces them); the
// adjustment is minus the penalty per started minute over the time limit, 0
// in time (a manual adjustment replaces it); the result is raw plus
// adjustment, never below 0. Without a running time the penalty cannot be
// known: under a time limit the outcome is not evaluable, without one there is
// no adjustment. The punch rows end with the finish row "F".
ScoreOutcome EvaluateScore(const ScoreCourse& course, const ScoreInput& input);

// A number in its shortest text form ("100", "-40", "12.5").
QString PointText(float value);

} // namespace kavro::client
