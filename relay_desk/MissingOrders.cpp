/*
 * Finds the runners whom the entry store gives no entry and turns the result into text cells.
 * Teams are walked leg by leg, then the runners outside teams, with one store lookup per runner.
 * The result is a snapshot: later change records do not alter it.
 */
#include "MissingOrders.h"

#include "DataSystem.h"
#include "RelayTeam.h"
#include "RelayTeams.h"
#include "Runner.h"
#include "clsEntryData.h"

namespace kavro {

namespace {

// A cancel marker is not filed under a runner, and setting one lets the entry's runners go, so a
// cancelled entry counts as none here.
bool UsesNoEntry(const clsEntryData& store, const Runner& runner) {
    return store.EntryItemFromRunner(runner.ObjectId()) == nullptr;
}

} // namespace

MissingOrders FindMissingOrders(const clsEntryData& store, const RelayTeams& teams,
                                const DataSystem& runners) {
    MissingOrders missing;
    for (const RelayTeamPtr& team : teams.AllTeams()) {
        if (!team)
            continue;
        TeamWithoutOrder listed{team, {}};
        for (int leg = 1; leg <= team->MemberCount(); ++leg) {
            const RunnerPtr runner = team->Member(leg);
            if (runner && UsesNoEntry(store, *runner))
                listed.legs.append(leg);
        }
        if (!listed.legs.isEmpty())
            missing.teams.append(listed);
    }
    for (const RunnerPtr& runner : runners.AllRunners()) {
        // Runners of a team were covered by their legs above.
        if (runner && !runner->RelayTeam() && UsesNoEntry(store, *runner))
            missing.sprintRunners.append(runner);
    }
    return missing;
}

QStringList MissingTeamCells(const TeamWithoutOrder& team) {
    QStringList legs;
    for (const int leg : team.legs)
        legs.append(QString::number(leg));
    return {QString::number(team.team->TeamNumber()), team.team->TeamName(),
            legs.join(QStringLiteral(", "))};
}

QStringList MissingRunnerCells(const Runner& runner) {
    return {QString::number(runner.RunnerNumber()), runner.RunnerName(), runner.ClubName()};
}

} // namespace kavro
