// No Score-O readout is lost: every readout is journalled on the station's
// disk first; one the event cannot take now (its row disconnected, the event
// file locked, the station killed) is registered by itself, once, when the
// event is back.

#include "CardData.h"
#include "CardReaderPanel.h"
#include "CardReaderSystem.h"
#include "Controls.h"
#include "DataSystem.h"
#include "EventSystem.h"
#include "ModalSeam.h"
#include "Runner.h"
#include "StationTestSupport.h"
#include "TextResources.h"
#include "ctlExtScoreCardReader.h"
#include "impl/ClientSystemImpl.h"
#include "store/CardStore.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace kavro::test {
namespace {

// Upper limit in milliseconds for the polling waits. QTest::qWaitFor returns as soon as its
// condition holds, so a passing test does not spend this time.
constexpr int kWaitMs = 20000;
// Only when this variable is set does the child test run; otherwise it skips itself, so an
// ordinary run of all tests does not stop there.
const char* const kChildVariable = "KAVRO_JOURNAL_TEST_CHILD";

// The tests compare two views of one readout: what the window and its journal report, and what the
// event file at scorePath_ really contains.
class JournalTest : public StationTest {
protected:
    void SetUp() override {
        // Loaded before the base SetUp, so the texts are already there for whatever it builds.
        // TearDown goes in the reverse order.
        LoadTextResourceLines(
            {QStringLiteral("RES_SCORE_READOUT_PENDING\tnot registered yet"),
             QStringLiteral("RES_CARD_MANAGER_UNKNOWN_CARD\tunknown card"),
             QStringLiteral("RES_SCORE_PENDING_COUNT\tpending: %1"),
             QStringLiteral("RES_SCORE_REPLACE_RESULT\treplace the result of %1?"),
             QStringLiteral("RES_SCORE_NOT_EVALUABLE\tnot evaluable"),
             QStringLiteral("RES_CTL_CARD_PANEL_WRONG_KIND\tcard %1 kind %2 reader kind %3")});
        StationTest::SetUp();
    }
    void TearDown() override {
        StationTest::TearDown();
        ResetTextResourcesForTest();
    }

    // Looked up on every call because a test may replace window_; a pointer kept from before the
    // replacement would dangle.
    ctlExtScoreCardReader* Panel() { return window_->pnlScoreReader; }

    // What the Score-O event holds, read through a connection of its own.
    void EventHolds(int* readouts, int* results, int* cardReads) {
        QString error;
        auto cards = client::CardStore::Open(scorePath_, &error);
        // A failed ASSERT leaves only this helper, before the outputs are written, so callers pass
        // variables that already hold a value.
        ASSERT_TRUE(cards) << error.toStdString();
        QList<client::StoredReadout> stored;
        QList<client::ScoreResultRow> rows;
        QList<client::CardReadRow> reads;
        // The reads stop at the first failure, so error describes the read that failed.
        ASSERT_TRUE(cards->ReadReadouts(0, &stored, &error) &&
                    cards->ReadScoreResults(&rows, &error) &&
                    cards->ReadCardReads(0, &reads, &error))
            << error.toStdString();
        *readouts = static_cast<int>(stored.size());
        *results = static_cast<int>(rows.size());
        *cardReads = static_cast<int>(reads.size());
    }

    // Counts over the whole event file, so it fits only a test with a single card of kind 0. A
    // second registration would show as 2, a lost one as 0. The runner is checked on the result
    // row itself.
    void ExpectRegisteredOnce(int runner) {
        int readouts = 0, results = 0, reads = 0;
        EventHolds(&readouts, &results, &reads);
        EXPECT_EQ(readouts, 1);
        EXPECT_EQ(results, 1);
        EXPECT_EQ(reads, 1);
        QString error;
        auto cards = client::CardStore::Open(scorePath_, &error);
        QList<client::ScoreResultRow> rows;
        ASSERT_TRUE(cards && cards->ReadScoreResults(&rows, &error));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].runner, runner);
    }
};

TEST_F(JournalTest, AReadoutWhileTheRowIsDisconnectedIsRegisteredOnceOnReconnect) {
    // State 0 has to be reached before the card is read, or the readout could still meet a
    // connected row.
    window_->Client2()->Disconnect();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window_->Client2()->State() == 0; }));
    // The checks that follow do not wait, so the journal entry, the note and the pending count
    // must all be in place when this call returns.
    Panel()->GotCardData(Readout(0, 200));
    // Not called unknown: only not registered yet, without points.
    EXPECT_EQ(Panel()->lblNote->text(), ResourceText(QStringLiteral("RES_SCORE_READOUT_PENDING")));
    EXPECT_TRUE(Panel()->lblNote->isVisibleTo(Panel()));
    EXPECT_NE(Panel()->lblRunnerName->text(),
              ResourceText(QStringLiteral("RES_CARD_MANAGER_UNKNOWN_CARD")));
    EXPECT_TRUE(Panel()->lblResult->text().isEmpty());
    EXPECT_FALSE(Panel()->pnlNumberInput->isVisibleTo(Panel()));
    EXPECT_EQ(Panel()->Journal().PendingCount(), 1);
    EXPECT_TRUE(window_->lblPending->isVisibleTo(window_.get()));
    EXPECT_EQ(window_->lblPending->text(),
              ResourceText(QStringLiteral("RES_SCORE_PENDING_COUNT")).arg(1));
    int readouts = 0, results = 0, reads = 0;
    EventHolds(&readouts, &results, &reads);
    EXPECT_EQ(readouts, 0);

    window_->Client2()->Connect(scorePath_);
    // Nothing hands the readout in again: connecting alone must make the station take it from the
    // journal, and the count falls from 1 to 0.
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return Panel()->Journal().PendingCount() == 0; }, kWaitMs));
    EXPECT_FALSE(window_->lblPending->isVisibleTo(window_.get()));
    ExpectRegisteredOnce(2);
    // The readout still on show: its result replaces the pending note.
    EXPECT_EQ(Panel()->lblRunnerName->text(), QStringLiteral("Runner 2"));
    EXPECT_EQ(Panel()->lblResult->text(), QStringLiteral("30"));
    EXPECT_FALSE(Panel()->lblNote->isVisibleTo(Panel()));

    // Read again, connected: still one readout with one result.
    Panel()->GotCardData(Readout(0, 200));
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return Panel()->Journal().PendingCount() == 0; }, kWaitMs));
    ExpectRegisteredOnce(2);
}

TEST_F(JournalTest, AReadoutWhileTheEventIsLockedIsRegisteredOnceWhenTheLockEnds) {
    // A named connection of its own, because SQLite holds locks per connection; the default
    // connection is not touched.
    QSqlDatabase locker =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("journal-locker"));
    locker.setDatabaseName(scorePath_);
    ASSERT_TRUE(locker.open());
    {
        // The query lives in an inner block so that it is gone before the connection is closed and
        // removed. Qt warns that a connection is still in use if a query or handle outlives that.
        QSqlQuery lock(locker);
        // From here until the ROLLBACK no other connection can write to the event file. The
        // transaction changes nothing itself, so the rollback only ends the lock.
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        QElapsedTimer call;
        call.start();
        Panel()->GotCardData(Readout(1, 200));
        EXPECT_LT(call.elapsed(), 1000); // the window never waits for the event
        // Evaluated from what the station holds: a known runner, not "unknown".
        EXPECT_EQ(Panel()->lblRunnerName->text(), QStringLiteral("Runner 2"));
        EXPECT_EQ(Panel()->Journal().PendingCount(), 1);
        // The event's answer: kept pending, with the reason on the count.
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return !window_->lblPending->toolTip().isEmpty(); }, kWaitMs));
        // The refusal must neither drop the entry nor add a second one.
        EXPECT_EQ(Panel()->Journal().PendingCount(), 1);
        int readouts = 0, results = 0, reads = 0;
        EventHolds(&readouts, &results, &reads);
        EXPECT_EQ(readouts, 0);
        ASSERT_TRUE(lock.exec(QStringLiteral("ROLLBACK")));
    }
    locker.close();
    // The handle counts as a user of the connection too, so it is replaced by an empty one before
    // removeDatabase.
    locker = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("journal-locker"));
    // The row is not reconnected here, so the retry has to come from the station itself once the
    // lock is gone.
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return Panel()->Journal().PendingCount() == 0; }, kWaitMs));
    int readouts = 0, results = 0, reads = 0;
    EventHolds(&readouts, &results, &reads);
    EXPECT_EQ(readouts, 1);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(reads, 0); // kind-1 readouts are not entered in the read list
}

// The child station of the test below: it reads a card while its Score-O row
// is not connected, says so, and waits to be killed.
TEST(JournalChild, ReadsACardAndWaitsToBeKilled) {
    if (qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP() << "run by JournalTest.APendingReadoutSurvivesAKillOfTheStation";
    frmCardpairMain window;
    window.Init();
    window.pnlScoreReader->GotCardData(StationTest::Readout(0, 300));
    ASSERT_EQ(window.pnlScoreReader->Journal().PendingCount(), 1);
    // Printed only after the pending count was checked, so the line means the readout is already
    // journalled. The flush matters because stdout into a pipe is buffered, and the line could
    // otherwise stay in this process during the wait.
    fputs("RECORDED\n", stdout);
    fflush(stdout);
    // Three times 20000 ms is 60 seconds, well past the limit given to the parent, so the child
    // does not end by itself first.
    QTest::qWait(kWaitMs * 3);
    FAIL() << "the child station was not killed";
}

TEST_F(JournalTest, APendingReadoutSurvivesAKillOfTheStation) {
    // The filter must match the suite and name of the child test exactly. The macro ends this test
    // if the helper fails, since a fatal failure inside it returns only from the helper.
    ASSERT_NO_FATAL_FAILURE(KillChildOnceRecorded(
        kChildVariable, QStringLiteral("JournalChild.ReadsACardAndWaitsToBeKilled"), kWaitMs));

    // The next station on the same journal registers it once it connects.
    window_.reset();
    // The old window was destroyed first; assignment alone would build the new station while the
    // old one still existed.
    window_ = std::make_unique<frmCardpairMain>();
    window_->Init();
    // Checked before Connect, so the entry can only have come from the journal that the killed
    // station left behind.
    EXPECT_EQ(Panel()->Journal().PendingCount(), 1);
    window_->Client2()->Connect(scorePath_);
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return Panel()->Journal().PendingCount() == 0; }, kWaitMs));
    ExpectRegisteredOnce(3);
}

TEST_F(JournalTest, AssigningACardToARunnerWithAResultAsksFirst) {
    Panel()->GotCardData(Readout(0, 200));
    Panel()->GotCardData(Readout(0, 400, {31}));
    ASSERT_TRUE(Panel()->pnlNumberInput->isVisibleTo(Panel()));
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return Panel()->Journal().PendingCount() == 0; }, kWaitMs));
    // Gives each result as card:runner, with runner 0 for a card without one, sorted so that row
    // order does not matter. EXPECT is used because ASSERT cannot return from a lambda that yields
    // a value.
    const auto results = [this] {
        QString error;
        auto cards = client::CardStore::Open(scorePath_, &error);
        QList<client::ScoreResultRow> rows;
        EXPECT_TRUE(cards && cards->ReadScoreResults(&rows, &error));
        QStringList text;
        for (const client::ScoreResultRow& row : rows)
            text << QStringLiteral("%1:%2").arg(row.cardNumber).arg(row.runner);
        text.sort();
        return text;
    };
    EXPECT_EQ(results(), (QStringList{QStringLiteral("200:2"), QStringLiteral("400:0")}));

    const PhysicalCardDataPtr unknown = Readout(0, 400, {31});
    CardData* cardData = window_->Client2()->EventSystem()->CardData();
    // value(0) gives a null pointer for an empty list, which the ASSERT below catches.
    const RunnerPtr runner2 =
        window_->Client2()->EventSystem()->DataSystem()->RunnersByCardNumber(200).value(0);
    ASSERT_TRUE(runner2);
    // No has to come first: it leaves the results as they were, so the Yes round starts from the
    // same state.
    for (const MessageBoxResult answer : {MessageBoxResult::No, MessageBoxResult::Yes}) {
        ScopedModalAnswers answers;
        answers.QueueMessage(answer);
        emit Panel()->pnlNumberInput->RunnerChosen(0, cardData->ItemOf(*unknown->Kind0Record()),
                                                   runner2);
        // The journal was already empty before the signal, so its count alone would prove nothing;
        // the question must have been asked as well.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return answers.Questions().size() == 1 && Panel()->Journal().PendingCount() == 0;
            },
            kWaitMs));
        EXPECT_TRUE(answers.Questions()[0].text.contains(QStringLiteral("Runner 2")));
        EXPECT_EQ(answers.Questions()[0].buttons, MessageButtons::YesNo);
        // No keeps the result (the card stays unknown); Yes replaces it, and the
        // runner has the one result of card 400.
        const QStringList expected =
            answer == MessageBoxResult::No
                ? QStringList{QStringLiteral("200:2"), QStringLiteral("400:0")}
                : QStringList{QStringLiteral("400:2")};
        EXPECT_EQ(results(), expected);
        if (answer == MessageBoxResult::No) {
            // As before the question: unknown, no result, the box ready.
            EXPECT_EQ(Panel()->lblRunnerName->text(), QStringLiteral("unknown card"));
            EXPECT_TRUE(Panel()->lblResult->text().isEmpty());
            EXPECT_TRUE(Panel()->pnlNumberInput->isVisibleTo(Panel()));
        } else {
            ASSERT_TRUE(QTest::qWaitFor(
                [this] { return !Panel()->pnlNumberInput->isVisibleTo(Panel()); }, kWaitMs));
            EXPECT_EQ(Panel()->lblRunnerName->text(), QStringLiteral("Runner 2"));
            EXPECT_EQ(Panel()->lblResult->text(), QStringLiteral("10"));
        }
    }
}

TEST_F(JournalTest, ACardWithoutAnyStartTimeIsShownAsNotEvaluable) {
    PhysicalCardDataPtr readout = Readout(0, 300);
    const auto* values = dynamic_cast<const client::PhysicalCardDataImpl*>(readout.get());
    // A copy, so clearing the start time does not alter the readout it was taken from.
    client::ReadoutValues noStart = values->Values();
    noStart.startTime = kNoDateTime;
    Panel()->GotCardData(client::MakeReadout(noStart));
    EXPECT_EQ(Panel()->lblRunnerName->text(), QStringLiteral("Runner 3"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Panel()->lblRaw->text().isEmpty(); }, kWaitMs));
    // The raw points are still counted without a start time; only the final result is withheld.
    EXPECT_EQ(Panel()->lblRaw->text(), QStringLiteral("30"));
    EXPECT_EQ(Panel()->lblResult->text(), ResourceText(QStringLiteral("RES_SCORE_NOT_EVALUABLE")));
    EXPECT_TRUE(Panel()->lblAdjust->text().isEmpty());
}

TEST_F(JournalTest, ACardOfTheWrongKindForTheFootChannelIsReported) {
    CardReaderChannel* channelA = window_->Client1()->CardReaderSystem()->ChannelA();
    channelA->Open();
    // Attached before the card is handed over, since a spy records only signals emitted after its
    // creation.
    QSignalSpy wrong(channelA, &CardReaderChannel::WrongKind);
    channelA->ShowReadingCard(100);
    window_->ManageCardData(Readout(1, 100), 1); // the reader type is 0: kind-0 cards
    ASSERT_EQ(wrong.count(), 1);
    // Argument 1 is the kind of the card, argument 2 the kind the reader is set to.
    EXPECT_EQ(wrong[0][1].toInt(), 1);
    EXPECT_EQ(wrong[0][2].toInt(), 0);
    auto* panel = dynamic_cast<controls::CardReaderPanel*>(window_->pnlEmitReader);
    ASSERT_TRUE(panel);
    // The placeholders are filled in turn, giving "card 100 kind 1 reader kind 0".
    EXPECT_EQ(panel->Text(),
              ResourceText(QStringLiteral("RES_CTL_CARD_PANEL_WRONG_KIND")).arg(100).arg(1).arg(0));
}

} // namespace
} // namespace kavro::test
