#pragma once

#include "EventFixture.h"

#include <QString>

namespace kavro::bench {

// A Score-O event as the twin card reader fills it: a score course of ten
// controls (a 45-minute limit, 5 points a started minute over it) and
// `runners` runners 1..N, runner n with card 100000 + n, each with one
// readout registered at a station with its result (points and times spread,
// so that many runners share a place). Built once into the build folder's
// bench-data (score-N.kavro) and kept; benchmarks that write to it work on a
// copy (CopyOfEvent).
QString ScoreEventPath(int runners);

// Registers a readout of runner `runner`'s card as a station does (readout,
// card read and result in one transaction), `variant` changing its punches
// and finish; false and the reason when that fails.
bool RegisterScoreReadout(const QString& event, int runner, int variant, QString* error);

} // namespace kavro::bench
