#pragma once

#include "ForwardDeclarations.h"

#include <QString>

#include <optional>

namespace kavro::controls {

// The simulator port of the card reader plays readouts written one a line:
//
//   KIND CARD START FINISH [CODE@TIME ...]
//
// KIND is the card kind (0 or 1), CARD the card number, times are hh:mm:ss of
// today or "-" when the card holds none. Example:
//   0 5001 10:00:00 10:42:13 31@10:05:10 32@10:12:40
std::optional<PhysicalCardDataPtr> ParseSimulatedReadout(const QString& line, QString* error);

// The local socket of the simulator port with this number: a path in this
// user's run-time folder, so that each user (and each test run with a
// run-time folder of its own) has its own ports.
QString SimulatorSocketName(int port);

} // namespace kavro::controls
