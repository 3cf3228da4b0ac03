#pragma once

#include "ForwardDeclarations.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kavro {

class clsEntryData;

// A relay team for which no relay order has been registered, or not for
// every leg: the legs (1, 2, ...) whose runner uses no entry.
struct TeamWithoutOrder {
    RelayTeamPtr team;
    QList<int> legs;
};

// Who still has to hand in an order, as the desk's entry store knows it
// from the change records.
struct MissingOrders {
    QList<TeamWithoutOrder> teams;  // by team number
    QList<RunnerPtr> sprintRunners; // by runner number
};

// The one rule of the desk's window and of kavro-event missing-orders. A
// relay team is listed while one of its legs has a runner that uses no
// entry (never registered, or its entry removed or cancelled since); leg
// places without a runner take no entry and do not count. A sprint runner
// (a runner of no relay team) is listed while it uses no entry.
MissingOrders FindMissingOrders(const clsEntryData& store, const RelayTeams& teams,
                                const DataSystem& runners);

// The cells of a listed team: its number, its name and the legs without an
// entry ("2, 3").
QStringList MissingTeamCells(const TeamWithoutOrder& team);
// The cells of a listed sprint runner: its number, name and club.
QStringList MissingRunnerCells(const Runner& runner);

} // namespace kavro
