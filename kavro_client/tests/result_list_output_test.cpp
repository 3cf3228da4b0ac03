// OutputList with the list name "result-list": the client reads the event's
// card side away from the window thread and reports with ListPrepared.

#include "CardStoreTestBase.h"
#include "TestReadouts.h"

#include <QSignalSpy>

namespace kavro::client::test {
namespace {

// Runs the result list from stored readouts to the finished rows, on a real card store and a
// connected client. Register evaluates a readout with the fixture's course and stores both, and
// OutputList then makes the client read that data back and build the list. The request returns
// before the list exists, so the tests wait for ListPrepared and only then look at
// PreparedResultList. Requests that cannot be served are reported through the same signal, but
// before OutputList returns.
ReadoutValues Values(int card, int finish, const QList<int>& codes) {
    return TestReadoutValues(0, card, codes, kStart, finish, 100);
}

class ResultListOutputTest : public CardStoreTestBase {
protected:
    void SetUp() override {
        CardStoreTestBase::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that method, so without
        // this check the course would be stored although the setup had stopped.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The same course goes to the store and stays in the fixture, so that the results made in
        // Register agree with what the client evaluates from the stored course.
        course_ = TestScoreCourse();
        StoreScoreCourse(course_);
    }

    // Registers a readout with its result, as the station does.
    void Register(int runner, const ReadoutValues& values) {
        ScoreInput input;
        input.startTime = values.startTime;
        input.finishTime = values.finishTime;
        input.punches = values.punches;
        const ScoreOutcome outcome = EvaluateScore(course_, input);
        ScoreRegistration registration;
        registration.values = values;
        registration.terminal = QStringLiteral("TEST");
        registration.result.runner = runner;
        registration.result.finishTime = values.finishTime;
        registration.result.rawPoint = outcome.rawPoint;
        registration.result.adjustPoint = outcome.adjustPoint;
        registration.result.resultText = outcome.resultText;
        QString error;
        // A failed ASSERT leaves only this method and the calling test runs on, so a wrong list
        // later may follow from a failure reported here.
        ASSERT_EQ(cards_->RegisterScore(registration, &error), ScoreSave::Stored)
            << error.toStdString();
    }

    ScoreCourse course_;
};

TEST_P(ResultListOutputTest, ResultListIsPreparedAwayFromTheWindowThread) {
    // Control 31 gives 10 points and 32 gives 20. Runners 1001 and 1003 tie with 30 points after
    // 1000 s, in spite of the different punch order, and 1002 comes last of the placed runners
    // with 10 points although he is faster than both.
    Register(1001, Values(5001, 1000, {31, 32}));
    Register(1002, Values(5002, 900, {31}));
    Register(1003, Values(5003, 1000, {32, 31}));
    QString error;
    // A readout stored without a result: the list evaluates it itself.
    ASSERT_NE(cards_->StoreReadout(Values(5004, 500, {32}), QStringLiteral("TEST"), &error), 0)
        << error.toStdString();
    auto client = ConnectedClient(path_);
    // The spy records only signals sent after it is made, so it has to stand before the request.
    QSignalSpy prepared(client.get(), &ClientSystem::ListPrepared);

    client->OutputList(QStringLiteral("print"), QStringLiteral("all"),
                       QStringLiteral("result-list"), QString(), QString());
    EXPECT_EQ(prepared.count(), 0); // it comes in a later turn of the event loop
    EXPECT_EQ(client->PreparedResultList(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return prepared.count() == 1; }));
    // The client keeps the list and this is only a pointer to it. The pointer and the rows
    // reference are used only up to the next request, after which PreparedResultList is null
    // again.
    const ResultList* list = client->PreparedResultList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->kind, ResultList::Kind::Score);
    ASSERT_EQ(list->parts.size(), 1);
    const QList<ResultListRow>& rows = list->parts[0].rows;
    // 1005-1010 have cards and no readout; the relay runners have no card.
    const std::vector<std::tuple<int, int, float>> expected = {
        {1001, 1, 30.0f},     {1003, 1, 30.0f},     {1004, 3, 20.0f},     {1002, 4, 10.0f},
        {1005, 0, kNoNumber}, {1006, 0, kNoNumber}, {1007, 0, kNoNumber}, {1008, 0, kNoNumber},
        {1009, 0, kNoNumber}, {1010, 0, kNoNumber}};
    ASSERT_EQ(rows.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ResultListRow& row = rows[static_cast<qsizetype>(i)];
        EXPECT_EQ(row.runnerNumber, std::get<0>(expected[i])) << i;
        EXPECT_EQ(row.place, std::get<1>(expected[i])) << i;
        EXPECT_EQ(row.resultPoint, std::get<2>(expected[i])) << i;
    }
    EXPECT_EQ(rows[4].status, ResultStatus::Active); // still out: the race runs

    // A second request replaces the list with the event as it is now.
    Register(1005, Values(5005, 1100, {31, 32}));
    client->OutputList(QStringLiteral("print"), QStringLiteral("all"),
                       QStringLiteral("Result-List"), QString(), QString());
    EXPECT_EQ(client->PreparedResultList(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return prepared.count() == 2; }));
    ASSERT_TRUE(client->PreparedResultList());
    // With 30 points after 1100 s, 1005 moves up from the runners without a readout to third,
    // behind the two who needed 1000 s and ahead of 1004 with 20 points.
    EXPECT_EQ(client->PreparedResultList()->parts[0].rows[2].runnerNumber, 1005);
}

TEST_P(ResultListOutputTest, OtherNamesAndNoConnectionAreReported) {
    auto client = ConnectedClient(path_);
    QSignalSpy prepared(client.get(), &ClientSystem::ListPrepared);
    client->OutputList(QStringLiteral("print"), QStringLiteral("all"), QStringLiteral("splits"),
                       QString(), QString());
    // No waiting here: an unknown name is answered within the call, with a message that names the
    // lists there are.
    EXPECT_EQ(prepared.count(), 1);
    EXPECT_TRUE(client->LastMessage().contains(QStringLiteral("\"start-list\"")));
    EXPECT_TRUE(client->LastMessage().contains(QStringLiteral("\"result-list\"")));
    // The start list is prepared at once, as before.
    client->OutputList(QStringLiteral("print"), QStringLiteral("all"), QStringLiteral("start-list"),
                       QString(), QString());
    EXPECT_EQ(prepared.count(), 2);
    EXPECT_EQ(client->PreparedList()->sprintRunners.size(), 10);

    client->Disconnect();
    client->OutputList(QStringLiteral("print"), QStringLiteral("all"),
                       QStringLiteral("result-list"), QString(), QString());
    EXPECT_EQ(prepared.count(), 3);
    // The failed request must not leave an older list to be taken for its answer.
    EXPECT_EQ(client->PreparedResultList(), nullptr);
    EXPECT_TRUE(client->LastMessage().contains(QStringLiteral("not connected")));
}

KAVRO_ON_BOTH_BACKENDS(ResultListOutputTest);

} // namespace
} // namespace kavro::client::test
