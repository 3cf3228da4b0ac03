/*
 * Judges a Foot-O runner from the card's punches, start and finish. CountingStart and
 * CountingFinish pick the times that go into a FootCard; JudgeFoot matches its punches to the
 * course through CourseSplits and derives one status from the splits and the times. The functions
 * keep no state.
 */
#include "results/FootRules.h"

#include "results/ScoreRules.h"

#include <algorithm>

namespace kavro::client {

namespace {

// Walks the course and the punches forward together. For the course 31, 32, 33 and the punches 31,
// 33, 32, control 31 matches at index 0 and 32 at index 2; the search for 33 then starts at 3, so
// 33 counts as missed.
QList<ResultSplit> CourseSplits(const QList<int>& course, const QList<CardPunch>& punches,
                                double start) {
    QList<ResultSplit> splits;
    qsizetype next = 0;
    for (int control : course) {
        qsizetype found = -1;
        for (qsizetype i = next; i < punches.size() && found < 0; ++i) {
            if (punches[i].controlCode == control)
                found = i;
        }
        if (found < 0) {
            // The search position stays where it is, so a missed control does not use up punches
            // that later controls need.
            splits.append(ResultSplit{control, -1, false});
            continue;
        }
        splits.append(ResultSplit{control, RunningSeconds(start, punches[found].time), true});
        // A punch counts for one control: a course that visits 31 twice needs two punches of 31.
        next = found + 1;
    }
    return splits;
}

} // namespace

double CountingStart(double cardStart, double eventStart) {
    return cardStart != kNoDateTime ? cardStart : eventStart;
}

double CountingFinish(double cardFinish, double manualFinish) {
    return manualFinish != kNoDateTime ? manualFinish : cardFinish;
}

QList<int> FootVerdict::MissingControls() const {
    QList<int> missing;
    for (const ResultSplit& split : splits) {
        if (!split.punched)
            missing.append(split.controlCode);
    }
    return missing;
}

FootVerdict JudgeFoot(const QList<int>& course, const std::optional<FootCard>& card) {
    FootVerdict verdict;
    if (!card)
        return verdict;
    verdict.runningSeconds = RunningSeconds(card->startTime, card->finishTime);
    verdict.splits = CourseSplits(course, card->punches, card->startTime);
    const bool missed = std::any_of(verdict.splits.cbegin(), verdict.splits.cend(),
                                    [](const ResultSplit& split) { return !split.punched; });
    // The order of the tests matters when several apply: a card with no finish that also misses a
    // control is DidNotFinish, not MissingPunch.
    if (card->finishTime == kNoDateTime)
        verdict.status = ResultStatus::DidNotFinish;
    else if (missed)
        verdict.status = ResultStatus::MissingPunch;
    else if (verdict.runningSeconds < 0)
        verdict.status = ResultStatus::NotEvaluable;
    else
        verdict.status = ResultStatus::OK;
    return verdict;
}

ResultStatus WithoutReadoutStatus(double startTime, double now, bool raceClosed) {
    if (raceClosed)
        return ResultStatus::DidNotStart;
    // A start time equal to now has come already, so the runner is Active.
    if (startTime != kNoDateTime && startTime > now)
        return ResultStatus::Inactive;
    return ResultStatus::Active;
}

QString FootStatusCode(ResultStatus status) {
    switch (status) {
    case ResultStatus::OK:
        return QStringLiteral("OK");
    case ResultStatus::MissingPunch:
        return QStringLiteral("MP");
    case ResultStatus::DidNotFinish:
        return QStringLiteral("DNF");
    case ResultStatus::NotEvaluable:
        return QStringLiteral("NE");
    case ResultStatus::DidNotStart:
        return QStringLiteral("DNS");
    // These have no short code here and get their full status name below. Listing them instead of
    // using a default lets the compiler warn when a status is added.
    case ResultStatus::OverTime:
    case ResultStatus::NotCompeting:
    case ResultStatus::Active:
    case ResultStatus::Inactive:
        break;
    }
    return ResultStatusName(status);
}

} // namespace kavro::client
