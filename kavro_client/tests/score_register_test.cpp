// Registering Score-O readouts: a repeat of a readout is the same readout
// for either card kind, a result is replaced and never doubled, a runner's
// result of another readout is replaced only when allowed, start times come
// from the event when the card keeps none, and storing never waits on the
// window thread.

#include "CardStoreTestBase.h"
#include "DataSystem.h"
#include "EventSystem.h"
#include "Runner.h"
#include "TestReadouts.h"
#include "ToolTestSupport.h"
#include "impl/ScoreSystemImpl.h"
#include "store/SqlConnection.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace kavro::client::test {
namespace {

// Checks how Score-O registrations reach the event's card store, both straight through the store
// and through a score result that calculates first and saves afterwards. The direct tests hand
// RegisterScore a ready-made registration and read back readouts, card reads and result rows. The
// others connect a client, attach a score system to it, feed card data and calculate, then inspect
// the result or save it and wait for the callback. The fixture's cases are written for both
// storage backends; the last test stands apart, fills an event and compares the tool's listing
// line by line.
ReadoutValues Values(int kind, int card, QList<int> codes, bool withStart = true) {
    return TestReadoutValues(kind, card, codes, kStart, 1900, 60, withStart);
}

class ScoreRegisterTest : public CardStoreTestBase {
protected:
    void SetUp() override {
        CardStoreTestBase::SetUp();
        // A skip or a fatal failure ends only the base SetUp, not this one, so it has to be asked
        // for before the course is stored.
        if (IsSkipped() || HasFatalFailure())
            return;
        StoreScoreCourse();
    }

    // The result fields are fixed, whatever punches the values hold: raw 30 and adjustment -2 give
    // the text 28. The tests that use it therefore check storing and replacing, not scoring.
    // Runner 0 means that the runner of the card is unknown.
    ScoreRegistration Registration(const ReadoutValues& values, int runner, bool overwrite = true) {
        ScoreRegistration registration;
        registration.values = values;
        registration.terminal = QStringLiteral("STATION-1");
        registration.addCardRead = true;
        registration.overwrite = overwrite;
        registration.result.runner = runner;
        registration.result.finishTime = values.finishTime;
        registration.result.rawPoint = 30.0f;
        registration.result.adjustPoint = -2.0f;
        registration.result.resultText = QStringLiteral("28");
        return registration;
    }
};

TEST_P(ScoreRegisterTest, ARepeatedReadoutIsStoredOnceWithOneResultForEitherKind) {
    for (int kind : {0, 1}) {
        // Cards 7100 and 7101, so the readouts of the two kinds differ in number as well as in
        // kind.
        const int card = 7100 + kind;
        QString error;
        // The second and third registration must answer Stored as well: a repeat is a success that
        // adds nothing, not an error.
        for (int read = 0; read < 3; ++read)
            ASSERT_EQ(
                cards_->RegisterScore(Registration(Values(kind, card, {31, 32}), 1001), &error),
                ScoreSave::Stored)
                << error.toStdString();
        // New punches make a new readout.
        ASSERT_EQ(cards_->RegisterScore(Registration(Values(kind, card, {31}), 0), &error),
                  ScoreSave::Stored);
    }
    // Per kind, three reads of 31, 32 count once and the read of 31 alone counts once more: 2
    // readouts for each of 2 kinds.
    EXPECT_EQ(ReadoutCount(), 4);
    QList<CardReadRow> reads;
    QString error;
    ASSERT_TRUE(cards_->ReadCardReads(0, &reads, &error));
    EXPECT_EQ(reads.size(), 4); // one card read per readout and station
    const QList<ScoreResultRow> rows = ScoreResults();
    // Runner 1001 keeps one result (the kind-1 readout replaced the kind-0
    // one); each unknown readout has its own row.
    ASSERT_EQ(rows.size(), 3);
    // Three rows would also fit two for runner 1001 and one unknown, so the runner's own rows are
    // counted separately.
    int forRunner = 0;
    for (const ScoreResultRow& row : rows)
        forRunner += row.runner == 1001 ? 1 : 0;
    EXPECT_EQ(forRunner, 1);
}

TEST_P(ScoreRegisterTest, AResultOfAnotherReadoutIsReplacedOnlyWhenAllowed) {
    QString error;
    ASSERT_EQ(cards_->RegisterScore(Registration(Values(0, 5001, {31, 32}), 1001), &error),
              ScoreSave::Stored);
    // A second card assigned to the same runner.
    ScoreRegistration other = Registration(Values(0, 9999, {31}), 1001, false);
    // A text of its own shows whose result is stored: 28 belongs to card 5001, 10 to card 9999.
    other.result.resultText = QStringLiteral("10");
    EXPECT_EQ(cards_->RegisterScore(other, &error), ScoreSave::RunnerHasResult);
    EXPECT_EQ(ReadoutCount(), 1); // nothing of the refused registration is stored
    ASSERT_EQ(ScoreResults().size(), 1);
    EXPECT_EQ(ScoreResults()[0].resultText, QStringLiteral("28"));

    // The very same registration goes through once overwriting is allowed, so the refusal depended
    // on the flag alone.
    other.overwrite = true;
    EXPECT_EQ(cards_->RegisterScore(other, &error), ScoreSave::Stored);
    const QList<ScoreResultRow> rows = ScoreResults();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].runner, 1001);
    EXPECT_EQ(rows[0].cardNumber, 9999);
    EXPECT_EQ(rows[0].resultText, QStringLiteral("10"));
}

TEST_P(ScoreRegisterTest, TheStartComesFromTheEventWhenTheCardHasNone) {
    QString error;
    // 100 s before the card's start, so the two possible starts give different running times and
    // the result text tells which one was used.
    ASSERT_TRUE(cards_->SetRunnerStart(1001, kStart - 100 * kSecond, &error))
        << error.toStdString();
    auto client = ConnectedClient(path_);
    ScoreSystemImpl score;
    score.Attach(client.get());
    // The start has to be in the client's score data before anything is calculated; without it the
    // second case would look like the third.
    ASSERT_TRUE(WaitFor([&] {
        const ScoreSide* side = client->CardAccess().CardScoreSide();
        return side && side->starts.contains(1001);
    }));
    // Raw points are 30 in each case. With the card's start the running time is 1900 s and costs 4
    // points, which gives 26; with the runner's start it is 2000 s and costs 8, which gives 22.
    // Without a start there is no time to judge, so the text is empty.
    struct Case {
        const char* what;
        int card;
        bool cardStart;
        bool evaluable;
        const char* result;
    };
    // 1900 s after the card's start; 2000 s after runner 1001's start.
    const Case cases[] = {
        {"the card's own start", 5001, true, true, "26"},
        {"the runner's start in the event", 5001, false, true, "22"},
        {"no start anywhere", 5002, false, false, ""},
    };
    for (const Case& c : cases) {
        // A fresh result for each case, so that no start or text of the case before can carry
        // over.
        ScoreCardResultImpl result;
        result.Init(&score, 0, client->EventSystem()->DataSystem()->CalcParameter());
        result.SetCardData(MakeReadout(Values(0, c.card, {31, 32}, c.cardStart)));
        result.Calculate();
        ASSERT_TRUE(result.ScoreRunner()) << c.what;
        EXPECT_EQ(result.Evaluable(), c.evaluable) << c.what;
        EXPECT_EQ(result.ResultText(), QString::fromUtf8(c.result)) << c.what;
        // The raw points come from the punches and do not need a start, so 30 is expected even
        // where the result is not evaluable.
        EXPECT_EQ(result.RawPoint(), 30.0f) << c.what;
    }
}

TEST_P(ScoreRegisterTest, SavingLaterReturnsAtOnceAndAnswersOnTheWindowThread) {
    auto client = ConnectedClient(path_);
    ScoreSystemImpl score;
    score.Attach(client.get());
    ScoreCardResultImpl result;
    result.Init(&score, 0, client->EventSystem()->DataSystem()->CalcParameter());
    result.SetCardData(MakeReadout(Values(1, 5003, {32})));
    result.Calculate();
    // Empty until the callback runs, which keeps "no answer yet" apart from every real answer.
    std::optional<SaveResult> saved;
    QObject context;
    result.SaveLater(true, true, QStringLiteral("STATION-1"), &context,
                     [&](const SaveOutcome& outcome) { saved = outcome.result; });
    EXPECT_FALSE(saved); // never inside the call
    ASSERT_TRUE(WaitFor([&] { return saved.has_value(); }));
    EXPECT_EQ(*saved, SaveResult::Stored);
    ASSERT_EQ(ScoreResults().size(), 1);
    // Nothing above names a runner: 1003 was found from card 5003.
    EXPECT_EQ(ScoreResults()[0].runner, 1003);

    // Not connected: pending at once, nothing stored.
    client->Disconnect();
    // The next save has to begin without a connection, so the test waits until the state says so.
    ASSERT_TRUE(WaitFor([&] { return client->State() == 0; }));
    // Without this the Stored of the first save would end the next wait at once.
    saved.reset();
    result.SetCardData(MakeReadout(Values(1, 5004, {32})));
    result.Calculate();
    result.SaveLater(true, true, QStringLiteral("STATION-1"), &context,
                     [&](const SaveOutcome& outcome) { saved = outcome.result; });
    ASSERT_TRUE(WaitFor([&] { return saved.has_value(); }));
    EXPECT_EQ(*saved, SaveResult::Pending);
    // Still the one readout of card 5003; the pending one of card 5004 is not in the event.
    EXPECT_EQ(ReadoutCount(), 1);
}

TEST_P(ScoreRegisterTest, ALockedEventFileKeepsTheReadoutPendingWithoutHoldingTheWindow) {
    if (CurrentBackend() != Backend::File)
        GTEST_SKIP() << "a write lock beyond the busy timeout is a property of event files";
    auto client = ConnectedClient(path_);
    ScoreSystemImpl score;
    score.Attach(client.get());
    {
        // The inner scope destroys the query and this handle before removeDatabase is called
        // below. Qt warns about a connection that is removed while still in use.
        QSqlDatabase locker =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
        locker.setDatabaseName(path_);
        ASSERT_TRUE(locker.open());
        QSqlQuery lock(locker);
        // Keeps every other connection from writing the event file until the ROLLBACK. The client
        // is already connected by now, so only its save meets the lock.
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));

        ScoreCardResultImpl result;
        result.Init(&score, 0, client->EventSystem()->DataSystem()->CalcParameter());
        result.SetCardData(MakeReadout(Values(0, 5001, {31})));
        result.Calculate();
        std::optional<SaveResult> saved;
        QObject context;
        QElapsedTimer call;
        call.start();
        result.SaveLater(true, true, QStringLiteral("STATION-1"), &context,
                         [&](const SaveOutcome& outcome) { saved = outcome.result; });
        EXPECT_LT(call.elapsed(), 1000); // the window goes on at once
        // A long limit, because the answer comes only after the save has given up on the lock.
        ASSERT_TRUE(WaitFor([&] { return saved.has_value(); }, 30000));
        EXPECT_EQ(*saved, SaveResult::Pending);
        // The lock is still held while the answer is checked, so Pending cannot come from a save
        // that slipped in after its release.
        ASSERT_TRUE(lock.exec(QStringLiteral("ROLLBACK")));
        lock.finish();
        locker.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));
    EXPECT_EQ(ReadoutCount(), 0);
}

// Parameterised tests run only when they are instantiated. The list of backends is shared by the
// whole fixture, which is why the case about locked files has to skip itself on the other one.
KAVRO_ON_BOTH_BACKENDS(ScoreRegisterTest);

TEST_F(ToolTest, ReadoutsListsReadoutsAndTheirResults) {
    const QString path = CreateEvent();
    QString error;
    auto cards = CardStore::Open(path, &error);
    ASSERT_TRUE(cards) << error.toStdString();
    ScoreRegistration registration;
    registration.values = Values(0, 5001, {31, 32});
    registration.terminal = QStringLiteral("STATION-1");
    registration.result.runner = 1001;
    registration.result.finishTime = registration.values.finishTime;
    registration.result.rawPoint = 30.0f;
    registration.result.adjustPoint = -2.0f;
    registration.result.resultText = QStringLiteral("28");
    ASSERT_EQ(cards->RegisterScore(registration, &error), ScoreSave::Stored);
    // The object is reused: terminal, finish time and raw points stay as they were, which is why
    // the second result is listed with the same finish and raw 30.
    registration.values = Values(1, 9999, {31}, false);
    registration.result.runner = 0;
    // No number and an empty text are what the listing shows as "-" and "not-evaluable".
    registration.result.adjustPoint = kNoNumber;
    registration.result.resultText.clear();
    ASSERT_EQ(cards->RegisterScore(registration, &error), ScoreSave::Stored);
    FootResultRow foot;
    foot.runner = 1001;
    foot.status = QStringLiteral("MP");
    foot.runningSeconds = 1900;
    // RegisterFoot reports failure as 0, unlike RegisterScore with its ScoreSave answer.
    ASSERT_NE(cards->RegisterFoot(Values(1, 7001, {33}), QStringLiteral("STATION-1"), foot, &error),
              0)
        << error.toStdString();
    // Lets go of the store before the tool opens the same event.
    cards.reset();

    const ToolRun run = Tool({QStringLiteral("readouts"), path});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    // Three readouts, one foot result, two score results and the line of totals.
    ASSERT_EQ(lines.size(), 7) << run.out.toStdString();
    // The start is 10:00:00; 1900 s later is 31 min 40 s, so 10:31:40. Punches follow every 60 s:
    // 31 at 10:01:00, 32 at 10:02:00.
    EXPECT_EQ(lines[0], QStringLiteral("readout 1 kind 0 card 5001 start 10:00:00 finish 10:31:40 "
                                       "terminal STATION-1 punches 2 31@10:01:00 32@10:02:00"));
    // Only the start is missing here; the punch keeps its time of 10:01:00.
    EXPECT_EQ(lines[1], QStringLiteral("readout 2 kind 1 card 9999 start - finish 10:31:40 "
                                       "terminal STATION-1 punches 1 31@10:01:00"));
    EXPECT_EQ(lines[2], QStringLiteral("readout 3 kind 1 card 7001 start 10:00:00 finish 10:31:40 "
                                       "terminal STATION-1 punches 1 33@10:01:00"));
    EXPECT_EQ(lines[3], QStringLiteral("foot readout 3 card 7001 runner 1001 status MP time 1900"));
    EXPECT_EQ(lines[4], QStringLiteral("result readout 1 card 5001 runner 1001 finish 10:31:40 "
                                       "raw 30 adjust -2 result 28"));
    EXPECT_EQ(lines[5], QStringLiteral("result readout 2 card 9999 runner unknown finish 10:31:40 "
                                       "raw 30 adjust - result not-evaluable"));
    EXPECT_EQ(lines[6], QStringLiteral("3 readouts, 1 Foot-O results, 2 Score-O results"));

    // A missing argument and a missing event end with the same exit code.
    EXPECT_EQ(Tool({QStringLiteral("readouts")}).exitCode, 2);
    EXPECT_EQ(Tool({QStringLiteral("readouts"), Path(QStringLiteral("missing.kavro"))}).exitCode,
              2);
    EXPECT_TRUE(Tool({QStringLiteral("help")}).out.contains(QStringLiteral("readouts")));
    EXPECT_TRUE(Tool({QStringLiteral("help"), QStringLiteral("readouts")})
                    .out.contains(QStringLiteral("readouts EVENT")));
}

} // namespace
} // namespace kavro::client::test
