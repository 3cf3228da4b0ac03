// The relay order desk's windows on a large event.
//
//   UseListUpdate/N     one sprint registration (a change record moving a
//                       runner to another entry, then the end of the batch)
//                       with the unused and the used-once lists open, at N
//                       entries: what the two open windows do (target: under
//                       5 ms at 100,000). Counter refill_ms: the same windows
//                       refilled whole, for comparison.
//   MissingOrdersUpdate one sprint registration with the window of the teams
//                       and sprint runners without an order open, on the
//                       teams and sprint runners of the large event (5,000
//                       teams of 3-4 legs, 2,500 sprint runners, 100,000
//                       entries): the window lists everyone again at the end
//                       of the batch (target: under 50 ms).
//   DeskStart           the desk started on the large event of
//                       LargeEvent.h (20,000 runners, 5,000 teams, 100,000
//                       entries, 50,000 records) until its inputs are
//                       enabled, in a process of its own, against a bare Qt
//                       window started the same way. Counters: desk_s and
//                       bare_s (process start to ready), ratio, gap_ms (the
//                       longest time the desk's event loop did not turn
//                       between its start and its inputs enabled; target
//                       under 100 ms), peak_mib and bare_peak_mib (peak
//                       resident memory; target under 150 MiB).
//   DeskStartServer     the same with the large event in a database of the
//                       test server (KAVRO_TEST_PG; skipped without one)
//   WindowShown         the relay order window created, shown, painted
//                       once and initialised against the demo event
//   WindowConnected     the same until the demo event is connected and the
//                       three use counts are shown

#include "BenchMain.h"
#include "ChildFigures.h"
#include "CommonSettings.h"
#include "FakeClient.h"
#include "LargeEvent.h"
#include "TextResources.h"
#include "clsEntryData.h"
#include "clsEntrySystem.h"
#include "frmEntryUseList.h"
#include "frmICRelayOrder.h"
#include "frmMissingOrders.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

using namespace kavro;
using kavro::bench::LargeEventShape;
using namespace kavro::bench;

namespace {

// ---- use-list windows ---------------------------------------------------------

// A desk's entry data on a fake client with the event's sprint runners.
struct EntryData {
    explicit EntryData(int entries) {
        for (int n = 1; n <= LargeEventShape::kSprintRunners; ++n)
            client.AddRunner(LargeEventShape::SprintRunner(n), QStringLiteral("Runner %1").arg(n));
        system.Init(&client, nullptr);
        clsEntryData& store = Store();
        store.SetShowDataErrorWindow(false);
        QStringList lines = QString::fromUtf8(EntryFile(entries)).split(QStringLiteral("\r\n"));
        store.ReloadEntryList(lines);
        // Half of the sprint runners use an entry.
        for (int n = 1; n <= LargeEventShape::kSprintRunners / 2; ++n)
            Register(n, n * 7);
        store.mDataSystem_FinishRefreshEvent();
    }
    clsEntryData& Store() { return *system.EntryDataObject(); }
    void Register(int runner, int entry) {
        client.Changes().SendEntryRecord(
            QStringLiteral("ENTRY_INDIVIDUAL"),
            {QStringLiteral("RUNNER_%1").arg(LargeEventShape::SprintRunner(runner)),
             QStringLiteral("ENTRY_%1").arg(entry)});
    }
    test::FakeClientLibrary library;
    test::FakeClientSystem client;
    clsEntrySystem system;
};

// One sprint registration an iteration, each ending its batch, of a runner
// after another on the entries up to `entries`; the open windows paint
// outside the figure.
void RegisterInTurn(benchmark::State& state, EntryData& data, int entries) {
    int step = 0;
    for (auto _ : state) {
        ++step;
        data.Register(step % LargeEventShape::kSprintRunners + 1, (step * 13) % entries + 1);
        data.Store().mDataSystem_FinishRefreshEvent();
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void UseListUpdate(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    EntryData data(entries);
    frmEntryUseList unused, usedOnce;
    unused.DataSet(&data.client, &data.system, frmEntryUseList::kNoUseList,
                   QStringLiteral("Unused"));
    usedOnce.DataSet(&data.client, &data.system, frmEntryUseList::kOneUseList,
                     QStringLiteral("Once"));
    unused.show();
    usedOnce.show();
    QApplication::processEvents();
    RegisterInTurn(state, data, entries);
    if (unused.Model()->EntryCount() != data.Store().NoUseEntryTable().Count() ||
        usedOnce.Model()->EntryCount() != data.Store().OneUseEntryTable().Count() ||
        unused.Model()->RefillCount() != 1)
        state.SkipWithError("the lists do not follow the tables");
    // The same two windows refilled whole, for comparison.
    const auto start = Clock::now();
    constexpr int kRefills = 5;
    for (int i = 0; i < kRefills; ++i) {
        unused.DataSet(&data.client, &data.system, frmEntryUseList::kNoUseList,
                       QStringLiteral("Unused"));
        usedOnce.DataSet(&data.client, &data.system, frmEntryUseList::kOneUseList,
                         QStringLiteral("Once"));
    }
    state.counters["refill_ms"] =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kRefills;
}

void MissingOrdersUpdate(benchmark::State& state) {
    constexpr int kEntries = 100000;
    EntryData data(kEntries);
    for (int team = 1; team <= LargeEventShape::kTeams; ++team)
        data.client.AddTeam(team, QStringLiteral("Team %1").arg(team),
                            LargeEventShape::LegsOf(team));
    frmMissingOrders window;
    window.DataSet(&data.client, &data.system);
    window.show();
    QApplication::processEvents();
    RegisterInTurn(state, data, kEntries);
    if (window.Listed().teams.size() != LargeEventShape::kTeams ||
        window.Listed().sprintRunners.size() >= LargeEventShape::kSprintRunners)
        state.SkipWithError("the window does not list the teams and runners without an order");
}

// ---- desk start on the large event ---------------------------------------------

int RunDeskChild(const QString& event, Clock::time_point processStart) {
    SetProgramArgumentsOverride(QStringLiteral("/server:") + event);
    frmICRelayOrder window;
    window.show();
    QApplication::processEvents();
    LoopGapMeter meter;
    meter.Start();
    window.Init();
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (window.InputsEnabled())
            QApplication::exit(0);
    });
    poll.start();
    QTimer::singleShot(120000, [] { QApplication::exit(1); });
    if (QApplication::exec() != 0)
        return 1;
    PrintChildFigures(MsSince(processStart), meter.LongestMs());
    return 0;
}

void StartDeskOn(benchmark::State& state, const QString& event) {
    const auto figures = RunAgainstBare(state, {QStringLiteral("--desk-child"), event});
    if (!figures)
        return;
    const auto& [child, bare] = *figures;
    SetStartCounters(state, "desk", child, bare);
    state.counters["ratio"] = bare.readyMs > 0 ? child.readyMs / bare.readyMs : 0;
}

void DeskStart(benchmark::State& state) {
    if (const auto event = LargeEventIn(state, EventPlace::File))
        StartDeskOn(state, *event);
}

void DeskStartServer(benchmark::State& state) {
    if (const auto event = LargeEventIn(state, EventPlace::Server))
        StartDeskOn(state, *event);
}

// ---- the demo event ----------------------------------------------------------

// A copy of the demo event of the event tool, made once.
const QString& DemoEvent() {
    static const QString path =
        CopyOfEvent(DemoEventPath(), BenchFolder().path(), QStringLiteral("relay.kavro"));
    return path;
}

// Runs the events until the window shows the counts of the demo event.
bool WaitForCounts(const frmICRelayOrder& window) {
    QElapsedTimer timer;
    timer.start();
    while (window.lblNoUseCount->text() != QStringLiteral("500")) {
        if (timer.elapsed() > 10000)
            return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

void StartWindow(benchmark::State& state, bool untilConnected) {
    SetProgramArgumentsOverride(QStringLiteral("/server:") + DemoEvent());
    for (auto _ : state) {
        auto window = std::make_unique<frmICRelayOrder>();
        window->show();
        QApplication::processEvents();
        window->Init();
        if (untilConnected && !WaitForCounts(*window)) {
            state.SkipWithError("the demo event was not connected");
            break;
        }
        state.PauseTiming();
        window->close();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    SetProgramArgumentsOverride(std::nullopt);
}

void WindowShown(benchmark::State& state) {
    StartWindow(state, false);
}
void WindowConnected(benchmark::State& state) {
    StartWindow(state, true);
}

BENCHMARK(UseListUpdate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MissingOrdersUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(DeskStart)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DeskStartServer)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WindowShown)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(WindowConnected)->Unit(benchmark::kMillisecond)->Iterations(10);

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
        argc, argv, QStringLiteral("--desk-child"),
        [processStart](const QString& event) { return RunDeskChild(event, processStart); },
        processStart);
}
