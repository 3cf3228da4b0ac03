// The result lists of the card events, made from the event's runners and
// card side: ranks, ties, the runners who are not placed, and splits.

#include "NumberText.h"
#include "TestResultSource.h"
#include "results/ResultListBuilder.h"

#include <gtest/gtest.h>

namespace kavro::client {
namespace {

using test::At;
using test::Readout;
using test::Runner;

// Builds result lists from event data held in memory, with no store or client. The two fixtures
// fill a ResultSource with runners, readouts and stored results for one kind of event, and a test
// may change that source before Build passes it to BuildResultList. ExpectRows then compares one
// part of the list row by row, and further checks look at single rows by their position. Those
// positions follow from the ranking, so a change to the fixture data can shift the rows that other
// tests index.
ScoreResultRow Stored(qint64 readout, int runner, int card, int finish, float raw, float adjust,
                      const char* result) {
    // The row takes the card before the runner, the reverse of this function's parameters. Both
    // are plain integers, so the compiler would not notice a swap.
    return ScoreResultRow{readout,
                          card,
                          runner,
                          finish < 0 ? kNoDateTime : At(finish),
                          raw,
                          adjust,
                          QString::fromUtf8(result)};
}

// One expected row. Place 0 means not placed, seconds -1 means no running time, and kNoNumber in
// result means no points, as in all Foot-O rows.
struct Expected {
    const char* name;
    int place;
    ResultStatus status;
    int seconds;
    float result;
};

void ExpectRows(const ResultListPart& part, const std::vector<Expected>& expected) {
    // Stops before the loop when the sizes differ, so that no index runs past either list. It
    // leaves only this function; the calling test goes on.
    ASSERT_EQ(part.rows.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ResultListRow& row = part.rows[static_cast<qsizetype>(i)];
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_EQ(row.name, QString::fromUtf8(expected[i].name)) << "row " << i;
        EXPECT_EQ(row.place, expected[i].place);
        // Compares the names of the statuses so that a failure prints readable text.
        EXPECT_EQ(ResultStatusName(row.status), ResultStatusName(expected[i].status));
        EXPECT_EQ(row.runningSeconds, expected[i].seconds);
        EXPECT_EQ(row.resultPoint, expected[i].result);
    }
}

// ---- Score-O -------------------------------------------------------------------

class ScoreResultListTest : public ::testing::Test {
protected:
    void SetUp() override {
        source_.eventName = QStringLiteral("Score");
        // The course serves to evaluate readouts that have no stored result: Kato's punches at 32
        // and 31 give 20 + 10 = 30 points. Doi keeps the stored -20 instead.
        source_.scoreSide.course.points = {{31, 10.0f}, {32, 20.0f}, {33, 30.0f}, {34, 40.0f}};
        source_.scoreSide.course.timeLimitSeconds = 1800;
        source_.scoreSide.course.penaltyPerMinute = 2.0f;
        // Runner numbers do not follow the names: ties must stand in name order.
        source_.runners = {Runner(1, "Baba", 102), Runner(2, "Aoki", 101), Runner(3, "Chiba", 103),
                           Runner(4, "Doi", 104),  Runner(5, "Endo", 105), Runner(6, "Fujii", 106),
                           Runner(7, "Goto", 107), Runner(8, "Hara", 0),   Runner(9, "Ikeda", 109),
                           Runner(10, "Kato", 110)};
        // A finish of -1 stands for a card without a finish time, and the extra -1 for Fujii for
        // one without a start. Card 999 belongs to no runner and must not add a row. Card 109 is
        // read twice, and the later readout is the one that shows.
        source_.readouts = {
            Readout(1, 101, 1500, {{33, 300}, {32, 600}, {31, 900}}),
            Readout(2, 102, 1500, {{31, 300}, {32, 600}, {33, 900}, {31, 1000}}),
            Readout(3, 103, 1600, {{33, 300}, {32, 600}, {31, 900}}),
            Readout(4, 104, 2341, {{34, 300}, {33, 600}}),
            Readout(5, 105, -1, {{31, 300}}),
            Readout(6, 106, 1200, {{31, 300}}, -1),
            Readout(7, 999, 1000, {{34, 300}}),
            Readout(8, 109, 1200, {{31, 300}}),
            Readout(9, 109, 1200, {{31, 300}, {32, 600}}),
            Readout(10, 110, 1000, {{32, 300}, {31, -1}, {32, 700}}),
        };
        // Tests change entries by index, 4 for Endo and 5 for Fujii, so the order has to stay. An
        // empty text with kNoNumber as adjustment is a stored outcome without a result, which
        // differs from having no entry at all, as for readout 10.
        source_.scoreResults = {
            Stored(1, 2, 101, 1500, 60, 0, "60"),
            Stored(2, 1, 102, 1500, 60, 0, "60"),
            Stored(3, 3, 103, 1600, 60, 0, "60"),
            Stored(4, 4, 104, 2341, 70, -20, "50"), // 541 s over: 10 started minutes
            Stored(5, 5, 105, -1, 10, kNoNumber, ""),
            Stored(6, 6, 106, 1200, 10, kNoNumber, ""),
            Stored(7, 0, 999, 1000, kNoNumber, kNoNumber, ""), // unknown card
            Stored(8, 9, 109, 1200, 10, 0, "10"),
            Stored(9, 9, 109, 1200, 30, 0, "30"), // the latest result counts
        };
        // Readout 10 has no result yet: it is evaluated with the course.
    }

    // Reads source_ as it stands at the call, so a test makes its changes first. The current time
    // does not sway the expected rows, since the runners still out in this fixture have no start
    // in the event.
    ResultList Build() const { return BuildResultList(source_, QDateTime::currentDateTime()); }

    ResultSource source_;
};

TEST_F(ScoreResultListTest, RanksByPointsThenTimeWithTiesSharingAPlace) {
    const ResultList list = Build();
    EXPECT_EQ(list.kind, ResultList::Kind::Score);
    EXPECT_EQ(list.eventName, QStringLiteral("Score"));
    ASSERT_EQ(list.parts.size(), 1);
    using S = ResultStatus;
    // Points come before time: Doi with 50 needs 2341 s and still stands ahead of Kato with 30
    // after 1000 s. Aoki and Baba are equal in both and share place 1, so Chiba gets 3. Hara has
    // neither card nor readout and is left out.
    ExpectRows(list.parts[0], {
                                  {"Aoki", 1, S::OK, 1500, 60},
                                  {"Baba", 1, S::OK, 1500, 60},
                                  {"Chiba", 3, S::OK, 1600, 60},
                                  {"Doi", 4, S::OK, 2341, 50},
                                  {"Kato", 5, S::OK, 1000, 30},
                                  {"Ikeda", 6, S::OK, 1200, 30},
                                  {"Fujii", 0, S::NotEvaluable, -1, kNoNumber},
                                  {"Endo", 0, S::DidNotFinish, -1, kNoNumber},
                                  {"Goto", 0, S::Active, -1, kNoNumber}, // still out
                              });
}

TEST_F(ScoreResultListTest, RowsCarryTheStationsValuesAndTheCountingPunches) {
    // Takes the rows by value because the list returned by Build is a temporary; a reference into
    // it would dangle after this statement.
    const QList<ResultListRow> rows = Build().parts[0].rows;
    const ResultListRow& doi = rows[3];
    EXPECT_EQ(doi.runnerNumber, 4);
    EXPECT_EQ(doi.club, QStringLiteral("Club 4"));
    EXPECT_EQ(doi.country, QStringLiteral("JPN"));
    EXPECT_EQ(doi.cardNumber, 104);
    EXPECT_EQ(doi.rawPoint, 70.0f);
    EXPECT_EQ(doi.adjustPoint, -20.0f);
    EXPECT_DOUBLE_EQ(doi.startTime, test::kStart);
    EXPECT_DOUBLE_EQ(doi.finishTime, At(2341));

    // Evaluated here: 31 and 32 count once each, 32 on its first punch.
    const ResultListRow& kato = rows[4];
    EXPECT_EQ(kato.rawPoint, 30.0f);
    // The 1000 s are within the limit of 1800 s, so nothing is deducted.
    EXPECT_EQ(kato.adjustPoint, 0.0f);
    ASSERT_EQ(kato.splits.size(), 2);
    // The splits follow the order of the punches, not of the control codes. The second punch at
    // 32, at 700 s, adds no split.
    EXPECT_EQ(kato.splits[0].controlCode, 32);
    EXPECT_EQ(kato.splits[0].seconds, 300);
    EXPECT_EQ(kato.splits[1].controlCode, 31);
    EXPECT_EQ(kato.splits[1].seconds, -1); // punched without a time
    // The flag is needed beside the time: -1 alone could not tell a punch without a time from a
    // missed control.
    EXPECT_TRUE(kato.splits[1].punched);

    // The later readout of Ikeda's card, with its result.
    EXPECT_EQ(rows[5].splits.size(), 2);
    // Baba punched 31 twice: it counts once.
    EXPECT_EQ(rows[1].splits.size(), 3);

    // The underscore is there because goto is a keyword.
    const ResultListRow& goto_ = rows[8];
    EXPECT_EQ(goto_.cardNumber, 107);
    EXPECT_EQ(goto_.rawPoint, kNoNumber);
    EXPECT_TRUE(goto_.splits.isEmpty());
}

TEST_F(ScoreResultListTest, StartsAndAdjustmentsOfTheEventComeIn) {
    // Fujii's card keeps no start: the start in the event makes the readout
    // evaluable here once it is stored without a result.
    source_.scoreResults.removeAt(5);
    source_.scoreSide.starts.insert(6, At(100));
    // Endo did not finish, but the officials set his adjustment by hand.
    source_.scoreSide.manual.insert(5, ManualScore{kNoNumber, 5.0f});
    // The stored result has to carry the adjustment too: 10 raw points + 5 = 15, which is also its
    // text.
    source_.scoreResults[4].adjustPoint = 5.0f;
    source_.scoreResults[4].resultText = QStringLiteral("15");
    const QList<ResultListRow> rows = Build().parts[0].rows;
    ASSERT_EQ(rows.size(), 9);
    EXPECT_EQ(rows[6].name, QStringLiteral("Endo"));
    // A result set by hand places a runner even without a finish time.
    EXPECT_EQ(rows[6].status, ResultStatus::OK);
    EXPECT_EQ(rows[6].place, 7);
    EXPECT_EQ(rows[6].resultPoint, 15.0f);
    EXPECT_EQ(rows[7].name, QStringLiteral("Fujii"));
    EXPECT_EQ(rows[7].place, 8);
    // From the event's start at 100 s to the finish at 1200 s is 1100 s. The split below moves by
    // the same 100 s, from 300 to 200.
    EXPECT_EQ(rows[7].runningSeconds, 1100);
    EXPECT_EQ(rows[7].resultPoint, 10.0f);
    EXPECT_EQ(rows[7].splits[0].seconds, 200);
}

// ---- Foot-O --------------------------------------------------------------------

class FootResultListTest : public ::testing::Test {
protected:
    void SetUp() override {
        source_.eventName = QStringLiteral("Foot");
        source_.courses = {CourseRow{QStringLiteral("A"), {31, 32, 33}},
                           CourseRow{QStringLiteral("B"), {34, 35}}};
        // Jo has a card and a readout but gets no course, and Kai gets a course but has neither
        // card nor readout. Both must be missing from the lists.
        source_.runners = {Runner(1, "Ban", 201), Runner(2, "Abe", 202),  Runner(3, "Cho", 203),
                           Runner(4, "Dan", 204), Runner(5, "Eto", 205),  Runner(6, "Fuku", 206),
                           Runner(7, "Gin", 207), Runner(8, "Hana", 208), Runner(9, "Iwa", 209),
                           Runner(10, "Jo", 210), Runner(11, "Kai", 0)};
        // Only the first eight get course A here; Iwa runs B, and skipping runner 10 is what
        // leaves Jo without a course.
        for (int runner = 1; runner <= 8; ++runner)
            source_.runnerCourses.insert(runner, QStringLiteral("A"));
        source_.runnerCourses.insert(9, QStringLiteral("B"));
        source_.runnerCourses.insert(11, QStringLiteral("A"));
        // Gin's card is read twice: the first readout lacks 32 and 33, the later one is complete
        // and gives him his place. Card 998 has neither a runner nor a stored result and so
        // appears nowhere.
        source_.readouts = {
            Readout(1, 201, 1000, {{31, 200}, {32, 500}, {33, 800}}),
            Readout(2, 202, 1000, {{31, 210}, {32, 510}, {33, 810}}),
            // 33 punched early and again after 32: the second one counts.
            Readout(3, 203, 1100, {{31, 200}, {33, 300}, {32, 600}, {33, 900}}),
            Readout(4, 204, 900, {{31, 300}, {33, 800}}),
            Readout(5, 205, -1, {{31, 300}, {32, 600}, {33, 900}}),
            Readout(6, 207, 1300, {{31, 300}}),
            Readout(7, 207, 1250, {{31, 300}, {32, 600}, {33, 900}}),
            // A card no runner has: the station stored it for Hana.
            Readout(8, 999, 1150, {{31, 300}, {32, 600}, {33, 900}}),
            Readout(9, 209, 800, {{34, 300}, {35, 600}}),
            Readout(10, 210, 700, {{31, 300}}), // Jo has no course
            Readout(11, 998, 600, {{31, 300}}), // nobody's card
        };
        // This entry alone ties readout 8 to Hana, whose own card 208 has no readout.
        source_.footResults = {FootResultRow{8, 0, 8, QStringLiteral("OK"), 1150}};
    }

    ResultList Build() const { return BuildResultList(source_, QDateTime::currentDateTime()); }

    ResultSource source_;
};

TEST_F(FootResultListTest, EachCoursePlacesByTimeAndListsTheOthersUnderTheirStatus) {
    const ResultList list = Build();
    EXPECT_EQ(list.kind, ResultList::Kind::Foot);
    ASSERT_EQ(list.parts.size(), 2);
    EXPECT_EQ(list.parts[0].name, QStringLiteral("A"));
    EXPECT_EQ(list.parts[0].controls, QList<int>({31, 32, 33}));
    using S = ResultStatus;
    // The tie at 1000 s is listed by name, Abe before Ban, and the next place is 3. Dan lacks
    // control 32, so his 900 s is shown but earns no place, although it is the fastest time on the
    // course.
    ExpectRows(list.parts[0], {
                                  {"Abe", 1, S::OK, 1000, kNoNumber},
                                  {"Ban", 1, S::OK, 1000, kNoNumber},
                                  {"Cho", 3, S::OK, 1100, kNoNumber},
                                  {"Hana", 4, S::OK, 1150, kNoNumber},
                                  {"Gin", 5, S::OK, 1250, kNoNumber},
                                  {"Dan", 0, S::MissingPunch, 900, kNoNumber},
                                  {"Eto", 0, S::DidNotFinish, -1, kNoNumber},
                                  {"Fuku", 0, S::Active, -1, kNoNumber}, // still out
                              });
    EXPECT_EQ(list.parts[1].name, QStringLiteral("B"));
    // Places start again at 1 in each course.
    ExpectRows(list.parts[1], {{"Iwa", 1, S::OK, 800, kNoNumber}});
}

TEST_F(FootResultListTest, SplitsFollowTheCourseAndMarkMissedControls) {
    const QList<ResultListRow> rows = Build().parts[0].rows;
    struct Case {
        int row;
        std::vector<std::tuple<int, int, bool>> splits;
    };
    // Cho's early punch at 33, at 300 s, is passed over for the one at 900 s that follows 32.
    // Dan's missed 32 keeps its split with -1 and false, so a runner with a readout has one split
    // per control of the course.
    const std::vector<Case> cases = {
        {2, {{31, 200, true}, {32, 600, true}, {33, 900, true}}}, // Cho
        {5, {{31, 300, true}, {32, -1, false}, {33, 800, true}}}, // Dan
        {7, {}},                                                  // Fuku, no readout
    };
    for (const Case& c : cases) {
        const ResultListRow& row = rows[c.row];
        SCOPED_TRACE(row.name.toStdString());
        ASSERT_EQ(row.splits.size(), static_cast<qsizetype>(c.splits.size()));
        for (std::size_t i = 0; i < c.splits.size(); ++i) {
            const ResultSplit& split = row.splits[static_cast<qsizetype>(i)];
            EXPECT_EQ(split.controlCode, std::get<0>(c.splits[i]));
            EXPECT_EQ(split.seconds, std::get<1>(c.splits[i]));
            EXPECT_EQ(split.punched, std::get<2>(c.splits[i]));
        }
    }
    EXPECT_EQ(rows[3].cardNumber, 999); // Hana's result came with another card
}

TEST_F(FootResultListTest, TimesOfTheEventReplaceMissingOrCorrectedCardTimes) {
    // Eto's finish set by hand; Dan's card keeps no start and the event's
    // start is 100 s after the card's zero.
    source_.runners[4].manualFinishTime = At(950);
    source_.readouts[3].values.startTime = kNoDateTime;
    // Inserted between 31 and 33 because controls count in course order. Without this punch Dan
    // would still be missing 32 and get no place.
    source_.readouts[3].values.punches.insert(1, CardPunch{32, At(500)});
    source_.scoreSide.starts.insert(4, At(100));
    const QList<ResultListRow> rows = Build().parts[0].rows;
    EXPECT_EQ(rows[0].name, QStringLiteral("Dan"));
    // From the start at 100 s to the finish at 900 s is 800 s, and the punch at 500 s becomes a
    // split of 400 s. Eto's 950 s then puts him second, ahead of Abe and Ban with 1000 s.
    EXPECT_EQ(rows[0].runningSeconds, 800);
    EXPECT_EQ(rows[0].splits[1].seconds, 400);
    EXPECT_EQ(rows[1].name, QStringLiteral("Eto"));
    EXPECT_EQ(rows[1].runningSeconds, 950);
    EXPECT_EQ(rows[1].place, 2);
}

// A runner with a card and no readout: still out while the race runs (with
// a start that has passed or none in the event), not started yet before the
// start, and did not start once the race is closed or the list made final;
// the same in Foot-O and Score-O, under the rows that have a readout.
TEST(ResultListWithoutReadout, StillOutUntilTheRaceIsClosed) {
    using S = ResultStatus;
    // A fixed time, not the clock, so that the cases around 3600 s fall on a known side of it.
    const QDateTime now = DateTimeOfValue(At(3600)); // an hour after the first start
    struct Case {
        const char* what;
        int startSeconds; // after kStart; -1: no start in the event
        bool closed;
        bool final;
        ResultStatus status;
    };
    // A start equal to now counts as passed, while one 60 s later does not. Closing the race
    // overrides the start time: even a runner whose start is still to come is then listed as not
    // started.
    const Case cases[] = {
        {"started an hour ago", 0, false, false, S::Active},
        {"starts in a minute", 3660, false, false, S::Inactive},
        {"started this second", 3600, false, false, S::Active},
        {"no start time", -1, false, false, S::Active},
        {"race closed", 0, true, false, S::DidNotStart},
        {"race closed before the start", 3660, true, false, S::DidNotStart},
        {"made final", -1, false, true, S::DidNotStart},
    };
    // The rule must not depend on the kind of event, so each case runs against both.
    for (const bool score : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(score ? "Score-O, " : "Foot-O, ") + c.what);
            ResultSource source;
            source.runners = {Runner(1, "Abe", 201), Runner(2, "Ban", 202), Runner(3, "Cho", 0)};
            source.readouts = {Readout(1, 201, 1000, {{31, 200}})};
            // Which of the two is filled decides the kind of list: points without foot courses
            // make a Score-O list, and foot courses a Foot-O list.
            if (score) {
                source.scoreSide.course.points = {{31, 10.0f}};
            } else {
                source.courses = {CourseRow{QStringLiteral("A"), {31}}};
                for (int runner = 1; runner <= 3; ++runner)
                    source.runnerCourses.insert(runner, QStringLiteral("A"));
            }
            // Only Ban, runner 2, gets a start in the event; Abe's time comes from his readout.
            if (c.startSeconds >= 0)
                source.scoreSide.starts.insert(2, At(c.startSeconds));
            if (c.closed)
                source.raceClosedAt = QStringLiteral("2025-06-01T15:00:00+09:00");
            source.final = c.final;
            const ResultList list = BuildResultList(source, now);
            // Either a closing time or the final mark closes the list.
            EXPECT_EQ(list.closed, c.closed || c.final);
            // Cho has no card: not in the list.
            ExpectRows(list.parts[0], {{"Abe", 1, S::OK, 1000, score ? 10.0f : kNoNumber},
                                       {"Ban", 0, c.status, -1, kNoNumber}});
            const ResultListRow& ban = list.parts[0].rows[1];
            EXPECT_EQ(ban.startTime, c.startSeconds >= 0 ? At(c.startSeconds) : kNoDateTime);
            // 0 marks a row that no readout stands behind.
            EXPECT_EQ(ban.readoutId, 0);
        }
    }
}

// Follows one source through three states: empty, with score points, and with a foot course added.
// The last is no score event although the points are still there, so foot courses take precedence.
TEST(ResultListKind, ScoreCourseWithoutFootCoursesMakesAScoreList) {
    ResultSource source;
    EXPECT_FALSE(source.IsScoreEvent());
    source.scoreSide.course.points.insert(31, 10.0f);
    EXPECT_TRUE(source.IsScoreEvent());
    source.courses.append(CourseRow{QStringLiteral("A"), {31}});
    EXPECT_FALSE(source.IsScoreEvent());
}

} // namespace
} // namespace kavro::client
