#pragma once

#include "store/CardStore.h"

#include <QList>
#include <QString>

namespace kavro::tool {

// A runner of the twin card reader's demo events.
struct DemoRunner {
    int number;
    const char* name;
    const char* club;
    int card;
};

// The runners who join the demo events for the finished demo race: Foot-O
// runners 6-15 (cards 1004-1013), Score-O runners 16-25 (cards 2004-2013).
QList<DemoRunner> DemoRaceFootRunners();
QList<DemoRunner> DemoRaceScoreRunners();

// Stores the readouts of the finished demo race, started today at 10:00, as
// the station stores them: each readout with its Foot-O result checked
// against the runner's course, or its Score-O result evaluated with the
// event's score course and manual values. The events hold their runners,
// courses and score course already. In Foot-O, runners 3 and 5 tie on
// course A, 4 and 6 on course B, 9 misses control 33, 11 has no finish and
// 15 did not start. In Score-O, 14 and 15 tie (100 points in 44:00), as do
// 12 and 18 (90 points in 43:00); 11, 16 and 24 are over the time limit, 20
// has no finish and 25 did not start.
bool StoreDemoFootRace(client::CardStore& cards, QString* error);

// One readout of the runner stored as the station stores it: with its Foot-O
// result checked against the runner's course, or its Score-O result
// evaluated with the score course, the runner's start and manual values.
bool StoreFootReadout(client::CardStore& cards, const client::ReadoutValues& values, int runner,
                      const QString& terminal, QString* error);
bool StoreScoreReadout(client::CardStore& cards, const client::ScoreSide& side,
                       const client::ReadoutValues& values, int runner, const QString& terminal,
                       QString* error);
bool StoreDemoScoreRace(client::CardStore& cards, QString* error);

} // namespace kavro::tool
