// The station's result list buttons: each row's button opens the result list
// window of its own event (one window per event, raised when opened again),
// and is usable only while its event is connected. Cards are read and routed
// while the result list's print dialog is open.

#include "DialogLauncher.h"
#include "ReadoutLine.h"
#include "ResultListWindow.h"
#include "SimpleCardReader.h"
#include "StationEmulator.h"
#include "StationTestSupport.h"
#include "TextResources.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace kavro::test {
namespace {

using ResultsStationTest = StationTest;

controls::ResultListWindow* ResultWindowOf(frmCardpairMain& window, int row) {
    auto* launcher = dynamic_cast<controls::DialogLauncher*>(window.dlgClient[row]);
    return launcher ? launcher->ResultWindow() : nullptr;
}

TEST_F(ResultsStationTest, EachRowOpensTheResultListOfItsOwnEvent) {
    ASSERT_TRUE(window_->cmdResults[1]->isEnabled());
    window_->cmdResults[1]->click();
    controls::ResultListWindow* foot = ResultWindowOf(*window_, 1);
    ASSERT_NE(foot, nullptr);
    EXPECT_EQ(foot->ClientSystem(), window_->Client1());
    EXPECT_TRUE(foot->isVisible());
    EXPECT_EQ(foot->windowModality(), Qt::NonModal);
    EXPECT_EQ(ResultWindowOf(*window_, 2), nullptr);

    ASSERT_TRUE(window_->cmdResults[2]->isEnabled());
    window_->cmdResults[2]->click();
    controls::ResultListWindow* score = ResultWindowOf(*window_, 2);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->ClientSystem(), window_->Client2());
    EXPECT_NE(score, foot);

    window_->cmdResults[1]->click(); // raised, not opened twice
    EXPECT_EQ(ResultWindowOf(*window_, 1), foot);
    EXPECT_EQ(window_->findChildren<QWidget*>(QStringLiteral("resultListWindow")).size(), 2);
}

TEST_F(ResultsStationTest, ResultButtonsFollowTheConnectionOfTheirRow) {
    // The row has seen Disconnected once its disconnect button is off.
    window_->Client1()->Disconnect();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->cmdDisconnect[1]->isEnabled(); }));
    EXPECT_FALSE(window_->cmdResults[1]->isEnabled());
    EXPECT_TRUE(window_->cmdResults[2]->isEnabled());

    window_->Client1()->Connect(footPath_);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window_->cmdDisconnect[1]->isEnabled(); }));
    EXPECT_TRUE(window_->cmdResults[1]->isEnabled());
}

TEST_F(ResultsStationTest, ARowThatNamesNoEventSaysHowToConnect) {
    LoadTextResourceLines({QStringLiteral("RES_STATION_CONNECT_HINT\tpress %1")});
    // Connected: no hint. Disconnected: the event's name stays, no hint.
    EXPECT_FALSE(window_->lblConnectHint[1]->isVisibleTo(window_.get()));
    window_->Client1()->Disconnect();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->cmdDisconnect[1]->isEnabled(); }));
    EXPECT_FALSE(window_->lblConnectHint[1]->isVisibleTo(window_.get()));
    // A failed attempt names no event: the hint, in the row's own words.
    window_->Client1()->Connect(dir_.filePath(QStringLiteral("missing.kavro")));
    ASSERT_TRUE(QTest::qWaitFor([this] {
        return window_->lblEventName[1]->text() == QStringLiteral("---") &&
               window_->cmdConnect[1]->isEnabled();
    }));
    EXPECT_TRUE(window_->lblConnectHint[1]->isVisibleTo(window_.get()));
    EXPECT_EQ(window_->lblConnectHint[1]->text(), QStringLiteral("press 接続"));
    EXPECT_FALSE(window_->lblConnectHint[2]->isVisibleTo(window_.get()));
    window_->Client1()->Connect(footPath_);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window_->cmdDisconnect[1]->isEnabled(); }));
    EXPECT_FALSE(window_->lblConnectHint[1]->isVisibleTo(window_.get()));
    ResetTextResourcesForTest();
}

// The place of the runner in the list on show; 0 when not placed or absent.
int PlaceOf(const controls::ResultListWindow& window, int runner) {
    for (const ResultListPart& part : window.Model().List().parts)
        for (const ResultListRow& row : part.rows)
            if (row.runnerNumber == runner)
                return row.place;
    return 0;
}

TEST_F(ResultsStationTest, TheResultListFollowsTheReadoutsAsTheyAreStored) {
    window_->cmdResults[2]->click();
    controls::ResultListWindow* results = ResultWindowOf(*window_, 2);
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return results->HasList() && !results->IsWaiting(); }));
    EXPECT_EQ(PlaceOf(*results, 2), 0); // no readout yet
    window_->pnlScoreReader->GotCardData(Readout(0, 200));
    EXPECT_TRUE(QTest::qWaitFor([&] { return PlaceOf(*results, 2) == 1; }, 15000));
}

// Each connected row says how many of its runners are still out (a card
// and no readout while the race runs), one fewer once a readout is stored;
// a row that disconnects says nothing.
TEST_F(ResultsStationTest, EachConnectedRowSaysHowManyAreStillOut) {
    LoadTextResourceLines({QStringLiteral("RES_STATION_STILL_OUT\tout: %1")});
    auto shown = [this](std::size_t k) {
        return window_->lblStillOut[k]->isVisibleTo(window_.get());
    };
    // A count shown before the text above was loaded kept the text of its
    // time: each row is counted again.
    for (std::size_t k = 1; k <= 2; ++k) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown(k); }, 15000)) << k;
        window_->stillOut[k]->CountNow();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return window_->lblStillOut[k]->text() == QStringLiteral("out: 2"); }, 15000))
            << k;
    }
    // Both runners of each event have a card and no readout.
    EXPECT_EQ(window_->stillOut[1]->Shown(), 2);
    EXPECT_EQ(window_->stillOut[2]->Shown(), 2);
    EXPECT_GT(window_->stillOut[1]->Shown(), 0);
    window_->pnlScoreReader->GotCardData(Readout(0, 200));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window_->stillOut[2]->Shown() == 1; }, 15000));
    EXPECT_EQ(window_->lblStillOut[2]->text(), QStringLiteral("out: 1"));
    EXPECT_EQ(window_->stillOut[1]->Shown(), 2);

    window_->Client2()->Disconnect();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->cmdDisconnect[2]->isEnabled(); }));
    EXPECT_FALSE(shown(2));
    EXPECT_EQ(window_->stillOut[2]->Shown(), -1);
    EXPECT_TRUE(shown(1));
    ResetTextResourcesForTest();
}

TEST_F(ResultsStationTest, CardsAreReadWhileTheResultListIsPrinted) {
    auto* reader = dynamic_cast<controls::SimpleCardReader*>(window_->comReader);
    ASSERT_TRUE(reader);
    reader::StationEmulator emulator(0);
    QString error;
    ASSERT_TRUE(emulator.Start(&error)) << error.toStdString();
    reader->SetReaderType(0);
    reader->SetDevice(emulator.DevicePath());
    QSignalSpy read(reader, &ctlSimpleCardReader::CardRead);
    ASSERT_TRUE(reader->OpenPort()) << reader->StatusText().toStdString();

    window_->cmdResults[2]->click();
    controls::ResultListWindow* results = ResultWindowOf(*window_, 2);
    ASSERT_NE(results, nullptr);
    ResultList list;
    list.kind = ResultList::Kind::Score;
    list.prepared = QDateTime::currentDateTime();
    results->ShowList(list);

    // Once the print dialog is up, a Score-O card goes into the reader; the
    // dialog is closed when the card has been read, or after 15 seconds.
    const auto card = reader::ParseReadoutLine(QStringLiteral("0 200 - - 31@+300"), &error);
    ASSERT_TRUE(card) << error.toStdString();
    bool played = false;
    bool readWhileOpen = false;
    QElapsedTimer since;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        if (!played) {
            played = emulator.Play(*card, &error);
            since.start();
        }
        readWhileOpen = read.count() == 1;
        if (readWhileOpen || !played || since.elapsed() > 15000) {
            poll.stop();
            dialog->close();
        }
    });
    poll.start(10);
    EXPECT_FALSE(results->Print()); // closed without printing
    EXPECT_TRUE(played) << error.toStdString();
    EXPECT_TRUE(readWhileOpen);
    EXPECT_EQ(window_->pnlScoreReader->lblRunnerName->text(), QStringLiteral("Runner 2"));
    reader->ClosePort();
}

} // namespace
} // namespace kavro::test
