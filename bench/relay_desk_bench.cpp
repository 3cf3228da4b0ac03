// The relay order desk's windows.
//
//   UseListRefill/0         a use-list window refilling 20,000 unused entries
//   UseListRefill/1         the same with 20,000 entries used by sprint runners
//                           (assignment text from the runner list)
//   WindowShown             the relay order window created, shown, painted
//                           once and initialised against the demo event
//   WindowConnected         the same until the demo event is connected and
//                           the three use counts are shown
//
// Targets: a refill under 100 ms, the window shown under 0.5 s.

#include "CommonSettings.h"
#include "FakeClient.h"
#include "TextResources.h"
#include "clsEntryData.h"
#include "clsEntrySystem.h"
#include "frmEntryUseList.h"
#include "frmICRelayOrder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace kavro;

namespace {

constexpr int kEntries = 20000;

// A desk's entry data on a fake client: 20,000 entries, each used by a sprint
// runner of its own when `used` is set.
struct EntryData {
    explicit EntryData(bool used) {
        system.Init(&client, nullptr);
        clsEntryData& store = *system.EntryDataObject();
        store.SetShowDataErrorWindow(false);
        QStringList lines{QStringLiteral("No\tName\tClub\tAge")};
        for (int n = 1; n <= kEntries; ++n)
            lines.append(QString::number(n) + QStringLiteral("\tYamada Taro ") +
                         QString::number(n) + QStringLiteral("\tKyoto University OC\t") +
                         QString::number(n % 6 + 1));
        store.ReloadEntryList(lines);
        if (!used)
            return;
        for (int n = 1; n <= kEntries; ++n) {
            const auto runner = client.AddRunner(10000 + n, QStringLiteral("Runner %1").arg(n));
            store.AddRelatedRunner(store.EntryItem(QStringLiteral("ENTRY_%1").arg(n)),
                                   runner->ObjectId());
        }
    }
    test::FakeClientLibrary library;
    test::FakeClientSystem client;
    clsEntrySystem system;
};

void UseListRefill(benchmark::State& state) {
    const int listType = static_cast<int>(state.range(0));
    EntryData data(listType == frmEntryUseList::kOneUseList);
    frmEntryUseList list;
    list.DataSet(&data.client, &data.system, listType, QStringLiteral("Entries"));
    list.show();
    QApplication::processEvents();
    for (auto _ : state) {
        list.mEntryData_Refreshed();
        // Lay out and paint the refilled grid.
        list.repaint();
    }
    if (list.Model()->Rows().size() != kEntries)
        state.SkipWithError("the list does not hold every entry");
    state.SetItemsProcessed(state.iterations() * kEntries);
}

// The demo event of the event tool, created once.
const QString& DemoEvent() {
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString event = folder.path() + QStringLiteral("/relay.kavro");
        QProcess tool;
        tool.start(QStringLiteral(KAVRO_EVENT_TOOL), {QStringLiteral("demo"), event});
        tool.waitForFinished(60000);
        return tool.exitCode() == 0 ? event : QString();
    }();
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
    if (DemoEvent().isEmpty()) {
        state.SkipWithError("the demo event could not be made");
        return;
    }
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

BENCHMARK(UseListRefill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowShown)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(WindowConnected)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The shipped settings and texts beside the benchmark.
    LoadCommonSettings();
    LoadTextResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
