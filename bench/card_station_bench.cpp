// The twin card reader on a large event.
//
//   StationStart   the station window started in a process of its own and
//                  connected twice to the large event of LargeEvent.h
//                  (20,000 runners, 5,000 teams, 50,000 records), as its
//                  Foot-O and its Score-O event, until both connections have
//                  delivered their data; against a bare Qt window started the
//                  same way. Counters: station_s and bare_s (process start to
//                  ready), gap_ms (the longest time the station's event loop
//                  did not turn meanwhile; target under 100 ms), peak_mib and
//                  bare_peak_mib (peak resident memory).
//   StationStartServer  the same with the large event in a database of the
//                  test server (KAVRO_TEST_PG; skipped without one)

#include "BenchMain.h"
#include "ChildFigures.h"
#include "ClientSystem.h"
#include "CommonSettings.h"
#include "TextResources.h"
#include "frmCardpairMain.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace kavro;
using namespace kavro::bench;

namespace {

bool BothConnected(const frmCardpairMain& window) {
    return window.Client1()->State() == ClientSystem::kStateConnected &&
           window.Client2()->State() == ClientSystem::kStateConnected;
}

int RunStationChild(const QString& event, Clock::time_point processStart) {
    frmCardpairMain window;
    window.show();
    QApplication::processEvents();
    LoopGapMeter meter;
    meter.Start();
    window.Init();
    window.Client1()->Connect(event);
    window.Client2()->Connect(event);
    // The data of a connection follow its Connected in a later turn of the
    // event loop: a call queued once both are connected runs after them.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!BothConnected(window))
            return;
        poll.stop();
        QMetaObject::invokeMethod(
            &window, [] { QApplication::exit(0); }, Qt::QueuedConnection);
    });
    poll.start();
    QTimer::singleShot(120000, [] { QApplication::exit(1); });
    if (QApplication::exec() != 0)
        return 1;
    PrintChildFigures(MsSince(processStart), meter.LongestMs());
    return 0;
}

void StartStationOn(benchmark::State& state, const QString& event) {
    const auto figures = RunAgainstBare(state, {QStringLiteral("--station-child"), event});
    if (!figures)
        return;
    const auto& [child, bare] = *figures;
    SetStartCounters(state, "station", child, bare);
}

void StationStart(benchmark::State& state) {
    if (const auto event = LargeEventIn(state, EventPlace::File))
        StartStationOn(state, *event);
}

void StationStartServer(benchmark::State& state) {
    if (const auto event = LargeEventIn(state, EventPlace::Server))
        StartStationOn(state, *event);
}

BENCHMARK(StationStart)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(StationStartServer)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    const auto processStart = Clock::now();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The shipped settings and texts beside the benchmark.
    LoadCommonSettings();
    LoadTextResources();
    return RunChildOrBenchmarks(
        argc, argv, QStringLiteral("--station-child"),
        [processStart](const QString& event) { return RunStationChild(event, processStart); },
        processStart);
}
