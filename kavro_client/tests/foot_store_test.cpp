// Storing Foot-O readouts through the read-out channels: every record is
// answered once with the record itself, a readout stored again in the
// background is not shown again and gives no second result, and a readout
// is stored with its result or not at all.

#include "CardReaderSystem.h"
#include "CardStoreTestBase.h"
#include "TestReadouts.h"
#include "impl/FootCardChannel.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace kavro::client::test {
namespace {

// Each call makes a new readout and a new record object, even for the same values. Tests rely on
// this to tell equal readouts apart by their pointers. The 1500 comes back as the running seconds
// of the result.
CardRecordPtr Record(int kind, int card, QList<int> codes) {
    const PhysicalCardDataPtr readout =
        MakeReadout(TestReadoutValues(kind, card, codes, kStart, 1500, 60));
    return kind == 1 ? CardRecordPtr(readout->Kind1Record())
                     : CardRecordPtr(readout->Kind0Record());
}

// What a channel raised, with the answers in order.
struct ChannelSignals {
    // The spies count from the moment they are constructed, so an object of this type must exist
    // before the record is handed to the channel. A new one starts again at zero.
    explicit ChannelSignals(CardReaderChannel* channel)
        : processed(channel, &CardReaderChannel::Processed),
          notStored(channel, &CardReaderChannel::NotStored),
          wrongKind(channel, &CardReaderChannel::WrongKind),
          answered(channel, &CardReaderChannel::Answered) {}
    // Answered carries three arguments: the record, whether it was stored, and an error text that
    // is empty when it was.
    CardRecordPtr AnsweredRecord(int i) const { return answered[i][0].value<CardRecordPtr>(); }
    bool AnsweredStored(int i) const { return answered[i][1].toBool(); }

    QSignalSpy processed;
    QSignalSpy notStored;
    QSignalSpy wrongKind;
    QSignalSpy answered;
};

class FootStoreTest : public CardStoreTestBase {
protected:
    void SetUp() override {
        CardStoreTestBase::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        StoreFootCourse(QStringLiteral("A"), {31, 32}, 1001);
        if (HasFatalFailure())
            return;
        client_ = ConnectedClient(path_);
        ASSERT_TRUE(client_);
    }

    CardReaderChannel* ChannelA() { return client_->CardReaderSystem()->ChannelA(); }

    // Declared last and so destroyed first: the client is gone before the card store closes.
    std::unique_ptr<ClientSystemImpl> client_;
};

TEST_P(FootStoreTest, AReadoutStoredAgainIsAnsweredByItsRecordAndNotShownOrDoubled) {
    CardReaderChannel* channel = ChannelA();
    channel->Open();
    ChannelSignals seen(channel);
    // The same readout three times, as three record objects: read at the
    // reader, then stored again twice by a program that kept it.
    const CardRecordPtr read = Record(0, 5001, {31, 32});
    const CardRecordPtr again = Record(0, 5001, {31, 32});
    const CardRecordPtr onceMore = Record(0, 5001, {31, 32});
    channel->ProcessCardRecord(read);
    channel->StoreCardRecord(again);
    channel->StoreCardRecord(onceMore);
    // The calls only start the work and the answers come later through the event loop. Code that
    // uses the channel may therefore still finish its own steps after the call.
    EXPECT_EQ(seen.answered.count(), 0); // never inside the call
    ASSERT_TRUE(WaitFor([&] { return seen.answered.count() == 3; }, 20000));

    QList<CardRecordPtr> answered;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(seen.AnsweredStored(i)) << seen.answered[i][2].toString().toStdString();
        answered.append(seen.AnsweredRecord(i));
    }
    // The pointers are compared, not the contents, which are equal for all three. Each object must
    // come back exactly once; the order of the answers is left open.
    for (const CardRecordPtr& record : {read, again, onceMore})
        EXPECT_EQ(answered.count(record), 1);
    // Only the readout read at the reader is shown.
    ASSERT_EQ(seen.processed.count(), 1);
    EXPECT_EQ(seen.processed[0][0].value<FootReadout>().runnerNumber, 1001);
    EXPECT_EQ(seen.notStored.count(), 0);

    // Three requests leave one stored readout and one result, so storing a known readout again
    // still counts as stored.
    EXPECT_EQ(ReadoutCount(), 1);
    const QList<FootResultRow> results = FootResults();
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].runner, 1001);
    EXPECT_EQ(results[0].cardNumber, 5001);
    EXPECT_EQ(results[0].status, QStringLiteral("OK"));
    EXPECT_EQ(results[0].runningSeconds, 1500);
}

TEST_P(FootStoreTest, EveryRecordIsAnsweredOnceWhateverStopsIt) {
    struct Case {
        const char* what;
        bool open;
        bool connected;
        bool background; // StoreCardRecord instead of ProcessCardRecord
        int kind;
        bool stored;
        int wrongKind;
        int notStored;
    };
    // Only the second row is stored: storing in the background works with the channel closed,
    // reading does not. In the background, a wrong kind or a lost connection shows only in the
    // answer and raises no signal of its own. The disconnected rows come last because the client
    // is not connected again.
    const Case cases[] = {
        {"read with the channel closed", false, true, false, 0, false, 0, 0},
        {"stored again with the channel closed", false, true, true, 0, true, 0, 0},
        {"read, of the other kind", true, true, false, 1, false, 1, 0},
        {"stored again, of the other kind", true, true, true, 1, false, 0, 0},
        {"read while disconnected", true, false, false, 0, false, 0, 1},
        {"stored again while disconnected", true, false, true, 0, false, 0, 0},
    };
    // Counts up for each case, from 5001 to 5006, so no record repeats the readout of an earlier
    // case.
    int card = 5001;
    int storedCount = 0;
    for (const Case& c : cases) {
        // The second disconnected case finds the client already disconnected and goes straight on.
        if (!c.connected && client_->State() == ClientSystem::kStateConnected) {
            client_->Disconnect();
            ASSERT_TRUE(WaitFor([&] { return client_->State() == 0; }));
        }
        CardReaderChannel* channel = ChannelA();
        c.open ? channel->Open() : channel->Close();
        ChannelSignals seen(channel);
        const CardRecordPtr record = Record(c.kind, card++, {31});
        c.background ? channel->StoreCardRecord(record) : channel->ProcessCardRecord(record);
        ASSERT_TRUE(WaitFor([&] { return seen.answered.count() >= 1; }, 20000)) << c.what;
        QTest::qWait(50); // a second answer would come now
        ASSERT_EQ(seen.answered.count(), 1) << c.what;
        EXPECT_EQ(seen.AnsweredRecord(0), record) << c.what;
        EXPECT_EQ(seen.AnsweredStored(0), c.stored) << c.what;
        // The error text must be empty exactly when the record was stored, so each refusal gives a
        // reason.
        EXPECT_EQ(seen.answered[0][2].toString().isEmpty(), c.stored) << c.what;
        EXPECT_EQ(seen.wrongKind.count(), c.wrongKind) << c.what;
        EXPECT_EQ(seen.notStored.count(), c.notStored) << c.what;
        EXPECT_EQ(seen.processed.count(), 0) << c.what;
        storedCount += c.stored ? 1 : 0;
    }
    EXPECT_EQ(ReadoutCount(), storedCount);
}

TEST_P(FootStoreTest, ALockedEventFileStoresNeitherReadoutNorResult) {
    if (CurrentBackend() != Backend::File)
        GTEST_SKIP() << "a write lock beyond the busy timeout is a property of event files";
    CardReaderChannel* channel = ChannelA();
    channel->Open();
    ChannelSignals seen(channel);
    const CardRecordPtr record = Record(0, 5001, {31, 32});
    {
        QSqlDatabase locker =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foot-locker"));
        locker.setDatabaseName(path_);
        ASSERT_TRUE(locker.open());
        QSqlQuery lock(locker);
        // Holds the write lock from a second connection until the rollback. The client's write has
        // to wait out its busy timeout and then fail, which is why the wait below is longer than
        // the others.
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        channel->ProcessCardRecord(record);
        ASSERT_TRUE(WaitFor([&] { return seen.answered.count() == 1; }, 30000));
        EXPECT_FALSE(seen.AnsweredStored(0));
        EXPECT_EQ(seen.notStored.count(), 1);
        ASSERT_TRUE(lock.exec(QStringLiteral("ROLLBACK")));
        lock.finish();
        locker.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foot-locker"));
    // Counted after the lock is gone, so these reads cannot fail because of it. Neither half of
    // the failed write may have been left behind.
    EXPECT_EQ(ReadoutCount(), 0);
    EXPECT_TRUE(FootResults().isEmpty());

    // The same record object is stored in the background once writing is possible again. Its
    // answer is the second one, at index 1. It is still not shown, as the first attempt failed and
    // background storing does not raise Processed.
    channel->StoreCardRecord(record);
    ASSERT_TRUE(WaitFor([&] { return seen.answered.count() == 2; }, 20000));
    EXPECT_TRUE(seen.AnsweredStored(1));
    EXPECT_EQ(seen.processed.count(), 0);
    EXPECT_EQ(ReadoutCount(), 1);
    EXPECT_EQ(FootResults().size(), 1);
}

KAVRO_ON_BOTH_BACKENDS(FootStoreTest);

} // namespace
} // namespace kavro::client::test
