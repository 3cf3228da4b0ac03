/*
 * Serves one fixed team and its runners as the event's changes and holds the refusal that the
 * other store operations share.
 */
#include "FuzzEventStore.h"

namespace kavro::fuzz {

// The marks are ignored, so each read brings the whole event again.
bool FuzzEventStore::ReadChanges(const client::StoreMarks&, client::ChangeSet* out, QString*) {
    out->teams = {client::TeamRow{kTeam, QStringLiteral("North"), kTeamLegs, {}, {}, {}}};
    client::RunnerRow relay;
    relay.number = kRelayRunner;
    relay.name1 = QStringLiteral("Relay Runner");
    relay.teamNumber = kTeam;
    relay.leg = kRelayRunnerLeg;
    client::RunnerRow sprint;
    sprint.number = kSprintRunner;
    sprint.name1 = QStringLiteral("Sprint Runner");
    out->runners = {relay, sprint};
    return true;
}

// error must not be null: it is written unchecked.
bool FuzzEventStore::Refuse(QString* error) {
    *error = QStringLiteral("the fuzz event only reads its runners and teams");
    return false;
}

} // namespace kavro::fuzz
