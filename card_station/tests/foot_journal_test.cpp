// No Foot-O readout is lost: every readout routed to the Foot-O event is
// journalled on the station's disk before the read-out channel gets it; one
// the event cannot take now (its row disconnected, the event file locked, the
// station killed) is stored by itself, once, when the event is back, and is
// not shown on the reader panel again. The pending count covers both events.

#include "CardReaderPanel.h"
#include "CardReaderSystem.h"
#include "StationTestSupport.h"
#include "TextResources.h"
#include "ctlExtScoreCardReader.h"
#include "store/CardStore.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace kavro::test {
namespace {

constexpr int kWaitMs = 20000;
const char* const kChildVariable = "KAVRO_FOOT_JOURNAL_TEST_CHILD";

// What one event holds: readouts, Foot-O results ("card:runner:status").
struct EventContent {
    int readouts = 0;
    QStringList footResults;
};

EventContent EventHolds(const QString& path) {
    QString error;
    auto cards = client::CardStore::Open(path, &error);
    EventContent content;
    QList<client::StoredReadout> readouts;
    QList<client::FootResultRow> results;
    EXPECT_TRUE(cards && cards->ReadReadouts(0, &readouts, &error) &&
                cards->ReadFootResults(&results, &error))
        << error.toStdString();
    content.readouts = static_cast<int>(readouts.size());
    for (const client::FootResultRow& row : results)
        content.footResults
            << QStringLiteral("%1:%2:%3").arg(row.cardNumber).arg(row.runner).arg(row.status);
    return content;
}

// The pending Foot-O entries of the journal, of any event.
int FootPendingIn(ReadoutJournal& journal) {
    int pending = 0;
    for (const JournalEntry& entry : journal.All())
        pending += entry.pending && entry.side == StationEvent::Foot ? 1 : 0;
    return pending;
}

// Reads a card as the reader does and routes it to the Foot-O event.
void ReadFootCard(frmCardpairMain& window, int card) {
    window.Client1()->CardReaderSystem()->ChannelA()->Open();
    window.ManageCardData(StationTest::Readout(0, card), 1);
}

class FootJournalTest : public StationTest {
protected:
    void SetUp() override {
        LoadTextResourceLines({QStringLiteral("RES_SCORE_PENDING_COUNT\tpending: %1"),
                               QStringLiteral("RES_SCORE_READOUT_PENDING\tnot registered yet"),
                               QStringLiteral("RES_CTL_CARD_PANEL_NOT_STORED\tcard %1 not stored"),
                               QStringLiteral("RES_CTL_CARD_PANEL_CARD\tcard %1"),
                               QStringLiteral("RES_CTL_CARD_PANEL_RUNNER\trunner %1"),
                               QStringLiteral("RES_CTL_CARD_PANEL_TIMES\t%1 %2 %3"),
                               QStringLiteral("RES_CTL_CARD_PANEL_STATUS_OK\tOK")});
        StationTest::SetUp();
    }
    void TearDown() override {
        StationTest::TearDown();
        ResetTextResourcesForTest();
    }

    ReadoutJournal& Journal() { return window_->pnlScoreReader->Journal(); }
    QLabel* PendingLabel() { return window_->lblPending; }
    int FootPending() { return FootPendingIn(Journal()); }
    QString FootPanelText() {
        auto* panel = dynamic_cast<controls::CardReaderPanel*>(window_->pnlEmitReader);
        return panel ? panel->Text() : QString();
    }
    void Disconnect(ClientSystem* client) {
        client->Disconnect();
        ASSERT_TRUE(QTest::qWaitFor([client] { return client->State() == 0; }));
    }
    void ExpectPendingShown(int count) {
        EXPECT_EQ(Journal().PendingCount(), count);
        EXPECT_EQ(PendingLabel()->isVisibleTo(window_.get()), count > 0);
        if (count > 0) {
            EXPECT_EQ(PendingLabel()->text(),
                      ResourceText(QStringLiteral("RES_SCORE_PENDING_COUNT")).arg(count));
        }
    }
};

TEST_F(FootJournalTest, AReadoutWhileTheRowIsDisconnectedIsStoredOnceAndNotShownAgain) {
    Disconnect(window_->Client1());
    CardReaderChannel* channel = window_->Client1()->CardReaderSystem()->ChannelA();
    QSignalSpy processed(channel, &CardReaderChannel::Processed);
    ReadFootCard(*window_, 100);
    ReadFootCard(*window_, 100); // the same readout again: one journal entry
    const QString notStored =
        ResourceText(QStringLiteral("RES_CTL_CARD_PANEL_NOT_STORED")).arg(100);
    EXPECT_EQ(FootPanelText(), notStored);
    EXPECT_EQ(FootPending(), 1);
    ExpectPendingShown(1);
    EXPECT_EQ(EventHolds(footPath_).readouts, 0);

    window_->Client1()->Connect(footPath_);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Journal().PendingCount() == 0; }, kWaitMs));
    ExpectPendingShown(0);
    EXPECT_EQ(processed.count(), 0); // stored in the background, not read again
    EXPECT_EQ(FootPanelText(), notStored);
    EventContent held = EventHolds(footPath_);
    EXPECT_EQ(held.readouts, 1);
    EXPECT_EQ(held.footResults, QStringList{QStringLiteral("100:1:OK")});

    // Read again, connected: shown, and still one readout with one result.
    ReadFootCard(*window_, 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return processed.count() == 1; }, kWaitMs));
    EXPECT_NE(FootPanelText(), notStored);
    EXPECT_TRUE(FootPanelText().contains(QStringLiteral("runner 1 Runner 1")));
    EXPECT_EQ(Journal().PendingCount(), 0);
    held = EventHolds(footPath_);
    EXPECT_EQ(held.readouts, 1);
    EXPECT_EQ(held.footResults, QStringList{QStringLiteral("100:1:OK")});
}

// The count belongs to the main window, not to a page: the official sees it
// on the Foot-O page, where a Foot-O readout that was not stored is shown,
// and on the Score-O page alike.
TEST_F(FootJournalTest, ThePendingCountShowsWhicheverPageIsOnShow) {
    Disconnect(window_->Client1());
    QSignalSpy answered(window_->Client1()->CardReaderSystem()->ChannelA(),
                        &CardReaderChannel::Answered);
    ReadFootCard(*window_, 100);
    ASSERT_TRUE(window_->picFootReader->isVisibleTo(window_.get()));
    ASSERT_FALSE(window_->picScoreReader->isVisibleTo(window_.get()));
    ExpectPendingShown(1);
    // Why the readout was kept, as the channel said.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered.count() == 1; }, kWaitMs));
    EXPECT_FALSE(answered[0][1].toBool());
    EXPECT_FALSE(answered[0][2].toString().isEmpty());
    EXPECT_EQ(PendingLabel()->toolTip(), answered[0][2].toString());

    emit window_->CmdScore->Click();
    ASSERT_TRUE(window_->picScoreReader->isVisibleTo(window_.get()));
    ASSERT_FALSE(window_->picFootReader->isVisibleTo(window_.get()));
    ExpectPendingShown(1);

    // Stored while the Score-O page is on show: the count goes away there.
    window_->Client1()->Connect(footPath_);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Journal().PendingCount() == 0; }, kWaitMs));
    ExpectPendingShown(0);
    EXPECT_TRUE(PendingLabel()->toolTip().isEmpty());
}

TEST_F(FootJournalTest, AReadoutWhileTheEventIsLockedIsStoredOnceWhenTheLockEnds) {
    CardReaderChannel* channel = window_->Client1()->CardReaderSystem()->ChannelA();
    QSignalSpy processed(channel, &CardReaderChannel::Processed);
    QSqlDatabase locker =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foot-locker"));
    locker.setDatabaseName(footPath_);
    ASSERT_TRUE(locker.open());
    {
        QSqlQuery lock(locker);
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        QElapsedTimer call;
        call.start();
        ReadFootCard(*window_, 300);
        EXPECT_LT(call.elapsed(), 1000); // the window never waits for the event
        EXPECT_EQ(FootPending(), 1);
        // The event's answer: kept pending, with the reason on the count.
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return !PendingLabel()->toolTip().isEmpty(); }, kWaitMs));
        EXPECT_EQ(FootPanelText(),
                  ResourceText(QStringLiteral("RES_CTL_CARD_PANEL_NOT_STORED")).arg(300));
        ExpectPendingShown(1);
        EXPECT_EQ(EventHolds(footPath_).readouts, 0);
        ASSERT_TRUE(lock.exec(QStringLiteral("ROLLBACK")));
    }
    locker.close();
    locker = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("foot-locker"));
    // Tried again by the station's timer.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Journal().PendingCount() == 0; }, kWaitMs));
    EXPECT_EQ(processed.count(), 0);
    const EventContent held = EventHolds(footPath_);
    EXPECT_EQ(held.readouts, 1);
    EXPECT_EQ(held.footResults, QStringList{QStringLiteral("300:3:OK")});
}

TEST_F(FootJournalTest, ThePendingCountCoversBothEventsAndKeepsTheirReadoutsApart) {
    Disconnect(window_->Client1());
    Disconnect(window_->Client2());
    // Card 300 is known to both events; the same readout goes to each.
    ReadFootCard(*window_, 300);
    window_->ManageCardData(Readout(0, 300), 2);
    EXPECT_EQ(FootPending(), 1);
    ExpectPendingShown(2);

    window_->Client2()->Connect(scorePath_);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Journal().PendingCount() == 1; }, kWaitMs));
    EXPECT_EQ(FootPending(), 1);
    ExpectPendingShown(1);
    EXPECT_EQ(EventHolds(scorePath_).readouts, 1);
    EXPECT_EQ(EventHolds(footPath_).readouts, 0);

    window_->Client1()->Connect(footPath_);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Journal().PendingCount() == 0; }, kWaitMs));
    ExpectPendingShown(0);
    const EventContent foot = EventHolds(footPath_);
    EXPECT_EQ(foot.readouts, 1);
    EXPECT_EQ(foot.footResults, QStringList{QStringLiteral("300:3:OK")});
    const EventContent score = EventHolds(scorePath_);
    EXPECT_EQ(score.readouts, 1);
    EXPECT_TRUE(score.footResults.isEmpty());
}

// The child station of the test below: it reads a Foot-O card while its
// Foot-O row is not connected, says so, and waits to be killed.
TEST(FootJournalChild, ReadsAFootCardAndWaitsToBeKilled) {
    if (qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP() << "run by FootJournalTest.APendingReadoutSurvivesAKillOfTheStation";
    frmCardpairMain window;
    window.Init();
    ReadFootCard(window, 300);
    ASSERT_EQ(FootPendingIn(window.pnlScoreReader->Journal()), 1);
    fputs("RECORDED\n", stdout);
    fflush(stdout);
    QTest::qWait(kWaitMs * 3);
    FAIL() << "the child station was not killed";
}

TEST_F(FootJournalTest, APendingReadoutSurvivesAKillOfTheStation) {
    ASSERT_NO_FATAL_FAILURE(KillChildOnceRecorded(
        kChildVariable, QStringLiteral("FootJournalChild.ReadsAFootCardAndWaitsToBeKilled"),
        kWaitMs));

    // The next station on the same journal stores it once it connects.
    window_.reset();
    window_ = std::make_unique<frmCardpairMain>();
    window_->Init();
    EXPECT_EQ(FootPending(), 1);
    ExpectPendingShown(1);
    window_->Client1()->Connect(footPath_);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Journal().PendingCount() == 0; }, kWaitMs));
    const EventContent held = EventHolds(footPath_);
    EXPECT_EQ(held.readouts, 1);
    EXPECT_EQ(held.footResults, QStringList{QStringLiteral("300:3:OK")});
}

TEST(ReadoutJournalTest, AJournalOfScoreReadoutsOnlyKeepsThemAsScoreEntries) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal.sqlite"));
    {
        // A journal as stations wrote it before their Foot-O readouts were kept.
        QSqlDatabase old =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old-journal"));
        old.setDatabaseName(path);
        ASSERT_TRUE(old.open());
        QSqlQuery query(old);
        ASSERT_TRUE(query.exec(QStringLiteral(
            "CREATE TABLE readouts (seq INTEGER PRIMARY KEY AUTOINCREMENT, event TEXT NOT NULL,"
            " content TEXT NOT NULL, card_kind INTEGER NOT NULL, card_number INTEGER NOT NULL,"
            " start_time REAL NOT NULL, finish_time REAL NOT NULL, punches TEXT NOT NULL,"
            " runner TEXT NOT NULL DEFAULT '', overwrite INTEGER NOT NULL DEFAULT 1,"
            " register INTEGER NOT NULL DEFAULT 0, state INTEGER NOT NULL DEFAULT 0,"
            " read_time TEXT NOT NULL)")));
        ASSERT_TRUE(query.exec(QStringLiteral(
            "INSERT INTO readouts (event, content, card_kind, card_number, start_time,"
            " finish_time, punches, read_time) VALUES ('', 'x', 0, 200, 0, 0, '', 'then')")));
        query.finish();
        old.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old-journal"));
    ReadoutJournal journal;
    QString error;
    ASSERT_TRUE(journal.Open(path, &error)) << error.toStdString();
    ASSERT_EQ(journal.Pending(StationEvent::Score, QString()).size(), 1);
    EXPECT_EQ(journal.Pending(StationEvent::Score, QString())[0].cardNumber, 200);
    EXPECT_TRUE(journal.Pending(StationEvent::Foot, QString()).isEmpty());
    // New entries of both sides go into the same file.
    const CardRecordPtr record = StationTest::Readout(0, 100)->Kind0Record();
    EXPECT_NE(journal.Record(*record, StationEvent::Foot, QString(), false, &error), 0);
    EXPECT_EQ(journal.PendingCount(), 2);
}

} // namespace
} // namespace kavro::test
