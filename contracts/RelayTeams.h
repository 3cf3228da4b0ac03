#pragma once

#include "ForwardDeclarations.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kavro {

// The event's relay teams and the names of the team flag fields.
class RelayTeams {
public:
    virtual ~RelayTeams() = default;
    // By object id "RELAY_TEAM_" + number; leading zeros allowed; unknown gives nullptr.
    virtual RelayTeamPtr RelayTeam(const QString& key) const = 0;
    virtual QStringList FlagFieldsA() const = 0;
    virtual QStringList FlagFieldsB() const = 0;
    // Every relay team, by number.
    virtual QList<RelayTeamPtr> AllTeams() const = 0;
};

} // namespace kavro
