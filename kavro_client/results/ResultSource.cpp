/*
 * Gathers what a result list is made from into one ResultSource. The header is read first, because
 * its schema version decides which card tables may be read at all; runners and card data then
 * follow between BeginRead and Finish. The reads are chained, so the first failure stops the rest
 * and leaves the source partly filled.
 */
#include "results/ResultSource.h"

#include "store/SqlEventStore.h"
#include "store/SqlSchema.h"

namespace kavro::client {

bool ResultSource::IsScoreEvent() const {
    // An event with neither courses nor score data gives false.
    return courses.isEmpty() && (!scoreSide.course.points.isEmpty() || !scoreResults.isEmpty());
}

namespace {

bool ReadCardSide(CardStore& cards, int version, ResultSource* out, QString* error) {
    if (version < kCardSchemaVersion)
        return true;
    return cards.ReadReadouts(0, &out->readouts, error) &&
           cards.ReadFootResults(&out->footResults, error) &&
           cards.ReadScoreResults(&out->scoreResults, error) &&
           cards.ReadCourses(&out->courses, error) &&
           cards.ReadRunnerCourses(&out->runnerCourses, error) &&
           cards.ReadScoreSide(version >= kRunnerStartsSchemaVersion, &out->scoreSide, error) &&
           cards.ReadRaceClosed(version, &out->raceClosedAt, error);
}

} // namespace

bool ReadResultSource(SqlEventStore& events, CardStore& cards, ResultSource* out, QString* error) {
    *out = ResultSource();
    EventHeader header;
    // The header read stands alone: it reads the schema version too.
    if (!events.ReadHeader(&header, error))
        return false;
    out->eventName = header.name;
    SqlConnection& connection = events.Connection();
    if (!connection.BeginRead(error))
        return false;
    const bool ok = ReadResultSourceIn(events, cards, header.schemaVersion, out, error);
    // Finish runs after a failed read too, so the read that BeginRead opened is ended either way;
    // a failure stays false whatever Finish returns.
    return connection.Finish(ok, error) && ok;
}

bool ReadResultSourceIn(SqlEventStore& events, CardStore& cards, int schemaVersion,
                        ResultSource* out, QString* error) {
    return events.ReadAllRunners(&out->runners, error) &&
           ReadCardSide(cards, schemaVersion, out, error);
}

} // namespace kavro::client
