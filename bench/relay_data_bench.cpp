// The relay desk's entry store on large data, each figure beside a plain
// baseline measured in the same iterations, so that the ratio does not
// depend on the machine or on what else it runs. Times are the CPU time of
// the benchmark's thread (other work on the machine does not count).
//
//   LoadEntryList/N     the entry list file of N lines (20 columns) decoded
//                       and loaded into the store, against decoding the same
//                       file into lines (kept, as the store keeps them) and
//                       splitting every line into trimmed fields (ratio:
//                       within 2, and the same time per line at every N).
//                       The previous load is let go outside both figures,
//                       and freed memory goes back to the system before
//                       each, so that every size meets fresh memory, as a
//                       desk's first load does.
//   ReplayRecords/N     N entry records applied by the store right after a
//                       load of 100,000 entries, against the same records
//                       into a plain runner -> entry hash with a count of
//                       uses for each of the 100,000 loaded entries (ratio:
//                       within 2)
//
// Counters: desk_ns and plain_ns per line or record, and ratio.

#include "BenchMain.h"
#include "FakeClient.h"
#include "LargeEvent.h"
#include "clsEntryData.h"
#include "clsEntrySystem.h"
#include "text/TextDecoding.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <vector>

using namespace kavro;
using kavro::bench::LargeEventShape;
using kavro::bench::ThreadSeconds;

namespace {

double SecondsSince(double start) {
    return ThreadSeconds() - start;
}

// The figures of one benchmark: subject and baseline per item, and their ratio.
void ReportRatio(benchmark::State& state, double desk, double plain, double items) {
    state.counters["desk_ns"] = desk / items * 1e9;
    state.counters["plain_ns"] = plain / items * 1e9;
    state.counters["ratio"] = plain > 0 ? desk / plain : 0;
}

// Decoding the file into lines, kept, and splitting every line into
// trimmed fields; gives the number of characters in the fields.
qsizetype PlainReadAndSplit(const QByteArray& file, QStringList* lines) {
    QString error;
    client::DecodeFileLines(file, lines, &error);
    qsizetype characters = 0;
    for (const QString& line : *lines) {
        for (const QStringView field : QStringView(line).split(QLatin1Char('\t')))
            characters += field.trimmed().size();
    }
    return characters;
}

void LoadEntryList(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const QByteArray file = kavro::bench::EntryFile(count);
    clsEntryData store;
    store.SetShowDataErrorWindow(false);
    double desk = 0, plain = 0;
    bool whole = true;
    for (auto _ : state) {
        {
            QStringList lines;
            malloc_trim(0);
            const double start = ThreadSeconds();
            benchmark::DoNotOptimize(PlainReadAndSplit(file, &lines));
            plain += SecondsSince(start); // the lines are let go outside the figure
        }
        store.ReloadEntryList({}); // so is the previous load
        malloc_trim(0);
        const double start = ThreadSeconds();
        QStringList lines;
        QString error;
        client::DecodeFileLines(file, &lines, &error);
        store.ReloadEntryList(lines);
        benchmark::DoNotOptimize(store.EntryTable().Count());
        desk += SecondsSince(start);
        whole = whole && store.EntryTable().Count() == count && store.DataErrorList().isEmpty();
    }
    if (!whole)
        state.SkipWithError("the entry list did not load whole");
    ReportRatio(state, desk, plain, double(count) * double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * count);
}

// A client with the event's teams and sprint runners, and the entry list.
struct ReplayEvent {
    ReplayEvent() {
        for (int n = 1; n <= LargeEventShape::kSprintRunners; ++n)
            client.AddRunner(LargeEventShape::SprintRunner(n),
                             QStringLiteral("Runner ") + QString::number(n));
        for (int n = 1; n <= LargeEventShape::kTeams; ++n)
            client.AddTeam(n, QStringLiteral("Team ") + QString::number(n),
                           LargeEventShape::LegsOf(n));
        QString error;
        client::DecodeFileLines(kavro::bench::EntryFile(), &client.EntryLines(), &error);
        root.Init(&client, nullptr);
        root.EntryDataObject()->SetShowDataErrorWindow(false);
    }
    test::FakeClientSystem client;
    clsEntrySystem root;
};

// The records into a plain runner -> entry hash: split at commas, look the
// command up, set or drop the runner's entry and count the entry's uses.
// Like the store it knows the loaded entries (the uses start at 0 for each,
// made outside the figure as the store's load is) and passes over an entry
// that is not one of them.
struct PlainHashReplay {
    explicit PlainHashReplay(int entries) {
        uses.reserve(entries);
        for (int n = 1; n <= entries; ++n)
            uses.insert(QStringLiteral("ENTRY_") + QString::number(n), 0);
    }
    QHash<QString, QString> entryOfRunner;
    QHash<QString, int> uses;

    void Apply(const QStringList& records, qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            const QStringList fields = records[i].split(QLatin1Char(','));
            const QString& command = fields.at(3);
            if (command == QLatin1String("ENTRY_INDIVIDUAL")) {
                Move(fields.at(4), fields.at(5));
            } else if (command == QLatin1String("ENTRY_RELAY")) {
                for (int leg = 1; leg + 4 < fields.size(); ++leg)
                    Move(fields.at(4) + QLatin1Char('_') + QString::number(leg),
                         fields.at(4 + leg));
            } else if (command == QLatin1String("ENTRY_REMOVE_RELATION")) {
                const auto use = uses.find(fields.at(5));
                if (use != uses.end() && entryOfRunner.value(fields.at(4)) == fields.at(5)) {
                    entryOfRunner.remove(fields.at(4));
                    --*use;
                }
            } else if (command == QLatin1String("ENTRY_CANCEL")) {
                if (const auto use = uses.find(fields.at(4)); use != uses.end())
                    *use = 1;
            }
        }
    }
    void Move(const QString& runner, const QString& entry) {
        const auto use = uses.find(entry);
        if (use == uses.end())
            return;
        QString& current = entryOfRunner[runner];
        if (!current.isEmpty())
            --uses[current];
        current = entry;
        ++*use;
    }
};

void ReplayRecords(benchmark::State& state) {
    static ReplayEvent event;
    clsEntryData& store = *event.root.EntryDataObject();
    const int count = static_cast<int>(state.range(0));
    const QStringList records = kavro::bench::RecordLines(count);
    const QString entryClass = QStringLiteral("ENTRY");
    double desk = 0, plain = 0;
    // The two replays take turns a part of the records at a time, so that
    // both meet the same load of the machine.
    constexpr qsizetype kPart = 50000;
    for (auto _ : state) {
        state.PauseTiming();
        emit event.client.eventSystem.FinishInitData();
        store.FinishPendingWork();
        PlainHashReplay baseline(LargeEventShape::kEntries);
        state.ResumeTiming();
        for (qsizetype from = 0; from < records.size(); from += kPart) {
            const qsizetype to = std::min(records.size(), from + kPart);
            double start = ThreadSeconds();
            baseline.Apply(records, from, to);
            plain += SecondsSince(start);
            start = ThreadSeconds();
            for (qsizetype i = from; i < to; ++i)
                store.mChangesData_GotExtraChangesData(entryClass, records[i], true);
            desk += SecondsSince(start);
        }
        const double start = ThreadSeconds();
        store.mDataSystem_FinishRefreshEvent();
        store.FinishPendingWork();
        desk += SecondsSince(start);
        benchmark::DoNotOptimize(baseline.uses.size());
        benchmark::DoNotOptimize(store.OverUseEntryTable().Count());
    }
    state.counters["runners"] = store.RunnerEntryTable().Count();
    state.counters["one"] = store.OneUseEntryTable().Count();
    state.counters["over"] = store.OverUseEntryTable().Count();
    ReportRatio(state, desk, plain, double(count) * double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

// Every figure is taken after a warm-up, so the store and the baselines
// alike reuse memory that earlier runs gave back, and over at least five
// iterations at every size.
BENCHMARK(LoadEntryList)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(300000)
    ->MinWarmUpTime(0.5)
    ->MinTime(5.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ReplayRecords)
    ->Arg(10000)
    ->Arg(100000)
    ->MinWarmUpTime(0.5)
    ->MinTime(5.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ReplayRecords)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return kavro::bench::RunBenchmarks(argc, argv);
}
