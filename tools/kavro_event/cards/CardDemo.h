#pragma once

#include <QString>

namespace kavro::tool {

// The two demo events of the twin card reader: a Foot-O event (courses A and
// B, runners with cards) and a Score-O event (a score course with points per
// control, a 45-minute limit and 5 points per started minute over it). Cards
// 1001-1003 are only in Foot-O, 2001-2003 only in Score-O, 3001-3002 in both;
// 9001 is in neither. Both files must not exist yet. With readouts, more
// runners join both events and their readouts of a finished race are
// stored with their results (StoreDemoFootRace, StoreDemoScoreRace).
bool CreateCardpairDemo(const QString& footPath, const QString& scorePath, bool withReadouts,
                        QString* error);

// Prints what CreateCardpairDemo made, for the user.
void PrintCardpairDemo(const QString& footPath, const QString& scorePath, bool withReadouts);

} // namespace kavro::tool
