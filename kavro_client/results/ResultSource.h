#pragma once

#include "store/CardStore.h"
#include "store/StoreTypes.h"

#include <QHash>
#include <QList>
#include <QString>

namespace kavro::client {

class SqlEventStore;

// What the result list of a card event is made from: the runners and the
// card side of the event, read together.
struct ResultSource {
    QString eventName;
    QList<RunnerRow> runners;           // by number
    QList<StoredReadout> readouts;      // in stored order
    QList<FootResultRow> footResults;   // by readout
    QList<ScoreResultRow> scoreResults; // in stored order
    QList<CourseRow> courses;           // Foot-O, by name
    QHash<int, QString> runnerCourses;  // runner number -> course name
    ScoreSide scoreSide;                // score course, manual values, start times
    // When the officials closed the race; empty while it runs.
    QString raceClosedAt;
    // The list counts as closed whatever the event says (results --final).
    bool final = false;

    // A Score-O event has a score course (or Score-O results) and no Foot-O
    // course.
    bool IsScoreEvent() const;
};

// Reads the source in one read of the event. `cards` may share the
// connection of `events`. An event older than the card side has runners
// only; one older than the runners' start times has none of them.
bool ReadResultSource(SqlEventStore& events, CardStore& cards, ResultSource* out, QString* error);
// The same within the caller's read of an event of that schema version,
// without the event's name.
bool ReadResultSourceIn(SqlEventStore& events, CardStore& cards, int schemaVersion,
                        ResultSource* out, QString* error);

} // namespace kavro::client
