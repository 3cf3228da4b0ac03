#include "PreparedList.h"

#include "ClientSystem.h"
#include "ClientSystemImpl.h"

namespace kavro::controls {

namespace {

const QString kStartListName = QStringLiteral("start-list");

StartListRunner FromClientRunner(const kavro::client::StartListRunner& runner) {
    StartListRunner item;
    item.objectId = runner.objectId;
    item.number = runner.number;
    item.name = runner.name1;
    item.club = runner.club1;
    item.country = runner.country1;
    item.sex = runner.sex;
    item.cardNumber = runner.cardNumber;
    return item;
}

bool IsStartList(const QString& listName) {
    return listName.compare(kStartListName, Qt::CaseInsensitive) == 0;
}

} // namespace

StartList FromClientStartList(const kavro::client::StartList& prepared) {
    StartList list;
    list.eventName = prepared.eventName;
    for (const kavro::client::StartListTeam& team : prepared.teams) {
        StartListTeam item;
        item.objectId = team.objectId;
        item.number = team.number;
        item.name = team.name;
        item.flags = team.flagsSet;
        for (const kavro::client::StartListLeg& place : team.legs) {
            StartListLeg leg;
            leg.leg = place.leg;
            if (place.runner)
                leg.runner = FromClientRunner(*place.runner);
            item.legs.append(leg);
        }
        list.teams.append(item);
    }
    for (const kavro::client::StartListRunner& runner : prepared.sprintRunners)
        list.sprintRunners.append(FromClientRunner(runner));
    return list;
}

std::optional<StartList> PreparedListOf(kavro::ClientSystem& clientSystem,
                                        const QString& listName) {
    if (!IsStartList(listName))
        return std::nullopt;
    if (const auto* client = dynamic_cast<const kavro::client::ClientSystemImpl*>(&clientSystem)) {
        const kavro::client::StartList& prepared = client->PreparedList();
        if (!prepared.prepared.isValid() || !IsStartList(prepared.listName))
            return std::nullopt;
        return FromClientStartList(prepared);
    }
    if (!clientSystem.EventSystem())
        return std::nullopt;
    return CollectStartList(*clientSystem.EventSystem());
}

} // namespace kavro::controls
