#pragma once

// What the benchmarks' events share: the build folder's bench-data/, where
// an event is built once and kept under a version, the copies a benchmark
// writes to, and running kavro-event.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace kavro::bench {

// Stops the program with the message: a fixture that cannot be had leaves
// nothing to measure.
[[noreturn]] void StopFixture(const QString& message);

// The path of a file `name` in bench-data/ (the folder made when missing).
QString BenchDataPath(const QString& name);

// Writes the file whole; stops the program when it cannot.
void WriteFixtureFile(const QString& path, const QByteArray& content);

// Fills the event at `event` (a new file in the empty folder `work`, which
// may hold its input files as well).
using EventFill = std::function<void(const QString& event, const QString& work)>;

// The event `name` in bench-data/, built with `fill` when it is missing or
// was built at another `version`; gives its path. It is built in a folder of
// its own and moved into place when finished, so that an interrupted build
// leaves nothing that looks finished. A change of what an event holds, or of
// the schema it is built at, raises its version.
QString BuiltOnce(const QString& name, int version, const EventFill& fill);

// A fresh copy of an event file in `folder` under `name`; gives its path.
QString CopyOfEvent(const QString& event, const QString& folder, const QString& name);

// The demo event of `kavro-event demo` (64 relay teams, sprint runners
// 1001-1200, 500 entries), built once into bench-data/.
QString DemoEventPath();

// The kavro-event tool the fixtures run.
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

} // namespace kavro::bench
