#pragma once

#include <QString>
#include <QStringList>

namespace kavro::bench {

// The large event of the benchmarks, built with kavro-event's own commands
// (create, import-teams, import-runners, attach, send --file):
//
// - 5,000 relay teams, the odd ones with 4 legs and the even ones with 3
//   (team n's leg runners are 10n + leg), and 2,500 sprint runners
//   100001..102500: 20,000 runners;
// - Entry.dat under ENTRY: 100,000 entries of 15 columns, as the demo's list;
// - 50,000 ENTRY records: relay orders and sprint entries.
//
// It is built once into the build folder (bench-data/) and kept there, so
// later runs start at once; a change of what it holds changes the fixture's
// version in LargeEvent.cpp, which builds it again. Building takes a minute
// or two.
// Benchmarks that write to it work on a copy (CopyOfEvent).
struct LargeEventShape {
    static constexpr int kTeams = 5000;
    static constexpr int kSprintRunners = 2500;
    static constexpr int kFirstSprintRunner = 100001;
    static constexpr int kEntries = 100000;
    static constexpr int kRecords = 50000;
};

// The path of the built large event; stops the program with a message when
// it cannot be built.
QString LargeEventPath();

// The large event with kHugeAddedCommands more entry commands sent from one
// command file (send --file): 500,000 records. Built once beside it.
constexpr int kHugeAddedCommands = 450000;
constexpr int kHugeRecords = LargeEventShape::kRecords + kHugeAddedCommands;
QString HugeEventPath();
// The command file of kHugeAddedCommands lines that made it.
QString HugeCommandFilePath();

// The demo event of `kavro-event demo` (64 relay teams, sprint runners
// 1001-1200, 500 entries), built once beside the large event.
QString DemoEventPath();

// The large event built anew at a location, for example an empty database
// on a server (postgresql://...); takes a while.
void BuildLargeEventAt(const QString& location);

// A fresh copy of an event file in `folder` under `name`; gives its path.
QString CopyOfEvent(const QString& event, const QString& folder, const QString& name);

// The kavro-event tool the fixture runs.
QString EventToolPath();

// Runs kavro-event with the arguments; stops the program with its error when
// it fails.
void RunEventTool(const QStringList& arguments);

// What one run of kavro-event cost: the CPU time of the process (all its
// threads, user and system), its peak resident memory and the wall time.
struct ToolRun {
    double cpuSeconds = 0;
    double peakMib = 0;
    double wallSeconds = 0;
};
// Runs kavro-event with the arguments, its standard output thrown away, and
// measures it; stops the program with its error when it fails.
ToolRun RunEventToolMeasured(const QStringList& arguments);

// `count` lines for send --file: relay orders of team after team (one entry
// per leg) and sprint entries, cycling through the entries from `firstEntry`.
QByteArray EntryCommandLines(int count, int firstEntry);

} // namespace kavro::bench
