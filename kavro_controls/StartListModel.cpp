#include "StartListModel.h"

#include "DataSystem.h"
#include "EventInfo.h"
#include "EventSystem.h"
#include "RelayTeam.h"
#include "RelayTeams.h"
#include "Runner.h"

#include <algorithm>

namespace kavro::controls {

StartListRunner StartListRunnerFrom(const Runner& runner) {
    StartListRunner item;
    item.objectId = runner.ObjectId();
    item.number = runner.RunnerNumber();
    item.name = runner.RunnerName();
    item.club = runner.ClubName();
    item.country = runner.CountryName();
    item.sex = runner.Sex();
    item.cardNumber = runner.CardNumber();
    return item;
}

StartListTeam StartListTeamFrom(const RelayTeam& team, const QStringList& flagFieldsA,
                                const QStringList& flagFieldsB) {
    StartListTeam item;
    item.objectId = team.ObjectId();
    item.number = team.TeamNumber();
    item.name = team.TeamName();
    for (int leg = 1; leg <= team.MemberCount(); ++leg) {
        StartListLeg place;
        place.leg = leg;
        if (const RunnerPtr runner = team.Member(leg))
            place.runner = StartListRunnerFrom(*runner);
        item.legs.append(place);
    }
    for (const QString& field : flagFieldsA)
        if (team.FlagA(field))
            item.flags.append(field);
    for (const QString& field : flagFieldsB)
        if (team.FlagB(field))
            item.flags.append(field);
    return item;
}

StartList CollectStartList(kavro::EventSystem& eventSystem) {
    StartList list;
    if (kavro::EventInfo* info = eventSystem.EventInfo())
        list.eventName = info->EventName();
    if (kavro::RelayTeams* teams = eventSystem.RelayTeams()) {
        const QStringList flagFieldsA = teams->FlagFieldsA();
        const QStringList flagFieldsB = teams->FlagFieldsB();
        for (const RelayTeamPtr& team : teams->AllTeams())
            if (team)
                list.teams.append(StartListTeamFrom(*team, flagFieldsA, flagFieldsB));
    }
    if (kavro::DataSystem* runners = eventSystem.DataSystem()) {
        for (const RunnerPtr& runner : runners->AllRunners())
            if (runner && !runner->RelayTeam())
                list.sprintRunners.append(StartListRunnerFrom(*runner));
    }
    std::stable_sort(list.teams.begin(), list.teams.end(),
                     [](const auto& a, const auto& b) { return a.number < b.number; });
    std::stable_sort(list.sprintRunners.begin(), list.sprintRunners.end(),
                     [](const auto& a, const auto& b) { return a.number < b.number; });
    return list;
}

} // namespace kavro::controls
