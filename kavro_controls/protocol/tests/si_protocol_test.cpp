// The SI extended protocol: CRC, frames, card memory of every card type,
// the 12-hour rule and the host session against a scripted station.

#include "ProtocolTestSupport.h"
#include "ReadoutLine.h"
#include "SiCardMemory.h"
#include "SiFrames.h"
#include "SiReaderSession.h"

#include <gtest/gtest.h>

namespace kavro::reader::test {
namespace {

// The first two bytes are the starting value of the CRC. Two bytes alone therefore come back
// unchanged, B1 00 as 0xB100, and fewer than two give 0. The three-byte vector F0014D covers an
// odd length, where the last byte has no partner.
TEST(SiCrcTest, PublishedVectors) {
    const std::pair<const char*, quint16> cases[] = {
        {"F0014D", 0x6D0A},           {"83020080", 0xBF17}, {"EF0100", 0xE209}, {"B100", 0xB100},
        {"E506000B0004663D", 0x8389}, {"", 0x0000},         {"B1", 0x0000},
    };
    for (const auto& [hex, crc] : cases)
        EXPECT_EQ(SiCrc(Hex(hex)), crc) << hex;
}

// A frame is 02, command, length, data, CRC with its high byte first, and 03. The CRC covers
// command, length and data: F0 01 4D gives 6D0A, as in the vectors above. The wake byte FF isn't
// part of it; whoever sends the frame puts it in front.
TEST(SiFrameTest, FrameLayoutAndReadBack) {
    EXPECT_EQ(MakeSiFrame(0xF0, Hex("4D")), Hex("02F0014D6D0A03"));
    EXPECT_EQ(MakeSiFrame(0xB1, {}), Hex("02B100B10003"));
}

// The same stream must give the same frames however it is cut into chunks. It mixes junk, two
// kinds of damage and a lone NAK byte between good frames, so the reader has to find its place
// again after each of them.
TEST(SiFrameTest, SplitJoinedJunkAndCorruptFrames) {
    const QByteArray a = MakeSiFrame(0xE5, Hex("000B0004663D"));
    const QByteArray b = MakeSiFrame(0xE7, Hex("000B0004663D"));
    QByteArray bad = a;
    bad[5] = static_cast<char>(bad[5] ^ 0x40); // a damaged data byte: the CRC fails
    // Here the CRC is right and the end byte alone is wrong, which must be enough to refuse the
    // frame. The good copy of b follows directly, so the reader may not swallow its first bytes
    // while giving up this one.
    QByteArray noEnd = b;
    noEnd[noEnd.size() - 1] = 0x00;
    const QByteArray stream = Hex("FFFF") + a + Hex("1234") + bad + noEnd + b + Hex("15") + a;

    struct Case {
        const char* name;
        QList<int> chunks; // sizes; the rest comes last
    };
    const Case cases[] = {
        {"whole", {}},
        {"byte by byte", QList<int>(stream.size() - 1, 1)},
        {"64-byte chunks", {64}}, // the stream is 65 bytes: one chunk of 64, then the rest
        {"odd chunks", {3, 7, 1, 13, 2}},
    };
    for (const Case& c : cases) {
        SiFrameReader reader;
        QList<SiFrame> frames;
        // `at` is both the offset in the stream and the time in milliseconds given to Feed, so
        // time moves on with the bytes and doesn't run backwards.
        qsizetype at = 0;
        for (int size : c.chunks) {
            frames += reader.Feed(QByteArrayView(stream).sliced(at, size), at);
            at += size;
        }
        frames += reader.Feed(QByteArrayView(stream).sliced(at), at);
        // Whole frames are picked out and checked in their order. Of the damaged ones only the
        // number is checked, not where they stand among the others.
        QList<SiFrame> whole;
        for (const SiFrame& frame : frames)
            if (!frame.damaged)
                whole.append(frame);
        // The checks below index the list, so a wrong count has to stop the test first.
        ASSERT_EQ(whole.size(), 4) << c.name;
        EXPECT_EQ(whole[0].command, 0xE5) << c.name;
        EXPECT_EQ(whole[0].data, Hex("000B0004663D")) << c.name;
        EXPECT_EQ(whole[1].command, 0xE7) << c.name;
        // A single 0x15 outside a frame comes out as a whole frame with that byte as its command.
        EXPECT_EQ(whole[2].command, kSiNak) << c.name;
        EXPECT_EQ(whole[3].command, 0xE5) << c.name;
        EXPECT_EQ(frames.size() - whole.size(), 2) << c.name;
        EXPECT_EQ(reader.CorruptFrames(), 2) << c.name;
    }
}

// The result is the earliest time at or after the reference that differs from the card's time by a
// multiple of 12 hours. For 0:30 against 13:00, 12:30 is still too early, so it becomes 24:30.
// Times are plain seconds that may pass 24 hours or go below zero, which is how the days before
// and after are told apart.
TEST(TwelveHourTest, PlacementAgainstTheReference) {
    struct Case {
        int time;
        int reference;
        int placed;
    };
    const Case cases[] = {
        {Hms(10, 0, 0), Hms(9, 0, 0), Hms(10, 0, 0)},
        {Hms(1, 30, 0), Hms(13, 0, 0), Hms(13, 30, 0)},
        {Hms(0, 30, 0), Hms(13, 0, 0), Hms(24, 30, 0)},
        {Hms(10, 0, 0), Hms(10, 0, 0), Hms(10, 0, 0)}, // equal is not before
        {Hms(10, 0, 0), Hms(-3, 0, 0), Hms(-2, 0, 0)}, // 22:00 the day before
        {Hms(11, 59, 59), Hms(12, 0, 0), Hms(23, 59, 59)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceTwelveHourTime(c.time, c.reference), c.placed)
            << c.time << " " << c.reference;
}

// An SI-Card 5 stores 12-hour times, so the host clock decides which half of the day is meant. The
// same memory is decoded with different clocks. At 13:00 the start stays 10:00, at 23:30 it
// becomes 22:00, and the punch stored as 0:20 follows its predecessor across noon or across
// midnight.
TEST(SiCardMemoryTest, Card5NumberSeriesAndTwelveHourTimes) {
    struct Case {
        const char* name;
        int number;
        // From series 2 up the series goes in front of the stored number: series 3 with 12345 is 3
        // * 100000 + 12345 = 312345. Series 0 and 1 leave the number as it is.
        int series;
        int clock;
        const char* line;
    };
    // Punch times on the card: 10:05, 11:50, 12:20 (0:20 on a 12-hour card).
    const Case cases[] = {
        {"morning race", 1001, 0, Hms(11, 0, 0) + Hms(2, 0, 0),
         "1 1001 10:00:00 12:40:00 31@10:05:00 32@11:50:00 33@12:20:00"},
        {"evening race", 1001, 1, Hms(23, 30, 0),
         "1 1001 22:00:00 00:40:00 31@22:05:00 32@23:50:00 33@00:20:00"},
        {"series 3", 12345, 3, Hms(15, 0, 0),
         "1 312345 10:00:00 12:40:00 31@10:05:00 32@11:50:00 33@12:20:00"},
    };
    for (const Case& c : cases) {
        const QByteArray image =
            Si5Image(c.number, c.series, Hms(10, 0, 0), Hms(0, 40, 0), Hms(9, 50, 0),
                     {{31, Hms(10, 5, 0)}, {32, Hms(11, 50, 0)}, {33, Hms(0, 20, 0)}});
        const auto readout = DecodeSiCard5(image, c.clock);
        // The readout is empty when the memory can't be decoded, so it must be checked before it
        // is dereferenced.
        ASSERT_TRUE(readout) << c.name;
        EXPECT_EQ(FormatReadoutLine(*readout), QString::fromLatin1(c.line)) << c.name;
        EXPECT_EQ(readout->cardType, QStringLiteral("SI-Card 5"));
        ASSERT_TRUE(readout->check) << c.name;
        // The check comes before the start, so it can't be placed forward from it: 9:50 has to
        // land ten minutes before 10:00 or 22:00, not twelve hours later. The comparison with
        // 21:00 picks out the evening case.
        EXPECT_EQ(ClockText(*readout->check), c.clock > Hms(21, 0, 0) ? "21:50:00" : "09:50:00")
            << c.name;
    }
}

// The card has room for 30 punches with times and for the bare codes of six more. With -1 for
// check, start and finish the readout must leave start and finish empty, not put them at midnight,
// and the punch times are placed by the clock alone.
TEST(SiCardMemoryTest, Card5With36PunchesAndEmptyTimes) {
    QList<std::pair<int, int>> punches;
    for (int i = 0; i < 36; ++i)
        punches.append({40 + i, Hms(9, 1, 0) + 60 * i});
    const auto readout = DecodeSiCard5(Si5Image(4711, 0, -1, -1, -1, punches), Hms(12, 0, 0));
    ASSERT_TRUE(readout);
    EXPECT_FALSE(readout->start);
    EXPECT_FALSE(readout->finish);
    ASSERT_EQ(readout->punches.size(), 36);
    EXPECT_EQ(readout->punches[0], (ReadPunch{40, Hms(9, 1, 0)}));
    // Punch 30 is the last one with a time: 9:01 plus 29 minutes is 9:30.
    EXPECT_EQ(readout->punches[29], (ReadPunch{69, Hms(9, 30, 0)}));
    for (int i = 30; i < 36; ++i) // the codes of punches 31-36 have no time
        EXPECT_EQ(readout->punches[i], (ReadPunch{40 + i, std::nullopt})) << i;
    // A punch without a time is written with "-" and still keeps its code and its place in the
    // line.
    EXPECT_TRUE(FormatReadoutLine(*readout).endsWith(QStringLiteral("69@09:30:00 70@- 71@- 72@- "
                                                                    "73@- 74@- 75@-")));
}

// Blocks 6 and 7 hold the first 64 punches, and later ones go on in blocks 2 and 3. The block
// order 6, 7, 2, 3 is therefore the punch order, and reading by rising block number would mix them
// up.
TEST(SiCardMemoryTest, Card6WithBlocksSixSevenAndTwoOn) {
    for (int count : {3, 64, 100}) {
        QList<std::pair<int, int>> punches;
        // The second punch gets code 31 + 1 + 300 = 332, too big for one byte, so a decoder that
        // takes just the low byte fails on it.
        for (int i = 0; i < count; ++i)
            punches.append({31 + i % 200 + (i == 1 ? 300 : 0), Hms(14, 0, 0) + 30 * i});
        const QList<QByteArray> blocks = Si6Blocks(654321, Hms(13, 59, 0), Hms(15, 0, 1), punches);
        QList<int> expected = {6, 7};
        if (count > 64)
            expected += {2, 3};
        // Block 0 alone must tell which blocks to read next. Both 6 and 7 are wanted even for
        // three punches.
        EXPECT_EQ(SiCard6BlocksNeeded(blocks[0]), expected) << count;
        SiBlocks read;
        // The decoder gets exactly the blocks that were asked for, so a block left out of the
        // request shows up as a failed read.
        for (int b : QList<int>{0} + expected)
            read.insert(b, blocks[b]);
        const auto readout = DecodeSiCard6(read);
        ASSERT_TRUE(readout) << count;
        EXPECT_EQ(readout->cardNumber, 654321);
        EXPECT_EQ(readout->start, Hms(13, 59, 0));
        EXPECT_EQ(readout->finish, Hms(15, 0, 1));
        ASSERT_EQ(readout->punches.size(), count);
        EXPECT_EQ(readout->punches[1].code, 332); // high code bits from PTD
        EXPECT_EQ(readout->punches.last(),
                  (ReadPunch{punches.last().first, punches.last().second}));
        // The block taken away is 7 for 3 and 64 punches and 3 for 100. A gap must give no readout
        // at all, not a shorter list of punches.
        read.remove(expected.last());
        EXPECT_FALSE(DecodeSiCard6(read)) << "a missing block gives no readout";
    }
}

// These card types share one layout of block 0 but differ in where the punches begin. Block 0
// gives type name and needed blocks, and the decoder then works on those blocks alone. It takes no
// clock, since the times on these cards cover the whole day.
TEST(SiCardMemoryTest, Card8FamilyTypesLayoutsAndBlocks) {
    struct Case {
        int type;
        int number;
        // A byte offset in the card memory; divided by the block size of 128 it gives the first
        // punch block, for example 136 / 128 = 1 and 512 / 128 = 4.
        int firstPunchAt;
        int count;
        const char* name;
        // Blocks to read besides block 0.
        QList<int> blocks;
    };
    // A punch takes four bytes. On the SI-Card 9, 18 punches end at 56 + 72 = 128 and just fit
    // into block 0, while 50 end at 256 and need block 1. On the SI-Card 10, 31 punches end at
    // 636, still inside block 4. Type F covers three products, told apart by the card number: 7, 8
    // and 9 million in these cases.
    const Case cases[] = {
        {0x2, 2123456, 136, 30, "SI-Card 8", {1}},
        {0x1, 1234567, 56, 18, "SI-Card 9", {}},
        {0x1, 1234567, 56, 50, "SI-Card 9", {1}},
        {0x4, 4012345, 176, 20, "pCard", {1}},
        {0xF, 7123456, 512, 31, "SI-Card 10", {4}},
        {0xF, 8123456, 512, 64, "SIAC", {4, 5}},
        {0xF, 9123456, 512, 128, "SI-Card 11", {4, 5, 6, 7}},
        {0xF, 7000001, 512, 0, "SI-Card 10", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<std::pair<int, int>> punches;
        // Odd punches run nine times as fast as even ones, so the times jump back and forth:
        // 11:09:09 for i = 1, then 11:02:02 for i = 2. The decoder has to keep the order on the
        // card and the times as stored, without sorting. The remainder keeps all times on the same
        // day, before 22:06:40.
        for (int i = 0; i < c.count; ++i)
            punches.append({100 + i, Hms(11, 0, 0) + (61 * i * (i % 2 ? 9 : 1)) % 40000});
        const QList<QByteArray> blocks = Si8Blocks(c.type, c.number, Hms(9, 58, 0), Hms(10, 0, 0),
                                                   Hms(18, 30, 5), c.firstPunchAt, punches);
        EXPECT_EQ(SiCard8TypeName(blocks[0]), QString::fromLatin1(c.name));
        // An empty list means that block 0 is enough, which is not the same as no list.
        ASSERT_EQ(SiCard8BlocksNeeded(blocks[0]), c.blocks);
        SiBlocks read{{0, blocks[0]}};
        for (int b : c.blocks)
            read.insert(b, blocks[b]);
        const auto readout = DecodeSiCard8(read);
        ASSERT_TRUE(readout);
        EXPECT_EQ(readout->cardNumber, c.number);
        EXPECT_EQ(readout->cardType, QString::fromLatin1(c.name));
        EXPECT_EQ(readout->check, Hms(9, 58, 0));
        EXPECT_EQ(readout->start, Hms(10, 0, 0));
        EXPECT_EQ(readout->finish, Hms(18, 30, 5));
        ASSERT_EQ(readout->punches.size(), c.count);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(readout->punches[i], (ReadPunch{punches[i].first, punches[i].second})) << i;
    }
    // A tCard (type 6) or an unknown type is not read.
    const QList<QByteArray> tcard = Si8Blocks(0x6, 6000001, -1, -1, -1, 512, {});
    // No value here says that the card can't be read, so a caller must test for it before using
    // the list.
    EXPECT_FALSE(SiCard8BlocksNeeded(tcard[0]));
    EXPECT_FALSE(DecodeSiCard8({{0, tcard[0]}}));
}

// Holds one session for a test and takes it through the start of a station. The tests play the
// station themselves: they feed its replies with made-up times and compare what the session wants
// to send.
class SiSessionTest : public ::testing::Test {
protected:
    // At 15:00 the 12-hour time 2:00 on an SI-Card 5 means 14:00; the expected lines depend on
    // this clock.
    SiSessionTest() : session([] { return Hms(15, 0, 0); }) {}

    // Call this first in a test that reads cards. A failed ASSERT leaves this helper but not the
    // test that called it, so later failures may be mere consequences of one here.
    void StartReady() {
        ReaderOutput out = session.Start(0);
        // The wake byte FF goes in front of this first command; the next one is sent without it.
        ASSERT_EQ(out.send, Hex("FF") + MakeSiFrame(0xF0, Hex("4D")));
        out = session.Feed(Reply(0xF0, Hex("4D")), 10);
        ASSERT_EQ(out.send, MakeSiFrame(0x83, Hex("0080")));
        // The first value is the station's mode and the second its protocol setting; StationFaults
        // shows what other values lead to.
        out = session.Feed(Reply(0x83, Settings(0x05, 0x05)), 20);
        ASSERT_EQ(out.events.size(), 1);
        EXPECT_EQ(out.events[0].type, ReaderEvent::Type::Ready);
        EXPECT_EQ(out.events[0].detail, QStringLiteral("SI station 0023"));
        EXPECT_TRUE(session.IsReady());
    }

    SiReaderSession session;
};

TEST_F(SiSessionTest, Card5InsertReadAcknowledge) {
    StartReady();
    ReaderOutput out = session.Feed(Reply(0xE5, Hex("0000") + Hex("03E9")), 100);
    ASSERT_EQ(out.events.size(), 1);
    EXPECT_EQ(out.events[0].type, ReaderEvent::Type::CardInserted);
    EXPECT_EQ(out.events[0].cardNumber, 1001);
    EXPECT_EQ(out.send, MakeSiFrame(0xB1, {}));
    // Start and punches are stored as 2:00 and later, and come out as 14:00 and later.
    const QByteArray image = Si5Image(1001, 0, Hms(2, 0, 0), Hms(2, 30, 0), -1,
                                      {{31, Hms(2, 10, 0)}, {32, Hms(2, 20, 0)}});
    const QByteArray reply = Reply(0xB1, image);
    // The first chunk is an unfinished frame, so the session must wait without an event, and must
    // not take it for damage.
    out = session.Feed(reply.first(64), 200); // a USB station sends in chunks
    EXPECT_TRUE(out.events.isEmpty());
    out = session.Feed(reply.sliced(64), 210);
    ASSERT_EQ(out.events.size(), 1);
    EXPECT_EQ(out.events[0].type, ReaderEvent::Type::CardRead);
    EXPECT_EQ(FormatReadoutLine(out.events[0].readout),
              QStringLiteral("1 1001 14:00:00 14:30:00 31@14:10:00 32@14:20:00"));
    EXPECT_EQ(out.send, Hex("06"));
}

// Two cards follow each other in one session, so nothing of the first may be left when the second
// is read.
TEST_F(SiSessionTest, Card10InOneGoAndCard8BlockByBlock) {
    StartReady();
    const QList<std::pair<int, int>> punches = {{31, Hms(10, 1, 0)}, {32, Hms(10, 2, 0)}};
    // SI-Card 10: EF 08 gives blocks 0, 4, 5, 6, 7.
    const QList<QByteArray> si10 =
        Si8Blocks(0xF, 7654321, -1, Hms(10, 0, 0), Hms(10, 3, 0), 512, punches);
    ReaderOutput out = session.Feed(Reply(0xE8, Hex("0F74CBB1")), 100);
    // value(0) gives a default event when the list is empty, so a missing event fails the check
    // instead of reading past the end.
    EXPECT_EQ(out.events.value(0).cardNumber, 7654321);
    EXPECT_EQ(out.send, MakeSiFrame(0xEF, Hex("08")));
    QByteArray replies;
    // All five replies arrive in a single feed and must end in one event, with the acknowledgement
    // sent once.
    for (int b : {0, 4, 5, 6, 7})
        replies += BlockReply(0xEF, b, si10[b]);
    out = session.Feed(replies, 200);
    ASSERT_EQ(out.events.size(), 1);
    EXPECT_EQ(out.events[0].type, ReaderEvent::Type::CardRead);
    EXPECT_EQ(FormatReadoutLine(out.events[0].readout),
              QStringLiteral("1 7654321 10:00:00 10:03:00 31@10:01:00 32@10:02:00"));
    EXPECT_EQ(out.send, Hex("06"));

    // SI-Card 8: block 0, then block 1.
    const QList<QByteArray> si8 = Si8Blocks(0x2, 2000123, -1, -1, Hms(13, 0, 0), 136, punches);
    out = session.Feed(Reply(0xE8, Hex("001E84FB")), 300);
    EXPECT_EQ(out.events.value(0).cardNumber, 2000123);
    EXPECT_EQ(out.send, MakeSiFrame(0xEF, Hex("00")));
    out = session.Feed(BlockReply(0xEF, 0, si8[0]), 310);
    EXPECT_TRUE(out.events.isEmpty());
    // The punches of this card begin at byte 136, past the end of block 0, so the session can't
    // finish yet and asks for block 1.
    EXPECT_EQ(out.send, MakeSiFrame(0xEF, Hex("01")));
    out = session.Feed(BlockReply(0xEF, 1, si8[1]), 320);
    ASSERT_EQ(out.events.size(), 1);
    EXPECT_EQ(FormatReadoutLine(out.events[0].readout),
              QStringLiteral("1 2000123 - 13:00:00 31@10:01:00 32@10:02:00"));
}

// The first request brings blocks 0, 6 and 7 with 64 punches. The other six fit into block 2, so
// block 3 must not be asked for and the card is complete once block 2 is in.
TEST_F(SiSessionTest, Card6WithMoreThan64Punches) {
    StartReady();
    QList<std::pair<int, int>> punches;
    for (int i = 0; i < 70; ++i)
        punches.append({50 + i, Hms(8, 0, 0) + i});
    const QList<QByteArray> blocks = Si6Blocks(500001, Hms(8, 0, 0), -1, punches);
    ReaderOutput out = session.Feed(Reply(0xE6, Hex("0007A121")), 100);
    EXPECT_EQ(out.send, MakeSiFrame(0xE1, Hex("08")));
    out = session.Feed(BlockReply(0xE1, 0, blocks[0]) + BlockReply(0xE1, 6, blocks[6]) +
                           BlockReply(0xE1, 7, blocks[7]),
                       200);
    EXPECT_EQ(out.send, MakeSiFrame(0xE1, Hex("02")));
    out = session.Feed(BlockReply(0xE1, 2, blocks[2]), 300);
    ASSERT_EQ(out.events.size(), 1);
    EXPECT_EQ(out.events[0].readout.punches.size(), 70);
    // The last code is 50 + 69 = 119. Hms adds up seconds, so 8:00:69 is the same value as
    // 8:01:09.
    EXPECT_EQ(out.events[0].readout.punches[69], (ReadPunch{119, Hms(8, 0, 69)}));
}

// Each case inserts a card and then ends the read in another way. The cases share the session, so
// a failure that left something behind would spoil the next insert.
TEST_F(SiSessionTest, ReadFailuresEndTheCard) {
    StartReady();
    struct Case {
        const char* name;
        // Empty bytes stand for silence: the test then calls Tick instead of Feed.
        QByteArray event; // after the insert
        qint64 at;
        ReadFault fault;
    };
    // The time allowed for a reply counts from the request sent at 100 and is over exactly at
    // kCardReplyMs.
    const Case cases[] = {
        {"removed", Reply(0xE7, Hex("0000") + Hex("03E9")), 150, ReadFault::CardRemoved},
        {"NAK", Hex("15"), 150, ReadFault::Refused},
        {"silence", QByteArray(), 100 + SiReaderSession::kCardReplyMs, ReadFault::NoReply},
    };
    for (const Case& c : cases) {
        ReaderOutput out = session.Feed(Reply(0xE5, Hex("0000") + Hex("03E9")), 100);
        ASSERT_EQ(out.events.value(0).type, ReaderEvent::Type::CardInserted) << c.name;
        out = c.event.isEmpty() ? session.Tick(c.at) : session.Feed(c.event, c.at);
        ASSERT_EQ(out.events.size(), 1) << c.name;
        EXPECT_EQ(out.events[0].type, ReaderEvent::Type::ReadFailed) << c.name;
        EXPECT_EQ(out.events[0].cardNumber, 1001) << c.name;
        EXPECT_EQ(out.events[0].readFault, c.fault) << c.name;
        // 06 acknowledges a card that was read, so it must not go out for a failed one.
        EXPECT_FALSE(out.send.contains('\x06')) << c.name;
        EXPECT_TRUE(session.IsReady()) << c.name;
    }
    // An unsupported card type after block 0.
    session.Feed(Reply(0xE8, Hex("005B8D81")), 500);
    // The insert frame is accepted as usual; it is the type in block 0 that shows the card can't
    // be read, so the failure comes one step later.
    const QList<QByteArray> tcard = Si8Blocks(0x6, 6000001, -1, -1, -1, 512, {});
    const ReaderOutput out = session.Feed(BlockReply(0xEF, 0, tcard[0]), 510);
    ASSERT_EQ(out.events.size(), 1);
    EXPECT_EQ(out.events[0].readFault, ReadFault::UnsupportedCard);
}

// A station that answers with unfit settings is refused with its own fault, and one that doesn't
// answer is given up after a second try.
TEST_F(SiSessionTest, StationFaults) {
    struct Case {
        const char* name;
        QByteArray settings;
        StationFault fault;
    };
    // Each case changes one of the two values from the good pair 5, 5, so the fault can be traced
    // to that value.
    const Case cases[] = {
        {"control mode", Settings(0x02, 0x05), StationFault::NotReadOut},
        {"old protocol", Settings(0x05, 0x04), StationFault::NotExtended},
    };
    for (const Case& c : cases) {
        SiReaderSession station([] { return 0; });
        station.Start(0);
        station.Feed(Reply(0xF0, Hex("4D")), 10);
        const ReaderOutput out = station.Feed(Reply(0x83, c.settings), 20);
        ASSERT_EQ(out.events.size(), 1) << c.name;
        EXPECT_EQ(out.events[0].type, ReaderEvent::Type::StationFailed) << c.name;
        EXPECT_EQ(out.events[0].stationFault, c.fault) << c.name;
        EXPECT_FALSE(station.IsReady());
    }
    // No answer: set-direct is sent twice, then the station is given up.
    SiReaderSession silent([] { return 0; });
    silent.Start(0);
    // One millisecond before the limit nothing may be repeated; at the limit the same command goes
    // out again, wake byte included.
    EXPECT_TRUE(silent.Tick(SiReaderSession::kAnswerMs - 1).send.isEmpty());
    EXPECT_EQ(silent.Tick(SiReaderSession::kAnswerMs).send,
              Hex("FF") + MakeSiFrame(0xF0, Hex("4D")));
    // The second wait began at kAnswerMs, so by three times that value it is well over. The late
    // tick must give the fault once and not start another try.
    const ReaderOutput out = silent.Tick(3 * SiReaderSession::kAnswerMs);
    ASSERT_EQ(out.events.size(), 1);
    EXPECT_EQ(out.events[0].stationFault, StationFault::NoAnswer);
}

} // namespace
} // namespace kavro::reader::test
