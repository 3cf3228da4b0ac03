// kavro-event on the large event (see LargeEvent.h): one send costs what the
// command costs, not what the event holds, on an event file and on a server
// (KAVRO_TEST_PG and PGPASSFILE, for example KAVRO_TEST_PG=$(scripts/pg-cluster start)
// PGPASSFILE=$(scripts/pg-cluster passfile)),
// and a file of 50,000 commands is stored in one transaction. Each figure is a whole run of the
// tool, process start included, as an official sees it.
//
// The memory and CPU figures take the tool's peak resident memory and its
// CPU time (all threads, user and system), which other work on the machine
// does not change: records and send --file on up to 500,000 records (flat:
// under 64 MiB and 128 MiB), entry-use on 500,000 records against a plain
// replay of the same records, and results on Score-O events of 5,000 and
// 50,000 runners.

#include "BenchMain.h"
#include "LargeEvent.h"
#include "ScoreEvent.h"
#include "ServerTestDatabase.h"
#include "text/TextDecoding.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <optional>
#include <utility>

namespace {

using namespace kavro;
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

void SetRunCounters(benchmark::State& state, const ToolRun& run) {
    state.counters["cpu_s"] = run.cpuSeconds;
    state.counters["peak_mib"] = run.peakMib;
    state.counters["wall_s"] = run.wallSeconds;
}

// The peak memory of records on the demo event, the large event (50,000
// records) and the huge one (500,000): the same at every size, under 64 MiB.
void RecordsMemory(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const QString event = size == 0   ? DemoEventPath()
                          : size == 1 ? LargeEventPath()
                                      : HugeEventPath();
    ToolRun run;
    for (auto _ : state)
        run = RunEventToolMeasured({QStringLiteral("records"), event});
    SetRunCounters(state, run);
    state.counters["records"] = size == 0   ? 0
                                : size == 1 ? LargeEventShape::kRecords
                                            : kHugeRecords;
}
BENCHMARK(RecordsMemory)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

// 450,000 commands from one file into a fresh copy of the large event, in
// one transaction: the peak memory, under 128 MiB.
void SendFileMemory450000(benchmark::State& state) {
    QTemporaryDir folder;
    const QString commands = HugeCommandFilePath();
    ToolRun run;
    for (auto _ : state) {
        const QString event =
            CopyOfEvent(LargeEventPath(), folder.path(), QStringLiteral("fill.kavro"));
        run = RunEventToolMeasured({QStringLiteral("send"), event, QStringLiteral("ENTRY"),
                                    QStringLiteral("--file"), commands});
    }
    SetRunCounters(state, run);
    state.counters["commands"] = kHugeAddedCommands;
}
BENCHMARK(SendFileMemory450000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A plain replay of an event's entry data, written apart from the desk: the
// entry list read from the event file, decoded and split into fields, then
// every ENTRY record read in stored order and applied to a runner -> entry
// hash with a count of uses per entry (a relay order's legs named by team
// and leg). Gives the number of runners with an entry.
qsizetype PlainEventReplay(const QString& path) {
    const QString name = QUuid::createUuid().toString();
    qsizetype runners = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            return -1;
        QSqlQuery file(db);
        file.exec(QStringLiteral("SELECT content FROM extra_files WHERE class = 'ENTRY'"));
        QStringList lines;
        QString error;
        if (file.next())
            client::DecodeFileLines(file.value(0).toByteArray(), &lines, &error);
        file.finish();
        QHash<QString, int> entries;
        for (const QString& line : lines) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            entries.insert(QStringLiteral("ENTRY_") + fields[0].trimmed(), 0);
        }
        QHash<QString, QString> entryOfRunner;
        const auto move = [&](const QString& runner, const QString& entry) {
            QString& current = entryOfRunner[runner];
            if (!current.isEmpty())
                --entries[current];
            current = entry;
            ++entries[entry];
        };
        QSqlQuery records(db);
        records.setForwardOnly(true);
        records.exec(QStringLiteral(
            "SELECT command, data FROM extra_records WHERE class = 'ENTRY' ORDER BY seq"));
        const QString separator = QStringLiteral("/zq2wd/");
        while (records.next()) {
            const QString command = records.value(0).toString();
            const QStringList words = records.value(1).toString().split(separator);
            if (command == QLatin1String("ENTRY_RELAY")) {
                for (qsizetype leg = 1; leg < words.size(); ++leg)
                    move(words[0] + QLatin1Char('_') + QString::number(leg), words[leg]);
            } else if (command == QLatin1String("ENTRY_INDIVIDUAL")) {
                move(words[0], words.value(1));
            } else if (command == QLatin1String("ENTRY_REMOVE_RELATION")) {
                if (entryOfRunner.value(words[0]) == words.value(1)) {
                    entryOfRunner.remove(words[0]);
                    --entries[words.value(1)];
                }
            } else if (command == QLatin1String("ENTRY_CANCEL")) {
                entries[words[0]] = 1;
            }
        }
        runners = entryOfRunner.size();
    }
    QSqlDatabase::removeDatabase(name);
    return runners;
}

// entry-use on the huge event (500,000 records; its over-use table only, so
// that little is printed) against the plain replay of the same event.
void EntryUse500000(benchmark::State& state) {
    const QString event = HugeEventPath();
    ToolRun run;
    double plain = 0;
    for (auto _ : state) {
        run = RunEventToolMeasured({QStringLiteral("entry-use"), event, QStringLiteral("--table"),
                                    QStringLiteral("over")});
        const double start = ThreadSeconds();
        benchmark::DoNotOptimize(PlainEventReplay(event));
        plain += ThreadSeconds() - start;
    }
    SetRunCounters(state, run);
    state.counters["plain_cpu_s"] = plain / static_cast<double>(state.iterations());
    state.counters["ratio"] = run.cpuSeconds / state.counters["plain_cpu_s"];
    state.counters["records"] = kHugeRecords;
}
BENCHMARK(EntryUse500000)->Iterations(1)->Unit(benchmark::kMillisecond);

// results on Score-O events of 5,000 and 50,000 runners, one readout each:
// the CPU time of the whole run; 50,000 at most 15 times 5,000 and under 1.5 s.
void ScoreResults(benchmark::State& state) {
    const QString event = ScoreEventPath(static_cast<int>(state.range(0)));
    double cpu = 0;
    ToolRun run;
    for (auto _ : state) {
        run = RunEventToolMeasured({QStringLiteral("results"), event});
        cpu += run.cpuSeconds;
    }
    SetRunCounters(state, run);
    state.counters["cpu_s"] = cpu / static_cast<double>(state.iterations());
    state.counters["runners"] = static_cast<double>(state.range(0));
}
BENCHMARK(ScoreResults)->Arg(5000)->Arg(50000)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int status = kavro::bench::RunBenchmarks(argc, argv);
    kavro::client::test::DropServerDatabases();
    return status;
}
