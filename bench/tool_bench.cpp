// kavro-event on the large event (see LargeEvent.h): one send costs what the
// command costs, not what the event holds, on an event file and on a server
// (KAVRO_TEST_PG and PGPASSFILE, for example KAVRO_TEST_PG=$(scripts/pg-cluster start)
// PGPASSFILE=$(scripts/pg-cluster passfile)),
// and a file of 50,000 commands is stored in one transaction. Each figure is a whole run of the
// tool, process start included, as an official sees it.

#include "BenchMain.h"
#include "LargeEvent.h"
#include "ServerTestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <optional>
#include <utility>

namespace {

using namespace kavro::bench;

// The working copies of the two events, made once per run.
struct Events {
    QTemporaryDir folder;
    QString small;
    QString large;
};

Events& WorkingEvents() {
    static Events events;
    if (events.small.isEmpty()) {
        events.small =
            CopyOfEvent(DemoEventPath(), events.folder.path(), QStringLiteral("small.kavro"));
        events.large =
            CopyOfEvent(LargeEventPath(), events.folder.path(), QStringLiteral("large.kavro"));
    }
    return events;
}

double TimedSend(const QString& event, const QStringList& command) {
    QElapsedTimer timer;
    timer.start();
    RunEventTool(QStringList{QStringLiteral("send"), event, QStringLiteral("ENTRY")} + command);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The demo event and the large event in new databases of the test server
// (KAVRO_TEST_PG), made once per run and dropped at its end; nothing when
// there is no server.
const std::optional<std::pair<QString, QString>>& ServerEvents(QString* error) {
    static QString reason;
    static const std::optional<std::pair<QString, QString>> events =
        []() -> std::optional<std::pair<QString, QString>> {
        const QString small = kavro::client::test::NewServerDatabase(&reason);
        const QString large =
            small.isEmpty() ? QString() : kavro::client::test::NewServerDatabase(&reason);
        if (large.isEmpty())
            return std::nullopt;
        RunEventTool({QStringLiteral("demo"), small});
        BuildLargeEventAt(large);
        return std::make_pair(small, large);
    }();
    *error = reason;
    return events;
}

// One sprint entry sent to the demo event and one to the large event, in
// turn; the counters give each one's mean time and their ratio.
void SendInTurn(benchmark::State& state, const QString& smallEvent, const QString& largeEvent) {
    double small = 0;
    double large = 0;
    int i = 0;
    for (auto _ : state) {
        const QString entry = QStringLiteral("ENTRY_%1").arg(i % 500 + 1);
        small += TimedSend(smallEvent, {QStringLiteral("ENTRY_INDIVIDUAL"),
                                        QStringLiteral("RUNNER_%1").arg(1001 + i % 200), entry});
        large += TimedSend(
            largeEvent,
            {QStringLiteral("ENTRY_INDIVIDUAL"),
             QStringLiteral("RUNNER_%1").arg(LargeEventShape::kFirstSprintRunner + i % 2500),
             QStringLiteral("ENTRY_%1").arg(LargeEventShape::kEntries - i % 1000)});
        ++i;
    }
    state.counters["small_ms"] = small / i;
    state.counters["large_ms"] = large / i;
    state.counters["large_per_small"] = large / small;
}

void SendLargeAgainstSmall(benchmark::State& state) {
    const Events& events = WorkingEvents();
    SendInTurn(state, events.small, events.large);
}
BENCHMARK(SendLargeAgainstSmall)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same with both events on the test server.
void SendLargeAgainstSmallServer(benchmark::State& state) {
    QString error;
    const auto& events = ServerEvents(&error);
    if (!events) {
        state.SkipWithError(QStringLiteral("no server event: %1").arg(error).toStdString().c_str());
        return;
    }
    SendInTurn(state, events->first, events->second);
}
BENCHMARK(SendLargeAgainstSmallServer)->Unit(benchmark::kMillisecond)->Iterations(20);

// A relay order (four legs) on the large event.
void SendRelayLarge(benchmark::State& state) {
    Events& events = WorkingEvents();
    int team = 1;
    for (auto _ : state) {
        QStringList command{QStringLiteral("ENTRY_RELAY"),
                            QStringLiteral("RELAY_TEAM_%1").arg(team)};
        for (int leg = 1; leg <= 4; ++leg)
            command.append(QStringLiteral("ENTRY_%1").arg(team * 4 + leg));
        TimedSend(events.large, command);
        team += 2; // odd teams have four legs
    }
}
BENCHMARK(SendRelayLarge)->Unit(benchmark::kMillisecond)->Iterations(10);

// 50,000 commands from one file, on a fresh copy of the large event each time.
void SendFile50000(benchmark::State& state) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("commands.txt"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(EntryCommandLines(50000, 7)) < 0) {
        state.SkipWithError("cannot write the command file");
        return;
    }
    out.close();
    for (auto _ : state) {
        state.PauseTiming();
        const QString event =
            CopyOfEvent(LargeEventPath(), folder.path(), QStringLiteral("fill.kavro"));
        state.ResumeTiming();
        RunEventTool({QStringLiteral("send"), event, QStringLiteral("ENTRY"),
                      QStringLiteral("--file"), file});
    }
}
BENCHMARK(SendFile50000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int status = kavro::bench::RunBenchmarks(argc, argv);
    kavro::client::test::DropServerDatabases();
    return status;
}
