// The client library on a large event: connecting and initialising 20,000
// runners, 5,000 relay teams and 50,000 stored change records, one relay
// registration commit, and the time from a commit on one client to its
// arrival at a second one. Each runs on an event file (argument 0) and on a
// server event (argument 1); the server half needs a server, named by
// KAVRO_TEST_PG (for example KAVRO_TEST_PG=$(scripts/pg-cluster start)), and
// is skipped without one. Its databases are dropped at the end.

#include "BenchMain.h"
#include "ChangesData.h"
#include "ClientSystemImpl.h"
#include "EventStore.h"
#include "ExtraDataSystem.h"
#include "ServerTestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace kavro;
using namespace kavro::client;

constexpr int kTeams = 5000;         // half of them with 4 legs, half with 3
constexpr int kSprintRunners = 2500; // 17,500 leg runners + 2,500 = 20,000 runners
constexpr int kRecords = 50000;
constexpr int kEntries = 500;

QByteArray EntryFile() {
    QByteArray file = "EntryNo\tName\tClub\tAge\tSex\tCardNo\r\n";
    for (int entry = 1; entry <= kEntries; ++entry)
        file += QStringLiteral("%1\t走者 %1\tClub %2\t%3\tM\t%4\r\n")
                    .arg(entry)
                    .arg(entry % 40)
                    .arg(entry % 6 + 1)
                    .arg(2000000 + entry)
                    .toUtf8();
    return file;
}

// Builds the large event once; gives its path.
QString BuildEvent(const QString& path) {
    QString error;
    auto store =
        CreateEventStore(path, QStringLiteral("Benchmark Relay"), QStringLiteral("BENCH"), &error);
    if (!store)
        qFatal("%s", qPrintable(error));
    QList<TeamRow> teams;
    QList<RunnerRow> runners;
    for (int team = 1; team <= kTeams; ++team) {
        const int legs = team % 2 == 0 ? 3 : 4;
        teams.append(TeamRow{team, QStringLiteral("Team %1").arg(team), legs, {}, {}});
        for (int leg = 1; leg <= legs; ++leg) {
            RunnerRow runner;
            runner.number = team * 10 + leg;
            runner.teamNumber = team;
            runner.leg = leg;
            runners.append(runner);
        }
    }
    for (int number = 100001; number < 100001 + kSprintRunners; ++number) {
        RunnerRow runner;
        runner.number = number;
        runners.append(runner);
    }
    QList<StoreChange> records;
    for (int record = 1; record <= kRecords; ++record) {
        const int team = record % kTeams + 1;
        records.append(change::ExtraCommand{
            QStringLiteral("ENTRY"), QStringLiteral("ENTRY_RELAY"),
            QStringLiteral("RELAY_TEAM_%1/zq2wd/ENTRY_%2/zq2wd/ENTRY_%3/zq2wd/ENTRY_%4")
                .arg(team)
                .arg(record % kEntries + 1)
                .arg((record + 1) % kEntries + 1)
                .arg((record + 2) % kEntries + 1)});
    }
    const bool ok =
        store->Import(teams, runners, &error) &&
        store->Commit({change::FlagFields{'A', {QStringLiteral("FRESHMEN_TEAM")}},
                       change::FlagFields{'B', {QStringLiteral("OVER_AGE_TEAM")}}},
                      QStringLiteral("bench"), QDateTime::currentDateTimeUtc(), &error) &&
        store->Commit(records, QStringLiteral("bench"), QDateTime::currentDateTimeUtc(), &error) &&
        store->AttachFile(QStringLiteral("ENTRY"), QStringLiteral("Entry.dat"), EntryFile(),
                          &error);
    if (!ok)
        qFatal("%s", qPrintable(error));
    return path;
}

QTemporaryDir& Folder() {
    static QTemporaryDir folder;
    return folder;
}

enum Backend { kFile = 0, kServer = 1 };

// The large event for one benchmark: a copy of the event file built on first
// use, or a new server database built for it. "" and the reason when there
// is no server.
QString LargeEvent(Backend backend, const QString& name, QString* error) {
    if (backend == kServer) {
        const QString url = test::NewServerDatabase(error);
        return url.isEmpty() ? QString() : BuildEvent(url);
    }
    static const QString original = BuildEvent(Folder().filePath(QStringLiteral("large.kavro")));
    const QString copy = Folder().filePath(name);
    QFile::remove(copy);
    QFile::copy(original, copy);
    return copy;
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
    state.counters["runners"] = 20000;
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
        const int legs = team % 2 == 0 ? 3 : 4;
        QString data = QStringLiteral("RELAY_TEAM_%1").arg(team);
        for (int leg = 1; leg <= legs; ++leg) {
            const QString runner = QStringLiteral("RUNNER_%1").arg(team * 10 + leg);
            changes->ChangeRunnerPersonal(runner, QStringLiteral("佐藤 翔太"),
                                          QStringLiteral("Shota SATO"), QStringLiteral("東京大学"),
                                          QStringLiteral("Univ. of Tokyo"), QStringLiteral("JPN"),
                                          QString(), 1, 1);
            changes->ChangeRunnerCard(runner, 2000000 + team * 10 + leg, QString());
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int status = kavro::bench::RunBenchmarks(argc, argv);
    test::DropServerDatabases();
    return status;
}
