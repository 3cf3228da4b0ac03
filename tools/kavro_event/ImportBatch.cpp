/*
 * Collects the additions of one import and checks them in memory. ReadEvent first fills the lookup
 * sets with the event's numbers and taken places; AddTeam and AddRunner test against these sets
 * and extend them, so later rows see earlier ones. Separate lists hold only what is new, and Store
 * passes those on. ReadEvent therefore has to come before the additions, and a team before its
 * runners.
 */
#include "ImportBatch.h"

#include <algorithm>
#include <limits>

namespace kavro::tool {

namespace {

constexpr int kHighestNumber = std::numeric_limits<int>::max();

} // namespace

bool ImportBatch::ReadEvent(client::EventStore& store, QString* error) {
    client::ChangeSet all;
    if (!store.ReadChanges(client::StoreMarks(), &all, error))
        return false;
    for (const client::TeamRow& team : all.teams) {
        teamLegs_.insert(team.number, team.legs);
        NoteTeamNumber(team.number);
    }
    for (const client::RunnerRow& runner : all.runners) {
        runners_.insert(runner.number);
        NoteRunnerNumber(runner.number);
        // A team number of 0 or less marks a runner without a relay team, who takes up no place.
        if (runner.teamNumber > 0)
            places_.insert({runner.teamNumber, runner.leg});
    }
    return true;
}

bool ImportBatch::AddTeam(const client::TeamRow& team, QString* reason) {
    if (teamLegs_.contains(team.number)) {
        *reason = QStringLiteral("relay team %1 is already in the event or earlier in the file")
                      .arg(team.number);
        return false;
    }
    teamLegs_.insert(team.number, team.legs);
    NoteTeamNumber(team.number);
    teams_.append(team);
    return true;
}

bool ImportBatch::CheckPlace(int team, int leg, QString* reason) const {
    if (!teamLegs_.contains(team)) {
        *reason = QStringLiteral("relay team %1 is not in the event").arg(team);
        return false;
    }
    // For a team of 3 legs, leg 3 passes and leg 4 is refused.
    if (leg > teamLegs_.value(team)) {
        *reason =
            QStringLiteral("relay team %1 has only %2 legs").arg(team).arg(teamLegs_.value(team));
        return false;
    }
    if (places_.contains({team, leg})) {
        *reason = QStringLiteral("leg %1 of relay team %2 already has a runner").arg(leg).arg(team);
        return false;
    }
    return true;
}

bool ImportBatch::AddRunner(const client::RunnerRow& runner, QString* reason) {
    if (runners_.contains(runner.number)) {
        *reason = QStringLiteral("runner %1 is already in the event or earlier in the file")
                      .arg(runner.number);
        return false;
    }
    // The place is checked before anything is inserted, so a refused runner leaves the batch
    // unchanged and its number free for a later row.
    if (runner.teamNumber > 0) {
        if (!CheckPlace(runner.teamNumber, runner.leg, reason))
            return false;
        places_.insert({runner.teamNumber, runner.leg});
    }
    runners_.insert(runner.number);
    NoteRunnerNumber(runner.number);
    newRunners_.append(runner);
    return true;
}

void ImportBatch::AddStart(int runner, double startTime) {
    starts_.append(client::RunnerStartRow{runner, startTime});
}

void ImportBatch::NoteRunnerNumber(int number) {
    highestRunner_ = std::max(highestRunner_, number);
}

void ImportBatch::NoteTeamNumber(int number) {
    highestTeam_ = std::max(highestTeam_, number);
}

int ImportBatch::NextRunnerNumber() const {
    // Adding 1 to the largest int would overflow, so 0 is given instead. Otherwise gaps are not
    // filled: with 3 and 41 taken, the next number is 42.
    return highestRunner_ == kHighestNumber ? 0 : highestRunner_ + 1;
}

int ImportBatch::NextTeamNumber() const {
    return highestTeam_ == kHighestNumber ? 0 : highestTeam_ + 1;
}

bool ImportBatch::Store(client::EventStore& store, QString* error) const {
    return store.Import(teams_, newRunners_, starts_, error);
}

} // namespace kavro::tool
