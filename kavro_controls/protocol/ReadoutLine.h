#pragma once

#include "CardReadout.h"

#include <QString>

#include <optional>

namespace kavro::reader {

// The text form of a readout, one card a line:
//
//   KIND CARD START FINISH [CODE@TIME ...]
//
// KIND is the card kind (0 or 1), CARD the card number. START and FINISH are
// hh:mm:ss (24-hour) or "-" when the card holds none. A punch is
// CODE@hh:mm:ss, CODE@+SECONDS (seconds since the start unit, as Emit cards
// count) or CODE@- (a punch without a time); clock times and +SECONDS are not
// mixed in one line. Examples:
//   1 8001234 10:00:00 10:42:13 31@10:05:10 32@10:12:40
//   0 1001 - - 31@+300 32@+740
std::optional<CardReadout> ParseReadoutLine(const QString& line, QString* error);

// The line of a readout in the form above; the check time is not part of it.
QString FormatReadoutLine(const CardReadout& readout);

// hh:mm:ss of a clock time in seconds, taken modulo one day.
QString ClockText(int seconds);

} // namespace kavro::reader
