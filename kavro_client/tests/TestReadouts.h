#pragma once

#include "impl/CardRecordImpl.h"

#include <QList>

namespace kavro::client::test {

// A readout of `card`: started at `base` (without a start time when
// withStart is false), finished finishSeconds after it, with one punch of
// each code every stepSeconds after it, in order.
inline ReadoutValues TestReadoutValues(int kind, int card, const QList<int>& codes, double base,
                                       int finishSeconds, int stepSeconds, bool withStart = true) {
    constexpr double kSecond = 1.0 / 86400.0;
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
