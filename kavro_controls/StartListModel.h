#pragma once

#include "ForwardDeclarations.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kavro::controls {

// One runner as the start list shows it.
struct StartListRunner {
    QString objectId;
    int number = 0;
    QString name;
    QString club;
    QString country;
    int sex = 0;
    int cardNumber = 0; // 0 or less: no card
};

// One leg place of a relay team; a place may be empty.
struct StartListLeg {
    int leg = 0;
    std::optional<StartListRunner> runner;
};

struct StartListTeam {
    QString objectId;
    int number = 0;
    QString name;
    QStringList flags; // names of the team's flag fields that are set
    QList<StartListLeg> legs;
};

// The start list: relay teams with their legs' runners, then the sprint
// (individual) runners, each part by number.
struct StartList {
    QString eventName;
    QList<StartListTeam> teams;
    QList<StartListRunner> sprintRunners;
};

StartListRunner StartListRunnerFrom(const Runner& runner);
// The team with its leg places; `flagFields` are the names of the flag
// fields A then B of the event.
StartListTeam StartListTeamFrom(const RelayTeam& team, const QStringList& flagFieldsA,
                                const QStringList& flagFieldsB);

// Reads the start list from the mirrored event: every relay team with one
// place per leg, and every runner that runs for no relay team.
StartList CollectStartList(kavro::EventSystem& eventSystem);

} // namespace kavro::controls
