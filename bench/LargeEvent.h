#pragma once

// The large event of every benchmark, a relay event as the desk meets it on
// the day:
//
// - 5,000 relay teams, the odd ones with 4 legs and the even ones with 3
//   (team n's leg runners are 10n + leg), and 2,500 sprint runners
//   100001..102500: 20,000 runners; the team flag fields FRESHMEN_TEAM (A)
//   and OVER_AGE_TEAM (B);
// - Entry.dat under ENTRY: 100,000 entries of 20 columns (EntryFile), with
//   the entry numbers that the tool's attach stores beside it;
// - 50,000 ENTRY records: relay orders for every team in turn, sprint
//   registrations, some cancels and relation removals (the commands of
//   RecordLines).
//
// It is built with kavro-event's own commands (create, import-teams,
// import-runners, attach, send --file), and the flag fields, which no command
// of the tool sets, with the client library as a desk sets them up. The
// event file is built once into the build folder (bench-data/) and kept
// there, so later runs start at once; building takes a minute or two.
// Benchmarks that write to it work on a copy (CopyOfEvent).

#include "EventFixture.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kavro::bench {

struct LargeEventShape {
    static constexpr int kTeams = 5000;
    static constexpr int kSprintRunners = 2500;
    static constexpr int kFirstSprintRunner = 100001;
    // The leg runners of teams of 4 and 3 legs in turn, and the sprint runners: 20,000.
    static constexpr int kRunners = kTeams / 2 * (4 + 3) + kSprintRunners;
    static constexpr int kEntries = 100000;
    static constexpr int kRecords = 50000;

    static constexpr int LegsOf(int team) { return team % 2 == 0 ? 3 : 4; }
    // Runner numbers of a team's legs: 10 * team + leg.
    static constexpr int LegRunner(int team, int leg) { return team * 10 + leg; }
    // The sprint runner n of 1..kSprintRunners.
    static constexpr int SprintRunner(int n) { return kFirstSprintRunner + n - 1; }
};

// The path of the built large event file; stops the program with a message
// when it cannot be built.
QString LargeEventPath();

// The large event built anew at a location: a new event file, or an empty
// database on a server (postgresql://...); takes a while. Stops the program
// with a message when it cannot be built.
void BuildLargeEventAt(const QString& location);

// The entry list file: a heading line and `entries` lines of 20 columns.
QByteArray EntryFile(int entries = LargeEventShape::kEntries);

// The event's change records as the client library delivers them to the
// desk ("sequence,terminal,time,COMMAND,word,..."), going on past the
// event's own when `count` is larger.
QStringList RecordLines(int count = LargeEventShape::kRecords, int firstSequence = 1);

// `count` lines for send --file: relay orders of team after team (one entry
// per leg) and sprint entries, cycling through the entries from `firstEntry`.
QByteArray EntryCommandLines(int count, int firstEntry);

// The large event with kHugeAddedCommands more entry commands sent from one
// command file (send --file): 500,000 records. Built once beside it.
constexpr int kHugeAddedCommands = 450000;
constexpr int kHugeRecords = LargeEventShape::kRecords + kHugeAddedCommands;
QString HugeEventPath();
// The command file of kHugeAddedCommands lines that made it.
QString HugeCommandFilePath();

} // namespace kavro::bench
