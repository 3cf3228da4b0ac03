// A Score-O control counts once, on its earliest punch in time, wherever that
// punch stands in the card's list.

#include "TestReadouts.h"
#include "results/ScoreRules.h"

#include <gtest/gtest.h>

namespace kavro::client {
namespace {

using test::At;
using test::kStart;

// Runs EvaluateScore on short punch lists and checks which punch of a repeated control earns the
// points. The outcome has a row for each punch in card order, followed by the finish row, so the
// expected points match by index. In the second case 31 is punched at 900 s and again at 200 s:
// the later entry gets the 10 points, and with 20 for control 32 the raw total is 30.
TEST(ScoreFirstPunchTest, EarliestPunchInTimeCountsNotTheFirstInTheList) {
    struct Case {
        const char* what;
        QList<CardPunch> punches;
        QList<float> points; // per punch row, before the finish row
    };
    const Case cases[] = {
        {"card order is time order", {{31, At(60)}, {31, At(120)}}, {10, 0}},
        {"a later list entry punched earlier",
         {{31, At(900)}, {32, At(300)}, {31, At(200)}},
         {0, 20, 10}},
        {"equal times keep the card's order", {{31, At(200)}, {31, At(200)}}, {10, 0}},
        {"a timed punch before one without a time", {{31, kNoDateTime}, {31, At(400)}}, {0, 10}},
        {"without any time the first in the list", {{31, kNoDateTime}, {31, kNoDateTime}}, {10, 0}},
    };
    ScoreCourse course;
    course.points = {{31, 10.0f}, {32, 20.0f}};
    for (const Case& c : cases) {
        ScoreInput input;
        input.startTime = kStart;
        input.finishTime = At(1800);
        input.punches = c.punches;
        const ScoreOutcome outcome = EvaluateScore(course, input);
        // Has to stop the test on a wrong size, since the loop below indexes these rows.
        ASSERT_EQ(outcome.punches.size(), c.points.size() + 1) << c.what;
        float raw = 0;
        for (int i = 0; i < c.points.size(); ++i) {
            EXPECT_EQ(outcome.punches[i].Point, c.points[i]) << c.what << " row " << i;
            EXPECT_EQ(outcome.punches[i].PunchTime, c.punches[i].time) << c.what; // card order
            // Sums the expected points, so the total also shows that a repeated control is not
            // counted twice.
            raw += c.points[i];
        }
        EXPECT_EQ(outcome.rawPoint, raw) << c.what;
    }
}

} // namespace
} // namespace kavro::client
