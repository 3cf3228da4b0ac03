// Score-O scoring rules, the Foot-O course check and readout keys.

#include "TestReadouts.h"
#include "impl/CardRecordImpl.h"
#include "impl/FootCardChannel.h"
#include "results/FootRules.h"
#include "results/ScoreRules.h"

#include <gtest/gtest.h>

namespace kavro::client {
namespace {

using test::kSecond;
using test::kStart;

// The points are exactly representable as float, as are their sums in these tests, so the results
// can be compared with EXPECT_EQ.
ScoreCourse Course() {
    ScoreCourse course;
    course.points = {{31, 10.0f}, {32, 20.0f}, {33, 30.0f}, {34, 12.5f}};
    course.timeLimitSeconds = 3600;
    course.penaltyPerMinute = 5.0f;
    return course;
}

// The first punch comes 120 seconds after the start and each further one 60 seconds later,
// whatever `seconds` is. Only the finish depends on `seconds`, so a case can change the running
// time without touching the punches.
ScoreInput RunOf(int seconds, QList<int> codes) {
    ScoreInput input;
    input.startTime = kStart;
    input.finishTime = kStart + seconds * kSecond;
    int at = 60;
    for (int code : codes)
        input.punches.append(CardPunch{code, kStart + (at += 60) * kSecond});
    return input;
}

// One row of the table below: the run, the values set by hand, and the expected outcome.
struct ScoreCase {
    const char* what;
    int seconds;
    QList<int> codes;
    // kNoNumber here or in manualAdjust means that nothing was set by hand and the computed value
    // stands. Zero is a real value.
    float manualRaw;
    float manualAdjust;
    float raw;
    // A penalty is negative; the result is raw plus adjust, held at zero from below.
    float adjust;
    const char* result;
};

TEST(ScoreRulesTest, PointsPenaltiesAndManualValues) {
    // With 3601 seconds the run is one second over, which starts one minute: 60 - 5 = 55. With
    // 4800 seconds it is 20 minutes over, so adjust is -100 and the result stops at "0", while
    // adjustPoint keeps the full -100. With 4000 seconds, seven started minutes would cost 35
    // points, but the manual zero replaces them and leaves 30.
    const std::vector<ScoreCase> cases = {
        {"in time", 3000, {31, 32}, kNoNumber, kNoNumber, 30, 0, "30"},
        {"exactly at the limit", 3600, {31, 32, 33}, kNoNumber, kNoNumber, 60, 0, "60"},
        {"one second over costs a minute", 3601, {31, 32, 33}, kNoNumber, kNoNumber, 60, -5, "55"},
        {"60 seconds over is one minute", 3660, {31}, kNoNumber, kNoNumber, 10, -5, "5"},
        {"61 seconds over is two minutes", 3661, {31, 32}, kNoNumber, kNoNumber, 30, -10, "20"},
        {"revisited control counts once",
         3000,
         {31, 32, 31, 32, 31},
         kNoNumber,
         kNoNumber,
         30,
         0,
         "30"},
        {"unknown controls earn nothing", 3000, {99, 31}, kNoNumber, kNoNumber, 10, 0, "10"},
        {"fractional points", 3000, {34, 31}, kNoNumber, kNoNumber, 22.5f, 0, "22.5"},
        {"never below zero", 3600 + 20 * 60, {31}, kNoNumber, kNoNumber, 10, -100, "0"},
        {"manual raw replaces raw", 3000, {31}, 70, kNoNumber, 70, 0, "70"},
        {"manual adjustment replaces penalty", 3601, {33}, kNoNumber, 4, 30, 4, "34"},
        {"manual zero adjustment", 4000, {33}, kNoNumber, 0, 30, 0, "30"},
        {"manual raw and adjustment", 4000, {33}, 50, -60, 50, -60, "0"},
    };
    for (const ScoreCase& c : cases) {
        ScoreInput input = RunOf(c.seconds, c.codes);
        // Set after RunOf, which leaves the manual values alone.
        input.manualRawPoint = c.manualRaw;
        input.manualAdjustPoint = c.manualAdjust;
        const ScoreOutcome outcome = EvaluateScore(Course(), input);
        EXPECT_EQ(outcome.rawPoint, c.raw) << c.what;
        EXPECT_EQ(outcome.adjustPoint, c.adjust) << c.what;
        EXPECT_EQ(outcome.resultText, QString::fromUtf8(c.result)) << c.what;
    }
}

TEST(ScoreRulesTest, PunchRowsCountEachControlOnItsFirstPunchAndEndWithTheFinish) {
    const ScoreOutcome outcome = EvaluateScore(Course(), RunOf(3000, {32, 31, 32}));
    // Three punches and the finish make four rows; the revisit keeps a row of its own but earns
    // nothing.
    ASSERT_EQ(outcome.punches.size(), 4);
    EXPECT_EQ(outcome.punches[0].Code, QStringLiteral("32"));
    // Punch numbers start at 1, while the list index starts at 0.
    EXPECT_EQ(outcome.punches[0].PunchNumber, 1);
    EXPECT_EQ(outcome.punches[0].Point, 20.0f);
    EXPECT_EQ(outcome.punches[1].Point, 10.0f);
    EXPECT_EQ(outcome.punches[2].Point, 0.0f); // the revisit
    EXPECT_EQ(outcome.punches[3].Code, QStringLiteral("F"));
    // The finish row carries the finish time of the input, not that of the last punch.
    EXPECT_DOUBLE_EQ(outcome.punches[3].PunchTime, kStart + 3000 * kSecond);
}

TEST(ScoreRulesTest, WithoutRunningTimeUnderATimeLimitThereIsNoResult) {
    struct Case {
        const char* what;
        bool noStart;
        bool noFinish;
        // Zero stands for no time limit.
        int limit;
        float manualAdjust;
        bool evaluable;
        const char* result;
    };
    // Each row lacks the start, the finish or both, so the running time is unknown throughout.
    // What differs is whether the penalty is still needed: without a limit there is none, and a
    // manual adjustment takes its place, as in 10 - 5 = 5.
    const Case cases[] = {
        {"no finish", false, true, 3600, kNoNumber, false, ""},
        {"no start", true, false, 3600, kNoNumber, false, ""},
        {"neither", true, true, 3600, kNoNumber, false, ""},
        {"no limit: no penalty to know", true, false, 0, kNoNumber, true, "10"},
        {"a manual adjustment replaces the penalty", true, false, 3600, -5, true, "5"},
    };
    for (const Case& c : cases) {
        // 9000 seconds would be 90 minutes over the limit and cost 450 points if the running time
        // were known, so a result of "10" shows that no penalty slipped in.
        ScoreInput input = RunOf(9000, {31});
        if (c.noStart)
            input.startTime = kNoDateTime;
        if (c.noFinish)
            input.finishTime = kNoDateTime;
        input.manualAdjustPoint = c.manualAdjust;
        ScoreCourse course = Course();
        course.timeLimitSeconds = c.limit;
        const ScoreOutcome outcome = EvaluateScore(course, input);
        EXPECT_EQ(outcome.runningSeconds, -1) << c.what;
        EXPECT_EQ(outcome.evaluable, c.evaluable) << c.what;
        // Raw points need only the punches, so they are counted even when no result can be given.
        EXPECT_EQ(outcome.rawPoint, 10.0f) << c.what;
        EXPECT_EQ(outcome.resultText, QString::fromUtf8(c.result)) << c.what;
        // An unknown penalty is reported as kNoNumber rather than 0, which would read as a run
        // within the limit.
        if (!c.evaluable) {
            EXPECT_EQ(outcome.adjustPoint, kNoNumber) << c.what;
        }
        // The finish row is there even when the finish time is missing.
        EXPECT_EQ(outcome.punches.last().Code, QStringLiteral("F")) << c.what;
    }
}

// Orienteering times count in whole seconds: each time of day is taken at
// its whole second before the difference, so two starts within the same
// second give the same time to the same finish.
TEST(ScoreRulesTest, RunningTimesCountInWholeSeconds) {
    const double finish = kStart + 2400 * kSecond; // 10:40:00
    // A start at 10:00:00.6 counts as 10:00:00 and gives 2400, where rounding would give 2399. A
    // start 0.4 seconds before ten is 9:59:59.6, counts as 9:59:59 and gives 2401.
    const struct {
        double start;
        int seconds;
    } cases[] = {
        {kStart + 0.4 * kSecond, 2400},
        {kStart + 0.6 * kSecond, 2400},
        {kStart + 1.0 * kSecond, 2399},
        {kStart - 0.4 * kSecond, 2401},
        {finish + kSecond, -1}, // a finish before the start
        {kNoDateTime, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunningSeconds(c.start, finish), c.seconds) << c.start;
    EXPECT_EQ(RunningSeconds(kStart, kNoDateTime), -1);
}

// Time over the limit is rounded up to whole minutes: 60 seconds over is one minute, 61 seconds is
// two.
TEST(ScoreRulesTest, StartedMinutes) {
    EXPECT_EQ(StartedMinutesOver(100, 0), 0); // no limit
    EXPECT_EQ(StartedMinutesOver(3600, 3600), 0);
    EXPECT_EQ(StartedMinutesOver(3601, 3600), 1);
    EXPECT_EQ(StartedMinutesOver(3660, 3600), 1);
    EXPECT_EQ(StartedMinutesOver(3661, 3600), 2);
}

TEST(FootCourseTest, ControlsMustBePunchedInOrder) {
    // All punches get the same time, so what is tested is their order in the list. The start and
    // finish are present, leaving the controls as the only thing that varies.
    const auto missing = [](const QList<int>& course, const QList<int>& codes) {
        FootCard card{{}, kStart, kStart + 600 * kSecond};
        for (int code : codes)
            card.punches.append({code, kStart + 60 * kSecond});
        return JudgeFoot(course, card).MissingControls();
    };
    const QList<int> course = {31, 32, 33};
    EXPECT_TRUE(missing(course, {31, 32, 33}).isEmpty());
    // The extra 45 and the repeated 31 are passed over and do not break the sequence.
    EXPECT_TRUE(missing(course, {31, 45, 32, 31, 33}).isEmpty());
    // A missed control does not hold up the ones after it: 33 still counts although 32 is absent.
    EXPECT_EQ(missing(course, {31, 33}), QList<int>{32});
    // 31 is found only at the last punch, and nothing follows it that could serve as 32 or 33.
    EXPECT_EQ(missing(course, {33, 32, 31}), (QList<int>{32, 33}));
    EXPECT_EQ(missing(course, {}), course);
    // A control that is on the course twice needs two punches; one punch fills only one of the two
    // places.
    EXPECT_EQ(missing({31, 31}, {31}), QList<int>{31});
}

// The one decision on a Foot-O result, which the station, the tool and the
// result lists share.
TEST(FootStatusTest, EachCardGetsOneStatus) {
    const QList<int> course = {31, 32};
    const QList<CardPunch> all = {{31, kStart + 100 * kSecond}, {32, kStart + 200 * kSecond}};
    const QList<CardPunch> one = {{31, kStart + 100 * kSecond}};
    const double finish = kStart + 600 * kSecond;
    struct Case {
        const char* label;
        // An empty optional means that there is no readout at all, unlike a card whose times are
        // missing.
        std::optional<FootCard> card;
        ResultStatus status;
        const char* code;
        int seconds;
    };
    // The rows fix which reason wins. A missing finish gives DNF even when a control is missing
    // too, and a missing start gives NE although every control was punched. The time is -1
    // whenever the start or finish is absent, while a missed control still leaves the 600 seconds.
    const Case cases[] = {
        {"every control, start and finish", FootCard{all, kStart, finish}, ResultStatus::OK, "OK",
         600},
        {"a control missed", FootCard{one, kStart, finish}, ResultStatus::MissingPunch, "MP", 600},
        {"every control, no finish", FootCard{all, kStart, kNoDateTime}, ResultStatus::DidNotFinish,
         "DNF", -1},
        {"a control missed, no finish", FootCard{one, kStart, kNoDateTime},
         ResultStatus::DidNotFinish, "DNF", -1},
        {"every control, no start", FootCard{all, kNoDateTime, finish}, ResultStatus::NotEvaluable,
         "NE", -1},
        {"no readout", std::nullopt, ResultStatus::DidNotStart, "DNS", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const FootVerdict verdict = JudgeFoot(course, c.card);
        EXPECT_EQ(verdict.status, c.status);
        EXPECT_EQ(FootStatusCode(verdict.status), QString::fromLatin1(c.code));
        EXPECT_EQ(verdict.runningSeconds, c.seconds);
    }
    // The start and finish that count: the card's start before the event's,
    // a finish set by hand before the card's.
    EXPECT_EQ(CountingStart(kNoDateTime, kStart), kStart);
    EXPECT_EQ(CountingStart(kStart, kStart + kSecond), kStart);
    EXPECT_EQ(CountingFinish(finish, kNoDateTime), finish);
    EXPECT_EQ(CountingFinish(finish, finish + kSecond), finish + kSecond);
}

// The key has to depend on the values alone, so that reading the same card again can be recognized
// and a card with further punches counts as a new readout.
TEST(ReadoutKeyTest, SameReadoutSameKeyNewPunchesNewKey) {
    ReadoutValues values;
    values.cardNumber = 5001;
    values.startTime = kStart;
    values.finishTime = kStart + 600 * kSecond;
    values.punches = {{31, kStart + 100 * kSecond}, {32, kStart + 200 * kSecond}};
    const Kind0RecordImpl first(values);
    EXPECT_EQ(first.ReadoutKey(), Kind0RecordImpl(values).ReadoutKey());
    EXPECT_TRUE(first.ReadoutKey().startsWith(QStringLiteral("5001-")));
    // Only the punches differ from the first readout; card number, start and finish stay the same,
    // so the change of key comes from the added punch.
    ReadoutValues more = values;
    more.punches.append({33, kStart + 300 * kSecond});
    EXPECT_NE(first.ReadoutKey(), Kind0RecordImpl(more).ReadoutKey());
    // Punches have to survive the trip to text and back, in number and in time.
    EXPECT_EQ(PunchesFromText(PunchesToText(values.punches)).size(), 2);
    EXPECT_DOUBLE_EQ(PunchesFromText(PunchesToText(values.punches))[1].time,
                     values.punches[1].time);

    // A readout of kind 1 offers itself through Kind1Record only, and Kind0Record gives nothing.
    const PhysicalCardDataImpl kind1(ReadoutValues{1, 77, -1, -1, {}});
    EXPECT_FALSE(kind1.Kind0Record());
    ASSERT_TRUE(kind1.Kind1Record());
    // Four zeros in the format pad 77 to 0077, and the escaped angle brackets come out as plain
    // characters.
    EXPECT_EQ(kind1.CardNumberText(QStringLiteral("\\<0000\\>")), QStringLiteral("<0077>"));
}

} // namespace
} // namespace kavro::client
