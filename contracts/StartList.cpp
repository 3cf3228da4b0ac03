/*
 * Copies the teams and runners of an event into value rows, orders them by number and renders them
 * as text. Build fills the rows through FromRunner and leaves mode, scope, listName, option and
 * style to its caller. TextLines reads those rows, not the event's objects, and gets the flag
 * texts through TeamFlagTexts.
 */
#include "StartList.h"

#include "NumberText.h"
#include "RelayTeam.h"
#include "Runner.h"
#include "TextResources.h"

#include <algorithm>

namespace kavro {

namespace {

StartListRunner FromRunner(const Runner& runner) {
    StartListRunner row;
    row.number = runner.RunnerNumber();
    row.objectId = runner.ObjectId();
    row.name1 = runner.RunnerName();
    row.name2 = runner.RunnerName2();
    row.club1 = runner.ClubName();
    row.club2 = runner.ClubName2();
    row.country1 = runner.CountryName();
    row.age = runner.Age();
    row.sex = runner.Sex();
    row.cardNumber = runner.CardNumber();
    row.familyName = runner.FamilyName();
    row.givenName = runner.GivenName();
    row.personId = runner.PersonId();
    row.entryId = runner.EntryId();
    row.startTime = runner.StartTime();
    return row;
}

// A missing name stands as "-", while an empty club and a card number of 0 are left out: number 7
// with nothing else gives "(007)  -".
QString RunnerText(const StartListRunner& runner) {
    QStringList parts{FormatNumberPicture(runner.number, QStringLiteral("(000)")),
                      runner.name1.isEmpty() ? QStringLiteral("-") : runner.name1};
    if (!runner.club1.isEmpty())
        parts << runner.club1;
    if (runner.cardNumber > 0)
        parts << QStringLiteral("card %1").arg(runner.cardNumber);
    return parts.join(QStringLiteral("  "));
}

} // namespace

QString TeamFlagText(const QString& fieldName) {
    const QString text = ResourceText(QStringLiteral("RES_CTL_FLAG_") + fieldName);
    if (!text.isEmpty())
        return text;
    // "WOMEN_TEAM" becomes "women_team", then "women team", then "Women team". A name of
    // underscores alone leaves no words and is returned as it is.
    QString words = fieldName.toLower();
    words.replace(u'_', u' ');
    words = words.simplified();
    return words.isEmpty() ? fieldName : words.left(1).toUpper() + words.mid(1);
}

QStringList TeamFlagTexts(const StartListTeam& team) {
    QStringList texts;
    for (const QString& field : team.flagsSet)
        texts.append(TeamFlagText(field));
    return texts;
}

StartList StartList::Build(const QString& eventName, const QList<RelayTeamPtr>& teams,
                           const QList<RunnerPtr>& runners, const QStringList& flagFieldsA,
                           const QStringList& flagFieldsB) {
    StartList list;
    list.eventName = eventName;
    list.prepared = QDateTime::currentDateTime();
    for (const RelayTeamPtr& team : teams) {
        if (!team)
            continue;
        StartListTeam row;
        row.number = team->TeamNumber();
        row.objectId = team->ObjectId();
        row.name = team->TeamName();
        row.entryId = team->EntryId();
        // Legs count from 1, and a leg without a runner still gets its place: with three legs and
        // a runner on leg 2, legs 1 and 3 are appended with no runner.
        for (int leg = 1; leg <= team->MemberCount(); ++leg) {
            StartListLeg place{leg, std::nullopt};
            if (const RunnerPtr runner = team->Member(leg))
                place.runner = FromRunner(*runner);
            row.legs.append(place);
        }
        for (const QString& field : flagFieldsA) {
            if (team->FlagA(field))
                row.flagsSet.append(field);
        }
        // The B flags follow the A flags, each group in the order of its field list, and TextLines
        // prints them in that order.
        for (const QString& field : flagFieldsB) {
            if (team->FlagB(field))
                row.flagsSet.append(field);
        }
        list.teams.append(row);
    }
    for (const RunnerPtr& runner : runners) {
        // A runner with a relay team is left out here, because relay runners are listed on the
        // legs of their team.
        if (runner && !runner->RelayTeam())
            list.sprintRunners.append(FromRunner(*runner));
    }
    const auto byNumber = [](const auto& a, const auto& b) { return a.number < b.number; };
    // The sort is stable, so rows with equal numbers keep the order in which the caller passed
    // them.
    std::stable_sort(list.teams.begin(), list.teams.end(), byNumber);
    std::stable_sort(list.sprintRunners.begin(), list.sprintRunners.end(), byNumber);
    return list;
}

QStringList StartList::TextLines() const {
    QStringList lines;
    lines << QStringLiteral("%1 - start list").arg(eventName);
    if (!teams.isEmpty())
        lines << QString() << QStringLiteral("Relay teams");
    for (const StartListTeam& team : teams) {
        QString heading =
            FormatNumberPicture(team.number, QStringLiteral("\\[00\\]")) + u' ' + team.name;
        if (!team.flagsSet.isEmpty())
            heading += QStringLiteral("  (%1)").arg(TeamFlagTexts(team).join(QStringLiteral(", ")));
        lines << heading;
        for (const StartListLeg& leg : team.legs) {
            // The leg number is filled in first: it holds no percent sign, so a name containing
            // "%1" goes in last and is not replaced again.
            lines << QStringLiteral("    %1  %2")
                         .arg(leg.leg)
                         .arg(leg.runner ? RunnerText(*leg.runner) : QStringLiteral("(no runner)"));
        }
    }
    if (!sprintRunners.isEmpty())
        lines << QString() << QStringLiteral("Sprint runners");
    for (const StartListRunner& runner : sprintRunners)
        lines << RunnerText(runner);
    return lines;
}

} // namespace kavro
