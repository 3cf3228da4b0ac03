// The client library on the large relay event (LargeEvent.h):
// connecting and initialising 20,000 runners, 5,000 relay teams, a
// 100,000-line entry list and 50,000 stored change records, one relay
// registration commit, and the time from a commit on one client to its
// arrival at a second one; building a Score-O result list of 5,000 and
// 50,000 runners in memory; and keeping the result list of a Score-O event
// of 5,000 and 50,000 runners current (LiveResultList, as results --watch
// and the station's result window do) after one new readout and after a
// commit that touches no result, in CPU time of the reading thread, beside
// reading and making the whole list again. Each runs on an event file (argument 0) and on a
// server event (argument 1); the server half needs a server, named by
// KAVRO_TEST_PG with its password in PGPASSFILE (for example
// KAVRO_TEST_PG=$(scripts/pg-cluster start) PGPASSFILE=$(scripts/pg-cluster passfile)),
// and is skipped without one. Its databases are dropped at the end.

#include "BenchMain.h"
#include "ChangesData.h"
#include "ExtraDataSystem.h"
#include "LargeEvent.h"
#include "ScoreEvent.h"
#include "ServerTestDatabase.h"
#include "impl/ClientSystemImpl.h"
#include "results/LiveResultList.h"
#include "results/ResultListBuilder.h"
#include "store/CardStore.h"
#include "store/EventStore.h"
#include "store/SqlEventStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace kavro;
using namespace kavro::client;

using kavro::bench::LargeEventShape;
using kavro::bench::ThreadSeconds;
constexpr int kTeams = LargeEventShape::kTeams;
constexpr int kRecords = LargeEventShape::kRecords;
constexpr int kEntries = LargeEventShape::kEntries;

QTemporaryDir& Folder() {
    static QTemporaryDir folder;
    return folder;
}

enum Backend { kFile = 0, kServer = 1 };

// The large event for one benchmark: a copy of the event file, or a new
// server database built for it. "" and the reason when there is no server.
QString LargeEvent(Backend backend, const QString& name, QString* error) {
    if (backend == kServer) {
        const QString url = test::NewServerDatabase(error);
        if (!url.isEmpty())
            kavro::bench::BuildLargeEventAt(url);
        return url;
    }
    return kavro::bench::CopyOfEvent(kavro::bench::LargeEventPath(), Folder().path(), name);
}

void SetBackendLabel(benchmark::State& state) {
    state.SetLabel(state.range(0) == kServer ? "server" : "file");
}

// Connects, waiting for the end of the initial batch; counts the records.
bool ConnectAndWait(ClientSystemImpl& client, const QString& path, int* records) {
    QEventLoop loop;
    bool connected = false;
    *records = 0;
    QObject::connect(client.EventSystem()->ChangesData(), &ChangesData::GotExtraChangesData, &loop,
                     [records] { ++*records; });
    QObject::connect(client.EventSystem(), &EventSystem::FinishRefreshEvent, &loop, [&] {
        connected = true;
        loop.quit();
    });
    QObject::connect(&client, &ClientSystem::ConnectFailed, &loop, &QEventLoop::quit);
    client.Init(nullptr, QStringLiteral("RelayEntry"), true);
    client.ExtraDataSystem()->EventDefinition()->ExtraDataFiles()->Register(
        QStringLiteral("ENTRY"), QStringLiteral("Entry.dat"), true, 1, 0);
    client.Connect(path, 0);
    loop.exec();
    return connected;
}

void BM_ConnectAndInitialise(benchmark::State& state) {
    SetBackendLabel(state);
    QString error;
    const QString path =
        LargeEvent(Backend(state.range(0)), QStringLiteral("connect.kavro"), &error);
    if (path.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state) {
        ClientSystemImpl client;
        int records = 0;
        if (!ConnectAndWait(client, path, &records) || records != kRecords) {
            state.SkipWithError(qPrintable(QStringLiteral("connect failed or %1 records: %2")
                                               .arg(records)
                                               .arg(client.LastMessage())));
            break;
        }
        state.PauseTiming();
        client.Disconnect(); // closing is not part of the figure
        state.ResumeTiming();
    }
    state.counters["runners"] = LargeEventShape::kRunners;
    state.counters["teams"] = kTeams;
    state.counters["records"] = kRecords;
}
BENCHMARK(BM_ConnectAndInitialise)
    ->Arg(kFile)
    ->Arg(kServer)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// One registration as the relay desk sends it: personal data and card of the
// four leg runners, the team flags, the entry command, one commit. The
// commit includes reading the change back into the client's objects.
void BM_RelayRegistrationCommit(benchmark::State& state) {
    SetBackendLabel(state);
    QString error;
    const QString path =
        LargeEvent(Backend(state.range(0)), QStringLiteral("commit.kavro"), &error);
    ClientSystemImpl client;
    int records = 0;
    if (path.isEmpty() || !ConnectAndWait(client, path, &records)) {
        state.SkipWithError(qPrintable(path.isEmpty() ? error : client.LastMessage()));
        return;
    }
    ChangesData* changes = client.EventSystem()->ChangesData();
    int team = 1;
    for (auto _ : state) {
        team = team % kTeams + 1;
        const int legs = LargeEventShape::LegsOf(team);
        QString data = QStringLiteral("RELAY_TEAM_%1").arg(team);
        for (int leg = 1; leg <= legs; ++leg) {
            const int number = LargeEventShape::LegRunner(team, leg);
            const QString runner = QStringLiteral("RUNNER_%1").arg(number);
            changes->ChangeRunnerPersonal(runner, QStringLiteral("佐藤 翔太"),
                                          QStringLiteral("Shota SATO"), QStringLiteral("東京大学"),
                                          QStringLiteral("Univ. of Tokyo"), QStringLiteral("JPN"),
                                          QString(), 1, 1);
            changes->ChangeRunnerCard(runner, 2000000 + number, QString());
            data += QStringLiteral("/zq2wd/ENTRY_%1").arg(leg + team % 400);
        }
        changes->ChangeTeamFlags(QStringLiteral("RELAY_TEAM_%1").arg(team),
                                 {QStringLiteral("OVER_AGE_TEAM")}, {false},
                                 {QStringLiteral("FRESHMEN_TEAM")}, {true});
        changes->AddExtraCommand(QStringLiteral("ENTRY"), QStringLiteral("ENTRY_RELAY"), data);
        if (!changes->CommitChanges()) {
            state.SkipWithError(qPrintable(client.LastMessage()));
            break;
        }
        state.PauseTiming();
        QCoreApplication::processEvents(); // deliver the echo
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RelayRegistrationCommit)
    ->Arg(kFile)
    ->Arg(kServer)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// Waits until the client receives a change record that is not part of its
// initial batch; false after the timeout.
bool WaitForRecord(ClientSystemImpl& client, int timeoutMs) {
    QEventLoop loop;
    bool arrived = false;
    QObject::connect(client.EventSystem()->ChangesData(), &ChangesData::GotExtraChangesData, &loop,
                     [&](const QString&, const QString&, bool isInitData) {
                         if (!isInitData) {
                             arrived = true;
                             loop.quit();
                         }
                     });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return arrived;
}

// One entry command committed on one client until it arrives at a second
// client on the same event. The time is from the start of the commit to the
// arrival; the median is reported as well as the mean.
void BM_CommitToArrival(benchmark::State& state) {
    SetBackendLabel(state);
    QString error;
    const QString path =
        LargeEvent(Backend(state.range(0)), QStringLiteral("arrival.kavro"), &error);
    ClientSystemImpl sender;
    ClientSystemImpl receiver;
    int records = 0;
    if (path.isEmpty() || !ConnectAndWait(sender, path, &records) ||
        !ConnectAndWait(receiver, path, &records)) {
        state.SkipWithError(qPrintable(path.isEmpty() ? error : QStringLiteral("connect failed")));
        return;
    }
    std::vector<double> samples;
    int entry = 0;
    for (auto _ : state) {
        entry = entry % kEntries + 1;
        sender.EventSystem()->ChangesData()->AddExtraCommand(QStringLiteral("ENTRY"),
                                                             QStringLiteral("ENTRY_CANCEL"),
                                                             QStringLiteral("ENTRY_%1").arg(entry));
        QElapsedTimer clock;
        clock.start();
        if (!sender.EventSystem()->ChangesData()->CommitChanges()) {
            state.SkipWithError(qPrintable(sender.LastMessage()));
            break;
        }
        if (!WaitForRecord(receiver, 5000)) {
            state.SkipWithError("the change did not arrive within 5 s");
            break;
        }
        samples.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        state.SetIterationTime(samples.back());
    }
    if (!samples.empty()) {
        std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
        state.counters["median_ms"] = samples[samples.size() / 2] * 1000.0;
    }
}
BENCHMARK(BM_CommitToArrival)
    ->Arg(kFile)
    ->Arg(kServer)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

// A Score-O result list of N runners with one stored result each (points
// and times spread so that many share a place), built in memory: the
// ranking is n log n, so 50,000 runners take about 11 times 5,000.
ResultSource ScoreSource(int runners) {
    ResultSource source;
    source.eventName = QStringLiteral("Bench Score-O");
    source.scoreSide.course.points = {{31, 10.0f}, {32, 20.0f}};
    const double start = 46000.0 + 10.0 / 24.0;
    for (int n = 1; n <= runners; ++n) {
        RunnerRow runner;
        runner.number = n;
        runner.name1 = QStringLiteral("Runner %1").arg(n);
        runner.cardNumber = 100000 + n;
        source.runners.append(runner);
        StoredReadout readout;
        readout.id = n;
        readout.values.cardNumber = runner.cardNumber;
        readout.values.startTime = start;
        readout.values.finishTime = start + (1800 + n % 1800) / 86400.0;
        source.readouts.append(readout);
        ScoreResultRow result;
        result.readout = n;
        result.cardNumber = runner.cardNumber;
        result.runner = n;
        result.finishTime = readout.values.finishTime;
        result.rawPoint = static_cast<float>(n % 97);
        result.adjustPoint = 0.0f;
        result.resultText = QString::number(n % 97);
        source.scoreResults.append(result);
    }
    return source;
}

// Each list is made from fresh memory, as a command that makes it once does
// (the memory of the list before is given back to the system first).
void BM_ScoreResultList(benchmark::State& state) {
    const ResultSource source = ScoreSource(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        {
            const ResultList list = BuildResultList(source, QDateTime::currentDateTime());
            benchmark::DoNotOptimize(list.parts.size());
            state.PauseTiming();
        }
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.counters["runners"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ScoreResultList)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// A reader of a copy of the Score-O event of N runners, read-only as
// results --watch opens it, with its list kept current.
struct LiveScoreEvent {
    explicit LiveScoreEvent(int runners, const QString& name) {
        path =
            kavro::bench::CopyOfEvent(kavro::bench::ScoreEventPath(runners), Folder().path(), name);
        QString error;
        auto location = EventLocation::Parse(path, &error);
        location->access = EventLocation::Access::ReadOnly;
        events = SqlEventStore::Open(*location, &error);
        cards = std::make_unique<CardStore>(events->SharedConnection());
        bool unused = false;
        if (!events->OthersCommitted(&unused, &error) || !live.Read(*events, *cards, &error))
            qFatal("%s", qPrintable(error));
    }
    // A watch's turn after a commit: the commit noticed, the list brought
    // up to date; the CPU time it took.
    double Update(bool* changed) {
        QString error;
        bool committed = false;
        const double start = ThreadSeconds();
        const bool ok =
            events->OthersCommitted(&committed, &error) && live.Read(*events, *cards, &error);
        const double spent = ThreadSeconds() - start;
        if (!ok || !committed)
            qFatal("the commit was not read: %s", qPrintable(error));
        *changed = live.Changed();
        return spent;
    }
    QString path;
    std::unique_ptr<SqlEventStore> events;
    std::unique_ptr<CardStore> cards;
    LiveResultList live;
};

// Reading the whole event and making its list, as before: the CPU time.
double WholeListSeconds(LiveScoreEvent& event) {
    QString error;
    ResultSource source;
    const double start = ThreadSeconds();
    if (!ReadResultSource(*event.events, *event.cards, &source, &error))
        qFatal("%s", qPrintable(error));
    const ResultList list = BuildResultList(source, QDateTime::currentDateTime());
    benchmark::DoNotOptimize(list.parts.size());
    return ThreadSeconds() - start;
}

void SetLiveCounters(benchmark::State& state, double live, double whole, int changed) {
    const double n = static_cast<double>(state.iterations());
    state.counters["update_ms"] = live / n * 1000.0;
    state.counters["whole_ms"] = whole / n * 1000.0;
    state.counters["changed"] = changed;
    state.counters["runners"] = static_cast<double>(state.range(0));
}

// Each iteration commits (outside the figure), then the watch takes its
// turn; `commit` gives false and the reason when it cannot.
template <typename Commit>
void LiveUpdates(benchmark::State& state, LiveScoreEvent& event, Commit commit) {
    double live = 0, whole = 0;
    int changed = 0;
    for (auto _ : state) {
        QString error;
        if (!commit(changed, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        bool listChanged = false;
        const double spent = event.Update(&listChanged);
        live += spent;
        changed += listChanged ? 1 : 0;
        whole += WholeListSeconds(event);
        state.SetIterationTime(spent);
    }
    SetLiveCounters(state, live, whole, changed);
}

// One new readout (with its result, as the station registers it) of a
// runner after another, from a runner of the middle of the list on.
void BM_LiveResultListReadout(benchmark::State& state) {
    const int runners = static_cast<int>(state.range(0));
    LiveScoreEvent event(runners, QStringLiteral("live-readout.kavro"));
    int runner = runners / 2;
    LiveUpdates(state, event, [&](int changed, QString* error) {
        runner = runner % runners + 1;
        return kavro::bench::RegisterScoreReadout(event.path, runner, 1 + changed, error);
    });
}
BENCHMARK(BM_LiveResultListReadout)
    ->Arg(5000)
    ->Arg(50000)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// A commit that touches no result: an operation log line.
void BM_LiveResultListUnrelated(benchmark::State& state) {
    LiveScoreEvent event(static_cast<int>(state.range(0)), QStringLiteral("live-unrelated.kavro"));
    QString error;
    auto location = EventLocation::Parse(event.path, &error);
    auto writer = SqlEventStore::Open(*location, &error);
    LiveUpdates(state, event, [&writer](int, QString* commitError) {
        LogRow line;
        line.kind = 1;
        line.text = QStringLiteral("a log line");
        line.time = QDateTime::currentDateTimeUtc();
        return writer->AppendLog({line}, commitError);
    });
}
BENCHMARK(BM_LiveResultListUnrelated)
    ->Arg(5000)
    ->Arg(50000)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int status = kavro::bench::RunBenchmarks(argc, argv);
    test::DropServerDatabases();
    return status;
}
