#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace kavro::reader {

// Card kinds: 0 for the cards of the Emit family readers (types 0 and 1),
// 1 for SI cards (type 2).
inline constexpr int kKindEmit = 0;
inline constexpr int kKindSi = 1;

inline constexpr int kSecondsPerDay = 86400;
inline constexpr int kSecondsPerHalfDay = 43200;

struct ReadPunch {
    int code = 0;
    std::optional<int> seconds; // absent when the card keeps no time for it
    friend bool operator==(const ReadPunch&, const ReadPunch&) = default;
};

// One card as read from a reader.
//
// Times are seconds. SI cards carry clock times: seconds from midnight of
// the day the card was read (negative for the day before). Emit cards carry
// the seconds since the start unit zeroed the card (relativeTimes); they hold
// no start, finish or check time.
struct CardReadout {
    int kind = kKindSi;
    int cardNumber = 0;
    QString cardType; // "SI-Card 5", "Emit", ... (for messages)
    std::optional<int> start;
    std::optional<int> finish;
    std::optional<int> check;
    QList<ReadPunch> punches;
    bool relativeTimes = false;
    friend bool operator==(const CardReadout&, const CardReadout&) = default;
};

} // namespace kavro::reader
