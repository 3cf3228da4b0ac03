#pragma once

#include "impl/CardRecordImpl.h"

#include <QList>

namespace kavro::client::test {

// One second as a date-time value, and 10:00:00 on the day of the test
// readouts.
inline constexpr double kSecond = 1.0 / 86400.0;
inline constexpr double kStart = 46000.0 + 10.0 / 24.0;

// The date-time value `seconds` after kStart.
inline double At(int seconds) {
    return kStart + seconds * kSecond;
}

// A readout of `card`: started at `base` (without a start time when
// withStart is false), finished finishSeconds after it, with one punch of
// each code every stepSeconds after it, in order.
inline ReadoutValues TestReadoutValues(int kind, int card, const QList<int>& codes, double base,
                                       int finishSeconds, int stepSeconds, bool withStart = true) {
    ReadoutValues values;
    values.cardKind = kind;
    values.cardNumber = card;
    values.startTime = withStart ? base : kNoDateTime;
    values.finishTime = base + finishSeconds * kSecond;
    int at = 0;
    for (int code : codes)
        values.punches.append(CardPunch{code, base + (at += stepSeconds) * kSecond});
    return values;
}

} // namespace kavro::client::test
