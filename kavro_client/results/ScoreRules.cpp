/*
 * Turns the punches and times of one card into Score-O points. EvaluateScore drives the rest:
 * CountingPunchFlags picks the punches that earn points, RunningSeconds and StartedMinutesOver
 * give the penalty, and PointText writes the result. Manual values take the place of computed ones
 * along the way. Nothing is kept between calls, so the functions can be used on their own.
 */
#include "results/ScoreRules.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kavro::client {

namespace {
constexpr double kSecondsPerDay = 86400.0;

bool IsSet(float value) {
    return value != kNoNumber;
}

// True when `punch` happened before `other`: a punch with a time before one
// without; equal times keep the card's order.
bool EarlierPunch(const CardPunch& punch, const CardPunch& other) {
    const bool timed = punch.time != kNoDateTime;
    const bool otherTimed = other.time != kNoDateTime;
    if (timed != otherTimed)
        return timed;
    // Two punches without a time give false, so the one already kept stays.
    return timed && punch.time < other.time;
}
} // namespace

int StartedMinutesOver(int runningSeconds, int limitSeconds) {
    if (limitSeconds <= 0 || runningSeconds <= limitSeconds)
        return 0;
    // Adding 59 rounds up: with a limit of 3600 seconds, 3601 gives 60 / 60 = 1, 3660 gives 119 /
    // 60 = 1 and 3661 gives 120 / 60 = 2.
    return (runningSeconds - limitSeconds + 59) / 60;
}

qint64 WholeSeconds(double dateTime) {
    // A date-time value of a whole second may lie a hair below it.
    constexpr double kHair = 1e-6;
    return static_cast<qint64>(std::floor(dateTime * kSecondsPerDay + kHair));
}

int RunningSeconds(double startTime, double finishTime) {
    if (startTime == kNoDateTime || finishTime == kNoDateTime)
        return -1;
    const qint64 seconds = WholeSeconds(finishTime) - WholeSeconds(startTime);
    return seconds < 0 ? -1 : static_cast<int>(seconds);
}

QString PointText(float value) {
    // Seven digits hide the rounding of a float: 12.1f widened to double is about 12.10000038 but
    // prints as "12.1".
    return QString::number(static_cast<double>(value), 'g', 7);
}

// Each punch replaces the one kept for its control when it is earlier.
QVarLengthArray<bool, 64> CountingPunchFlags(const QList<CardPunch>& punches) {
    QVarLengthArray<std::pair<int, int>, 64> first; // control code, index of its earliest punch
    for (int i = 0; i < punches.size(); ++i) {
        const auto found = std::find_if(first.begin(), first.end(), [&](const auto& kept) {
            return kept.first == punches[i].controlCode;
        });
        if (found == first.end())
            first.append({punches[i].controlCode, i});
        else if (EarlierPunch(punches[i], punches[found->second]))
            found->second = i;
    }
    QVarLengthArray<bool, 64> flags(punches.size(), false);
    for (const auto& [code, index] : first)
        flags[index] = true;
    return flags;
}

ScoreOutcome EvaluateScore(const ScoreCourse& course, const ScoreInput& input) {
    ScoreOutcome outcome;
    const QVarLengthArray<bool, 64> counting = CountingPunchFlags(input.punches);
    float raw = 0.0f;
    int number = 0;
    for (int i = 0; i < input.punches.size(); ++i) {
        const CardPunch& card = input.punches[i];
        kavro::Punch row;
        row.Code = QString::number(card.controlCode);
        // The number counts the punches of the card, including those that earn no points.
        row.PunchNumber = ++number;
        row.PunchTime = card.time;
        row.Point = 0.0f;
        if (course.points.contains(card.controlCode) && counting[i]) {
            row.Point = course.points.value(card.controlCode);
            raw += row.Point;
        }
        outcome.punches.append(row);
    }
    kavro::Punch finish;
    finish.Code = QStringLiteral("F");
    finish.PunchTime = input.finishTime;
    outcome.punches.append(finish);

    outcome.rawPoint = IsSet(input.manualRawPoint) ? input.manualRawPoint : raw;
    outcome.runningSeconds = RunningSeconds(input.startTime, input.finishTime);
    // The manual adjustment is tested before the running time, so a card without start or finish
    // can still be evaluated with it.
    if (IsSet(input.manualAdjustPoint))
        outcome.adjustPoint = input.manualAdjustPoint;
    else if (outcome.runningSeconds >= 0) {
        const int minutes = StartedMinutesOver(outcome.runningSeconds, course.timeLimitSeconds);
        // Zero minutes are handled apart because the negated product would be -0.0, which is
        // written as "-0".
        outcome.adjustPoint =
            minutes == 0 ? 0.0f : -course.penaltyPerMinute * static_cast<float>(minutes);
    } else if (course.timeLimitSeconds > 0) {
        // Leaving here keeps the raw points and punch rows already filled in, while the result
        // text stays empty.
        outcome.evaluable = false;
        outcome.result = 0.0f;
        return outcome;
    }
    // The adjustment is still unset when there is neither a time limit nor a running time; it then
    // adds nothing.
    const float adjust = IsSet(outcome.adjustPoint) ? outcome.adjustPoint : 0.0f;
    outcome.result = std::max(0.0f, outcome.rawPoint + adjust);
    outcome.resultText = PointText(outcome.result);
    return outcome;
}

} // namespace kavro::client
