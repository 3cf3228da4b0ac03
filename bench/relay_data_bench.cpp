// The relay desk's entry store: loading an entry list and replaying entry
// records, each beside a plain baseline measured in the same run.
//
//   LoadEntryList/100000     the desk's loader on 100,000 lines of 20 columns
//   PlainSplit/100000        the same lines split at tabs into rows
//   ReplayRecords/N/P        the desk applying N entry records, N = 10,000 and 100,000,
//                            right after the load (P = 0) or after P = 30,000 earlier ones
//   PlainHashReplay/N        the same records into a QHash of runner -> entry

#include "FakeClient.h"
#include "clsEntryData.h"
#include "clsEntrySystem.h"

#include <QHash>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace kavro;

namespace {

constexpr int kEntryLines = 100000;
constexpr int kTeams = 3000; // four legs each
constexpr int kSprintRunners = 20000;
constexpr int kSprintBase = 100000; // sprint runner numbers follow the leg runners'

// 13 columns the field table knows and 7 option columns.
QStringList EntryList(int lineCount) {
    QStringList lines{QStringLiteral("No\tName\tName2\tClub\tClub2\tCountry\tCountry2\tSex\tAge\t"
                                     "Card\tCardMemo\tPhone\tMemo\tClass\tTeam\tT-shirt\tLunch\t"
                                     "Bus\tHotel\tFee")};
    lines.reserve(lineCount + 1);
    for (int n = 1; n <= lineCount; ++n) {
        const QString number = QString::number(n);
        lines.append(
            number + QStringLiteral("\tYamada Taro ") + number +
            QStringLiteral("\tTaro YAMADA\tKyoto University OC\tKyoto Univ.\tJapan\tJPN\t") +
            (n % 2 ? QStringLiteral("M") : QStringLiteral("F")) + QLatin1Char('\t') +
            QString::number(n % 6 + 1) + QLatin1Char('\t') + QString::number(2000000 + n) +
            QStringLiteral("\trented\t090-1234-") + QString::number(n % 10000) +
            QStringLiteral("\tarrives late\tMen\tNorth ") + QString::number(n % 300) +
            QStringLiteral("\tL\tYes\tNo\tHotel Kavro\t3000"));
    }
    return lines;
}

void LoadEntryList(benchmark::State& state) {
    const QStringList lines = EntryList(static_cast<int>(state.range(0)));
    clsEntryData store;
    for (auto _ : state) {
        store.ReloadEntryList(lines);
        benchmark::DoNotOptimize(store.EntryTable().Count());
    }
    if (store.EntryTable().Count() != state.range(0) || !store.DataErrorList().isEmpty())
        state.SkipWithError("the entry list did not load whole");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Reading the same lines into rows of trimmed fields, nothing else.
void PlainSplit(benchmark::State& state) {
    const QStringList lines = EntryList(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<QStringList> rows;
        rows.reserve(static_cast<std::size_t>(lines.size()));
        for (const QString& line : lines) {
            QStringList fields = line.split(QLatin1Char('\t'));
            for (QString& field : fields)
                field = field.trimmed();
            rows.push_back(std::move(fields));
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Change records as the client library delivers them: mostly sprint
// registrations, some relay orders, relation removals and cancels, over the
// first 30,000 entries so that entries keep moving between all three tables.
QStringList Records(int count, unsigned seed = 4711) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> kind(0, 9), entry(1, 30000),
        runner(kSprintBase + 1, kSprintBase + kSprintRunners), team(1, kTeams);
    auto entryId = [&] { return QStringLiteral("ENTRY_") + QString::number(entry(random)); };
    QStringList records;
    records.reserve(count);
    for (int i = 1; i <= count; ++i) {
        const QString head = QString::number(i) + QStringLiteral(",DESK1,2026-06-01T10:00:00Z,");
        const int k = kind(random);
        if (k < 6)
            records.append(head + QStringLiteral("ENTRY_INDIVIDUAL,RUNNER_") +
                           QString::number(runner(random)) + QLatin1Char(',') + entryId());
        else if (k < 8)
            records.append(head + QStringLiteral("ENTRY_RELAY,RELAY_TEAM_") +
                           QString::number(team(random)) + QLatin1Char(',') + entryId() +
                           QLatin1Char(',') + entryId() + QLatin1Char(',') + entryId() +
                           QLatin1Char(',') + entryId());
        else if (k < 9)
            records.append(head + QStringLiteral("ENTRY_REMOVE_RELATION,RUNNER_") +
                           QString::number(runner(random)) + QLatin1Char(',') + entryId());
        else
            records.append(head + QStringLiteral("ENTRY_CANCEL,") + entryId());
    }
    return records;
}

// A client with the sprint runners and relay teams the records name.
struct ReplayEvent {
    ReplayEvent() {
        for (int n = 1; n <= kSprintRunners; ++n)
            client.AddRunner(kSprintBase + n, QStringLiteral("Runner ") + QString::number(n));
        for (int n = 1; n <= kTeams; ++n) // leg runners 10 * n + leg
            client.AddTeam(n, QStringLiteral("Team ") + QString::number(n), 4);
        client.EntryLines() = EntryList(kEntryLines);
        root.Init(&client, nullptr);
        root.EntryDataObject()->SetShowDataErrorWindow(false);
    }
    test::FakeClientSystem client;
    clsEntrySystem root;
};

// range(0) records, timed, after range(1) records that are applied untimed
// first: with a prelude of 30,000 records nearly every runner already uses an
// entry, so every timed record does the full work of moving a runner.
void ReplayRecords(benchmark::State& state) {
    static ReplayEvent event;
    clsEntryData& store = *event.root.EntryDataObject();
    const QStringList records = Records(static_cast<int>(state.range(0)));
    const QStringList prelude = Records(static_cast<int>(state.range(1)), 815);
    const QString entryClass = QStringLiteral("ENTRY");
    for (auto _ : state) {
        state.PauseTiming();
        emit event.client.eventSystem.FinishInitData();
        for (const QString& record : prelude)
            store.mChangesData_GotExtraChangesData(entryClass, record, true);
        emit event.client.eventSystem.FinishRefreshEvent();
        state.ResumeTiming();
        for (const QString& record : records)
            store.mChangesData_GotExtraChangesData(entryClass, record, true);
        store.mDataSystem_FinishRefreshEvent();
        benchmark::DoNotOptimize(store.OverUseEntryTable().Count());
    }
    state.counters["runners"] = store.RunnerEntryTable().Count();
    state.counters["one"] = store.OneUseEntryTable().Count();
    state.counters["over"] = store.OverUseEntryTable().Count();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same records into a plain runner -> entry hash: split at commas, look
// the command up, set or drop the runner's entry.
void PlainHashReplay(benchmark::State& state) {
    const QStringList records = Records(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QHash<QString, QString> entryOfRunner;
        QHash<QString, int> uses;
        for (const QString& record : records) {
            const QStringList fields = record.split(QLatin1Char(','));
            const QString& command = fields.at(3);
            if (command == QLatin1String("ENTRY_INDIVIDUAL")) {
                QString& current = entryOfRunner[fields.at(4)];
                if (!current.isEmpty())
                    --uses[current];
                current = fields.at(5);
                ++uses[current];
            } else if (command == QLatin1String("ENTRY_RELAY")) {
                for (int leg = 1; leg + 4 < fields.size(); ++leg) {
                    QString& current =
                        entryOfRunner[fields.at(4) + QLatin1Char('_') + QString::number(leg)];
                    if (!current.isEmpty())
                        --uses[current];
                    current = fields.at(4 + leg);
                    ++uses[current];
                }
            } else if (command == QLatin1String("ENTRY_REMOVE_RELATION")) {
                if (entryOfRunner.value(fields.at(4)) == fields.at(5)) {
                    entryOfRunner.remove(fields.at(4));
                    --uses[fields.at(5)];
                }
            } else if (command == QLatin1String("ENTRY_CANCEL")) {
                uses[fields.at(4)] = 1;
            }
        }
        benchmark::DoNotOptimize(uses.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

// Every figure is taken after a warm-up, so the loader and the baselines
// alike reuse memory that earlier runs gave back.
BENCHMARK(LoadEntryList)->Arg(kEntryLines)->MinWarmUpTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSplit)->Arg(kEntryLines)->MinWarmUpTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(ReplayRecords)
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({10000, 30000})
    ->Args({100000, 30000})
    ->MinWarmUpTime(1.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PlainHashReplay)
    ->Arg(10000)
    ->Arg(100000)
    ->MinWarmUpTime(1.0)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
