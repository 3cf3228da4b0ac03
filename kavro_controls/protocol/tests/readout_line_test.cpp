// The text form of readouts shared by the reader tool, the emulator and the
// simulator port.

#include "ReadoutLine.h"

#include <gtest/gtest.h>

namespace kavro::reader {
namespace {

// Each line must come back character for character, so the samples use single spaces and two-digit
// clock fields. They cover missing start and finish times, a card without punches, punches without
// a time, and +0, which is a real time and not a missing one.
TEST(ReadoutLineTest, ParsedAndFormattedBack) {
    const char* lines[] = {
        "1 8001234 10:00:00 10:42:13 31@10:05:10 32@10:12:40",
        "0 1001 - - 31@+300 32@+740",
        "1 5 - 00:00:00",
        "1 77 09:00:00 - 31@09:10:00 70@- 71@-",
        "0 9 10:00:00 - 31@+0",
    };
    for (const char* text : lines) {
        QString error;
        const auto readout = ParseReadoutLine(QString::fromLatin1(text), &error);
        ASSERT_TRUE(readout) << text << error.toStdString();
        EXPECT_EQ(FormatReadoutLine(*readout), QString::fromLatin1(text));
    }
    QString error;
    // Extra spaces before, between and after the fields are accepted when parsing.
    const auto emitLine = ParseReadoutLine(QStringLiteral("  0   1001 - -   31@+300 "), &error);
    ASSERT_TRUE(emitLine);
    EXPECT_EQ(emitLine->kind, 0);
    EXPECT_TRUE(emitLine->relativeTimes);
    EXPECT_EQ(emitLine->punches.value(0), (ReadPunch{31, 300}));
    const auto si = ParseReadoutLine(QStringLiteral("1 5 23:59:59 - 40@-"), &error);
    ASSERT_TRUE(si);
    // 23:59:59 is 23 * 3600 + 59 * 60 + 59 = 86399 seconds after midnight.
    EXPECT_EQ(si->start, 86399);
    EXPECT_EQ(si->punches.value(0), (ReadPunch{40, std::nullopt}));
}

TEST(ReadoutLineTest, MalformedLinesAreRefusedWithTheReason) {
    // The second text only has to occur somewhere in the error message. The last two cases show
    // that clock times and relative times may not share a line, whichever card kind it names.
    const std::pair<const char*, const char*> cases[] = {
        {"0 1001 -", "KIND CARD START FINISH"},
        {"2 1001 - -", "card kind"},
        {"0 x - -", "card number"},
        {"0 -5 - -", "card number"},
        {"0 1 25:00:00 -", "hh:mm:ss"},
        {"0 1 - - 31", "CODE@"},
        {"0 1 - - 31@10:00", "CODE@"},
        {"0 1 - - x@+5", "CODE@"},
        {"0 1 - - 31@+x", "+SECONDS"},
        {"0 1 - - 31@+-4", "+SECONDS"},
        {"0 1 - - 31@+5 32@10:00:00", "mixed"},
        {"1 1 - - 31@10:00:00 32@+5", "mixed"},
    };
    for (const auto& [line, reason] : cases) {
        QString error;
        EXPECT_FALSE(ParseReadoutLine(QString::fromLatin1(line), &error)) << line;
        EXPECT_TRUE(error.contains(QString::fromLatin1(reason)))
            << line << " " << error.toStdString();
    }
}

TEST(ReadoutLineTest, ClockTextWrapsAroundTheDay) {
    EXPECT_EQ(ClockText(0), QStringLiteral("00:00:00"));
    EXPECT_EQ(ClockText(13 * 3600 + 5 * 60 + 9), QStringLiteral("13:05:09"));
    // Times outside one day are folded back into it: -3600 + 86400 = 82800, which is 23:00:00, and
    // 86461 - 86400 = 61, which is 00:01:01.
    EXPECT_EQ(ClockText(-3600), QStringLiteral("23:00:00"));
    EXPECT_EQ(ClockText(86400 + 61), QStringLiteral("00:01:01"));
}

} // namespace
} // namespace kavro::reader
