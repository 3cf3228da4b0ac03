// The stored form of punch lists (PunchesToText / PunchesFromText), which
// the card store and the station's journal read back: every punch comes back
// with a control code and a time that is a date-time value or -1.

#include "CardPunchText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kavro {
namespace {

struct StoredPunchesCase {
    const char* text;
    QList<CardPunch> punches;
};

TEST(PunchTextTest, StoredPunchesReadBackWithTimesOrNone) {
    const StoredPunchesCase cases[] = {
        {"31@46158.420254629627;32@46158.5", {{31, 46158.420254629627}, {32, 46158.5}}},
        {"", {}},
        {";;31@-1;", {{31, -1.0}}},
        {"31;32@46158.5", {{32, 46158.5}}},
        {"x@46158.5", {{0, 46158.5}}},
        {"31@x;32@", {{31, -1.0}, {32, -1.0}}},
        {"31@nan;32@NaN", {{31, -1.0}, {32, -1.0}}},
        {"31@inf;32@-inf;33@1e400", {{31, -1.0}, {32, -1.0}, {33, -1.0}}},
    };
    for (const StoredPunchesCase& c : cases) {
        SCOPED_TRACE(c.text);
        const QList<CardPunch> punches = PunchesFromText(QString::fromLatin1(c.text));
        ASSERT_EQ(punches.size(), c.punches.size());
        for (qsizetype i = 0; i < punches.size(); ++i) {
            EXPECT_EQ(punches[i].controlCode, c.punches[i].controlCode);
            EXPECT_TRUE(std::isfinite(punches[i].time));
            EXPECT_EQ(punches[i].time, c.punches[i].time);
        }
        // What is read back is stored and read again the same.
        const QList<CardPunch> again = PunchesFromText(PunchesToText(punches));
        ASSERT_EQ(again.size(), punches.size());
        for (qsizetype i = 0; i < punches.size(); ++i) {
            EXPECT_EQ(again[i].controlCode, punches[i].controlCode);
            EXPECT_EQ(again[i].time, punches[i].time);
        }
    }
}

} // namespace
} // namespace kavro
