#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kavro::bench {

// A large relay event as the desk meets it on the day: 5,000 relay teams
// (half of four legs, half of three), 2,500 sprint runners (20,000 runners in
// all), an entry list of 100,000 lines and 50,000 stored entry records.
struct LargeRelayEvent {
    static constexpr int kTeams = 5000;
    static constexpr int kSprintRunners = 2500;
    static constexpr int kSprintBase = 100000; // sprint runner numbers from 100001
    static constexpr int kEntries = 100000;
    static constexpr int kRecords = 50000;

    static int LegsOf(int team) { return team % 2 == 0 ? 3 : 4; }
    // Runner numbers of a team's legs: 10 * team + leg.
    static int LegRunner(int team, int leg) { return team * 10 + leg; }

    // The entry list file: a heading line and `entries` lines of 20 columns.
    static QByteArray EntryFile(int entries = kEntries);
    // The change records as the client library delivers them to the desk
    // ("sequence,terminal,time,COMMAND,word,..."): relay orders for every
    // team in turn, sprint registrations, some cancels and relation removals.
    static QStringList RecordLines(int count = kRecords, int firstSequence = 1);

    // Creates the event file at `path`; false and the reason when it fails.
    static bool Create(const QString& path, QString* error);
    // The event created once per process as large.kavro in `folder`; empty
    // when that failed (the reason goes to standard error).
    static const QString& CreateOnce(const QString& folder);
};

} // namespace kavro::bench
