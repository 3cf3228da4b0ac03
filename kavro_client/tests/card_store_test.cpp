// Readouts stored in the event, shared between clients, and evaluated.

#include "CardReaderSystem.h"
#include "CardStoreTestBase.h"
#include "ClientLibrary.h"
#include "DataSystem.h"
#include "EventInfo.h"
#include "Runner.h"
#include "TestReadouts.h"
#include "impl/ScoreSystemImpl.h"

#include <QSignalSpy>

namespace kavro::client::test {
namespace {

// Builds a readout from the few values these tests vary. Card number and run time in seconds come
// after the kind, and the codes are the punched controls in punching order. The start is fixed at
// kStart, so two calls with equal arguments describe the same run.
PhysicalCardDataPtr Readout(int kind, int card, int seconds, QList<int> codes) {
    return MakeReadout(TestReadoutValues(kind, card, codes, kStart, seconds, 60));
}

class CardStoreTest : public CardStoreTestBase {
protected:
    // A fatal failure or a skip in a called function ends only that function, so this method has
    // to look at the test state itself before it goes on. Without the first check it would connect
    // with a path the base class may not have set up.
    void SetUp() override {
        CardStoreTestBase::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        client_ = ConnectedClient(path_);
        StoreScoreCourse();
        if (HasFatalFailure())
            return;
        score_.Attach(client_.get());
        // Evaluate computes from what the client has already read, so no test may start before the
        // stored course with its 1800 s limit has arrived.
        ASSERT_TRUE(WaitForScoreSide(
            [](const ScoreSide& side) { return side.course.timeLimitSeconds == 1800; }));
    }

    // Waits until the client has read score data of the event that satisfy `ready`.
    bool WaitForScoreSide(const std::function<bool(const ScoreSide&)>& ready) {
        return WaitFor([&] {
            // The score side can still be null while the client has read nothing, hence the null
            // check before the predicate gets a reference.
            const ScoreSide* side = client_->CardAccess().CardScoreSide();
            return side && ready(*side);
        });
    }

    // Polls the stored results until `ready` accepts them. The outcome of the wait is dropped and
    // the last rows read are returned even on a timeout, so callers must check the size before
    // they index.
    QList<ScoreResultRow>
    ResultsWhen(const std::function<bool(const QList<ScoreResultRow>&)>& ready) {
        QList<ScoreResultRow> rows;
        WaitFor([&] {
            // Each attempt starts from an empty list, so rows of an earlier attempt cannot be
            // counted twice.
            rows.clear();
            QString error;
            return cards_->ReadScoreResults(&rows, &error) && ready(rows);
        });
        return rows;
    }

    // Runs one evaluation without storing it; a test that wants it in the event calls Save or
    // SaveUnknown on the result. With an empty runner id the runner is looked up by the card
    // number, otherwise the given runner is taken. Card data and runner id must be set before
    // Calculate. The result is given the address of score_, so it should not outlive the fixture.
    std::unique_ptr<ScoreCardResultImpl> Evaluate(const PhysicalCardDataPtr& readout,
                                                  const QString& runnerId = QString()) {
        auto result = std::make_unique<ScoreCardResultImpl>();
        result->Init(&score_, 0, client_->EventSystem()->DataSystem()->CalcParameter());
        result->SetCardData(readout);
        result->SetRunnerId(runnerId);
        result->Calculate();
        return result;
    }

    std::unique_ptr<ClientSystemImpl> client_;
    // Declared after client_ and therefore destroyed before it, since score_ is attached to that
    // client.
    ScoreSystemImpl score_;
};

TEST_P(CardStoreTest, RegisteredReadoutIsStoredOnceAndReachesEveryClient) {
    auto other = ConnectedClient(path_);
    // Both spies exist before the readout is added, so no signal can slip past them.
    QSignalSpy mine(client_->EventSystem()->CardData(), &CardData::GotCard);
    QSignalSpy theirs(other->EventSystem()->CardData(), &CardData::GotCard);
    const PhysicalCardDataPtr readout = Readout(0, 5001, 1000, {31, 32});
    CardReadList* list = client_->LocalData()->CardReadList();
    list->Add(QStringLiteral("STATION-1"), readout->Kind0Record());
    list->Add(QStringLiteral("STATION-1"), readout->Kind0Record());

    ASSERT_TRUE(WaitFor([&] { return mine.count() == 1 && theirs.count() == 1; }));
    QTest::qWait(750);          // three rounds of the file event's change polling
    EXPECT_EQ(mine.count(), 1); // one readout, registered twice
    const QList<CardItemPtr> items = other->EventSystem()->CardData()->Items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->ItemState(), 0);
    const PhysicalCardDataPtr back = other->EventSystem()->CardData()->PhysicalCardData(items[0]);
    ASSERT_TRUE(back && back->Kind0Record());
    EXPECT_EQ(back->Kind0Record()->ReadoutKey(), readout->Kind0Record()->ReadoutKey());

    // The two registrations share one stored card item, but the read list keeps an entry for each
    // of them.
    const QList<CardReadEntryPtr> entries = other->LocalData()->CardReadList()->Items();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->TerminalName(), QStringLiteral("STATION-1"));
    EXPECT_EQ(entries[0]->State(), 1);
    const PhysicalCardDataPtr entryReadout =
        other->LocalData()->CardReadList()->PhysicalCardData(entries[0]);
    ASSERT_TRUE(entryReadout);
    EXPECT_TRUE(entryReadout->HasData());
    EXPECT_EQ(entryReadout->CardNumber(), 5001);
}

TEST_P(CardStoreTest, ReadoutWithoutPunchesIsStoredToo) {
    // A runner who gave up reads out a card with a start and no punches.
    QSignalSpy got(client_->EventSystem()->CardData(), &CardData::GotCard);
    client_->LocalData()->CardReadList()->Add(QStringLiteral("STATION-1"),
                                              Readout(0, 5002, 0, {})->Kind0Record());
    ASSERT_TRUE(WaitFor([&] { return got.count() == 1; }));
    const QList<CardItemPtr> items = client_->EventSystem()->CardData()->Items();
    ASSERT_EQ(items.size(), 1);
    const PhysicalCardDataPtr back = client_->EventSystem()->CardData()->PhysicalCardData(items[0]);
    // The record itself must be there although its punch list is empty; a missing record and an
    // empty one are different outcomes.
    ASSERT_TRUE(back && back->Kind0Record());
    EXPECT_EQ(back->CardNumber(), 5002);
    EXPECT_TRUE(back->Kind0Record()->Punches().isEmpty());
}

TEST_P(CardStoreTest, KnownCardIsEvaluatedWithTheScoreCourseAndSaved) {
    // Card 5001 belongs to sprint runner 1001; 1801 s is one minute over.
    auto result = Evaluate(Readout(0, 5001, 1801, {31, 32, 31}));
    ASSERT_TRUE(result->ScoreRunner());
    EXPECT_EQ(result->ScoreRunner()->Runner()->RunnerNumber(), 1001);
    EXPECT_EQ(result->RawPoint(), 30.0f);
    // The limit is 1800 s, so 1801 s is 1 s over. A started minute counts in full and costs 2
    // points, which turns 30 into the 28 of the result text.
    EXPECT_EQ(result->AdjustPoint(), -2.0f);
    EXPECT_EQ(result->ResultText(), QStringLiteral("28"));
    EXPECT_EQ(result->CardDataList().size(), 1);
    EXPECT_EQ(result->Punches().size(), 4);
    result->Save(true);

    const QList<ScoreResultRow> rows =
        ResultsWhen([](const QList<ScoreResultRow>& read) { return !read.isEmpty(); });
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].runner, 1001);
    EXPECT_EQ(rows[0].resultText, QStringLiteral("28"));
    // The readout was not put into the card read list here, so it is saving the result that brings
    // it into the event's card data.
    EXPECT_TRUE(WaitFor([&] { return client_->EventSystem()->CardData()->Items().size() == 1; }));
}

TEST_P(CardStoreTest, ManualValuesReplaceTheComputedOnes) {
    QString error;
    // kNoNumber leaves the adjustment without a manual value. The raw points become 55 while the
    // time penalty is still computed: 2000 - 1800 = 200 s, 4 started minutes at 2 points, 55 - 8 =
    // 47.
    ASSERT_TRUE(cards_->SetManualScore(1002, ManualScore{55.0f, kNoNumber}, &error));
    // The manual score is written straight to the store, so the client must have read it before
    // the evaluation can use it.
    ASSERT_TRUE(WaitForScoreSide([](const ScoreSide& side) { return side.manual.contains(1002); }));
    auto result = Evaluate(Readout(0, 5002, 2000, {31}));
    ASSERT_TRUE(result->ScoreRunner());
    EXPECT_EQ(result->ScoreRunner()->ManualRawPoint(), 55.0f);
    EXPECT_EQ(result->ScoreRunner()->ManualAdjustPoint(), kNoNumber);
    EXPECT_EQ(result->RawPoint(), 55.0f);
    EXPECT_EQ(result->AdjustPoint(), -8.0f); // 200 s over: 4 started minutes
    EXPECT_EQ(result->ResultText(), QStringLiteral("47"));
}

TEST_P(CardStoreTest, UnknownCardHasNoRunnerUntilOneIsChosen) {
    const PhysicalCardDataPtr readout = Readout(1, 9999, 1000, {31});
    auto unknown = Evaluate(readout);
    EXPECT_FALSE(unknown->ScoreRunner());
    EXPECT_EQ(unknown->RawPoint(), kNoNumber);
    EXPECT_EQ(unknown->AdjustPoint(), kNoNumber);
    // Stores a row with runner 0 that still refers to its readout, which is what lets a later
    // assignment find it.
    unknown->SaveUnknown();
    QList<ScoreResultRow> rows =
        ResultsWhen([](const QList<ScoreResultRow>& read) { return !read.isEmpty(); });
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].runner, 0);
    EXPECT_NE(rows[0].readout, 0);

    // The assignment replaces the unknown card's row: none is left behind.
    auto chosen = Evaluate(readout, QStringLiteral("RUNNER_1003"));
    ASSERT_TRUE(chosen->ScoreRunner());
    EXPECT_EQ(chosen->ScoreRunner()->Runner()->RunnerNumber(), 1003);
    EXPECT_EQ(chosen->ResultText(), QStringLiteral("10"));
    chosen->Save(true);
    // Copied out before rows is overwritten by the next read.
    const qint64 readoutId = rows[0].readout;
    // Looks at the last row and accepts a list of any length, so a leftover unknown row would end
    // the wait and then fail the size check below.
    rows = ResultsWhen([](const QList<ScoreResultRow>& read) {
        return !read.isEmpty() && read.last().runner == 1003;
    });
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].runner, 1003);
    EXPECT_EQ(rows[0].readout, readoutId);
    EXPECT_EQ(rows[0].cardNumber, 9999);
}

TEST_P(CardStoreTest, FootChannelChecksTheCourseInOrder) {
    QString error;
    CardStore* store = cards_.get();
    ASSERT_TRUE(store->SetCourse(QStringLiteral("A"), {31, 32, 33}, &error));
    ASSERT_TRUE(store->SetRunnerCourse(1001, QStringLiteral("A"), &error));
    auto* channel = dynamic_cast<FootCardChannel*>(client_->CardReaderSystem()->ChannelA());
    ASSERT_TRUE(channel);
    channel->ProcessCardRecord(Readout(0, 5001, 1500, {31, 32, 33})->Kind0Record());
    EXPECT_EQ(channel->LastReadout().cardNumber, 0); // not open: nothing processed
    channel->Open();
    QSignalSpy processed(channel, &CardReaderChannel::Processed);
    channel->ProcessCardRecord(Readout(0, 5001, 1500, {31, 32, 33})->Kind0Record());
    ASSERT_TRUE(WaitFor([&] { return processed.count() == 1; }));
    EXPECT_EQ(channel->LastReadout().status, QStringLiteral("OK"));
    EXPECT_EQ(channel->LastReadout().runningSeconds, 1500);
    EXPECT_EQ(channel->LastReadout().runnerNumber, 1001);
    // The course is walked in order: 31 matches, 32 matches the last punch, and no 33 follows it.
    // So 33 is reported missing, although it was punched.
    channel->ProcessCardRecord(Readout(0, 5001, 1500, {31, 33, 32})->Kind0Record());
    ASSERT_TRUE(WaitFor([&] { return processed.count() == 2; }));
    EXPECT_EQ(channel->LastReadout().status, QStringLiteral("MP"));
    EXPECT_EQ(channel->LastReadout().missing, QList<int>{33});
    channel->ProcessCardRecord(Readout(0, 4242, 1500, {31})->Kind0Record());
    ASSERT_TRUE(WaitFor([&] { return processed.count() == 3; }));
    EXPECT_EQ(channel->LastReadout().status, QStringLiteral("NO_RUNNER"));
    // The two readouts of card 5001 differ in their punches and count separately, and the one
    // without a runner is stored as well.
    EXPECT_TRUE(WaitFor([&] { return client_->EventSystem()->CardData()->Items().size() == 3; }));
}

TEST_P(CardStoreTest, TheLibraryCreatesScoreObjects) {
    // The cast gives null for any other type, so this checks the concrete class behind the
    // library's interface.
    EXPECT_TRUE(dynamic_cast<ScoreSystemImpl*>(DefaultClientLibrary().NewScoreSystem().get()));
    EXPECT_TRUE(
        dynamic_cast<ScoreCardResultImpl*>(DefaultClientLibrary().NewScoreCardResult().get()));
    EXPECT_TRUE(client_->EventSystem()->DataSystem()->CalcParameter());
}

// TEST_P bodies run only through an instantiation, which this macro supplies.
KAVRO_ON_BOTH_BACKENDS(CardStoreTest);

} // namespace
} // namespace kavro::client::test
