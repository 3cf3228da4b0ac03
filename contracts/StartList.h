#pragma once

#include "ForwardDeclarations.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kavro {

struct StartListRunner {
    int number = 0;
    QString objectId;
    QString name1, name2;
    QString club1, club2;
    QString country1;
    int age = 0;
    int sex = 0;
    int cardNumber = 0;
    // The family and given names name1 came with (empty for a name of one
    // string); writers take the roles of the name from PersonNameOf.
    QString familyName, givenName;
    QString personId, entryId;      // from IOF lists; empty when none
    double startTime = kNoDateTime; // date-time value
};

struct StartListLeg {
    int leg = 0;
    std::optional<StartListRunner> runner; // empty place: nothing
};

struct StartListTeam {
    int number = 0;
    QString objectId;
    QString name;
    QList<StartListLeg> legs;
    QStringList flagsSet; // names of the A and B flag fields the team has set
    QString entryId;      // from an IOF list; empty when none
};

// The text of a team flag field for lists: its language text
// ("RES_CTL_FLAG_" + the field name), else the field name's words
// ("WOMEN_TEAM" is "Women team"), never the bare field name.
QString TeamFlagText(const QString& fieldName);
// The team flags that are set, as their texts (TeamFlagText).
QStringList TeamFlagTexts(const StartListTeam& team);

// The start list that a client system's OutputList prepares for the print
// dialog (and that the controls print and export): relay teams with one place per leg, then the
// sprint (individual) runners, each part by number, with the arguments
// OutputList was called with.
class StartList {
public:
    QString mode, scope, listName, option, style;
    QString eventName;
    QDateTime prepared;
    QList<StartListTeam> teams;
    QList<StartListRunner> sprintRunners;

    bool IsEmpty() const { return teams.isEmpty() && sprintRunners.isEmpty(); }

    static StartList Build(const QString& eventName, const QList<RelayTeamPtr>& teams,
                           const QList<RunnerPtr>& runners, const QStringList& flagFieldsA,
                           const QStringList& flagFieldsB);

    // The list as plain text lines for printing: a heading, the relay teams
    // ("[05] North" and one indented line per leg) and the sprint runners
    // ("(1001) Name  Club").
    QStringList TextLines() const;
};

} // namespace kavro
