// The relay order window while the entry store loads a large entry list and
// replays the stored records a slice at a time.

#include "DeskWindowSupport.h"
#include "clsEntryData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::test;

namespace {

constexpr int kLines = 3000;
constexpr int kRecords = 400;

// Counts the events posted to it, and whether the store was still at work
// when each came.
class EventProbe : public QObject {
public:
    explicit EventProbe(const clsEntryData* store) : store_(store) {}
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        ++handled;
        if (store_->IsBusy())
            ++handledWhileBusy;
        return true;
    }
    int handled = 0;
    int handledWhileBusy = 0;

private:
    const clsEntryData* store_;
};

class SlowLoad : public RelayOrderWindowFixture {
protected:
    void SetUp() override {
        RelayOrderWindowFixture::SetUp();
        Connect();
        ASSERT_TRUE(Window().InputsEnabled());
    }
    // A reload of kLines entries with kRecords records waiting behind it,
    // done in slices of 7 lines and 3 records, one slice a turn of the loop.
    void StartSlowReload() {
        QStringList lines{EntryListHeadings()};
        for (int n = 1; n <= kLines; ++n)
            lines.append(
                EntryListLine({n, QStringLiteral("Runner %1").arg(n), "Club", 1, 1, 0, "", ""}));
        Client().EntryLines() = lines;
        Store().SetSliceSizes(7, 3);
        emit Client().eventSystem.FinishInitData();
        for (int r = 0; r < kRecords; ++r)
            Changes().SendEntryRecord("ENTRY_INDIVIDUAL", {r % 2 ? "RUNNER_1001" : "RUNNER_1002",
                                                           QStringLiteral("ENTRY_%1").arg(r + 1)});
        emit Client().eventSystem.FinishRefreshEvent();
    }
    // Turns the event loop, one pass at a time, until the condition holds
    // (generous time limit).
    static bool WaitFor(const std::function<bool()>& condition) {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > 60000)
                return false;
            QCoreApplication::processEvents();
        }
        return true;
    }
};

TEST_F(SlowLoad, PostedEventsAreHandledWhileTheStoreWorks) {
    EventProbe probe(&Store());
    int refreshed = 0;
    QObject::connect(&Store(), &clsEntryData::Refreshed, [&refreshed] { ++refreshed; });
    StartSlowReload();
    ASSERT_TRUE(Store().IsBusy()) << "the load goes on after the event that started it";
    EXPECT_EQ(refreshed, 0) << "no Refreshed before the tables are complete";

    // Events posted during the load are handled during the load, each turn.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::postEvent(&probe, new QEvent(QEvent::User));
        const int before = probe.handled;
        ASSERT_TRUE(WaitFor([&] { return probe.handled > before; }));
    }
    EXPECT_EQ(probe.handledWhileBusy, 5);

    ASSERT_TRUE(WaitFor([&] { return !Store().IsBusy(); }));
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(Store().EntryTable().Count(), kLines);
    EXPECT_EQ(Store().AppliedRecordCount(), kRecords);
    // Each runner ends on the entry of its last record.
    EXPECT_EQ(Store().EntryItemFromRunner("RUNNER_1001")->EntryNumber(), kRecords);
    EXPECT_EQ(Store().EntryItemFromRunner("RUNNER_1002")->EntryNumber(), kRecords - 1);
    EXPECT_EQ(Window().lblNoUseCount->text(), QString::number(kLines - 2));
    EXPECT_EQ(Window().lblOneUseCount->text(), "2");
}

TEST_F(SlowLoad, TheInputsOpenOnlyWithCompleteTablesAndTheWindowSaysHowFarTheLoadIs) {
    QStringList notices;
    QObject::connect(&Store(), &clsEntryData::LoadProgressChanged,
                     [&] { notices.append(Window().DeskMessage()); });
    StartSlowReload();
    EXPECT_FALSE(Window().InputsEnabled());
    EXPECT_FALSE(Window().txtData[0]->isEnabled());
    EXPECT_FALSE(Window().cmdRegister[0]->isEnabled());
    EXPECT_FALSE(Window().cmdShow[0]->isEnabled());
    EXPECT_TRUE(Window().DeskMessage().startsWith("loading "))
        << Window().DeskMessage().toStdString();

    ASSERT_TRUE(WaitFor([&] { return Window().InputsEnabled(); }));
    EXPECT_FALSE(Store().IsBusy()) << "inputs open only once the work is done";
    EXPECT_TRUE(Window().txtData[0]->isEnabled());
    EXPECT_TRUE(Window().cmdShow[2]->isEnabled());
    EXPECT_EQ(Focus(), Window().txtData[0]);
    EXPECT_EQ(Window().DeskMessage(), "") << "the progress goes with the load";

    // The line count rises through the load, then the records are counted.
    QStringList loading, applying;
    for (const QString& notice : notices) {
        if (notice.startsWith("loading "))
            loading.append(notice);
        else if (notice.startsWith("applied "))
            applying.append(notice);
    }
    ASSERT_GT(loading.size(), 100);
    ASSERT_GT(applying.size(), 100);
    EXPECT_LT(notices.lastIndexOf(loading.last()), notices.indexOf(applying.first()));
    EXPECT_TRUE(loading.first().endsWith(QStringLiteral(" of %1 lines").arg(kLines + 1)));
    EXPECT_EQ(applying.first(), QStringLiteral("applied 0, %1 to go").arg(kRecords));
    EXPECT_EQ(applying.last(),
              QStringLiteral("applied %1, %2 to go").arg(kRecords / 3 * 3).arg(kRecords % 3));
}

// A record that arrives while earlier ones wait is applied after them.
TEST_F(SlowLoad, RecordsArrivingDuringTheLoadKeepTheirOrder) {
    StartSlowReload();
    Changes().SendEntryRecord("ENTRY_INDIVIDUAL", {"RUNNER_1001", "ENTRY_2999"});
    emit Client().eventSystem.FinishRefreshEvent();
    ASSERT_TRUE(WaitFor([&] { return Window().InputsEnabled(); }));
    EXPECT_EQ(Store().EntryItemFromRunner("RUNNER_1001")->EntryNumber(), 2999);
    EXPECT_EQ(Store().AppliedRecordCount(), kRecords + 1);
}

} // namespace
