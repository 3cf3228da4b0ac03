// Emit 250 frames and MTR4 messages: checksums, split and repeated frames,
// the readers' own entries, status messages and resynchronisation.

#include "EmitProtocol.h"
#include "MtrProtocol.h"
#include "ProtocolTestSupport.h"
#include "ReadoutLine.h"

#include <gtest/gtest.h>

namespace kavro::reader::test {
namespace {

// Slot 0 is the start (code 0, time 0); the reader logs itself as 250.
const QList<std::pair<int, int>> kSlots = {{0, 0},    {31, 300},  {250, 9},
                                           {32, 740}, {33, 1205}, {250, 2100}};
// Expected text for kSlots. The start slot and both 250 slots are left out, and the other times
// stay as seconds after the start, so slot {31, 300} becomes 31@+300. The two dashes stand for the
// absent start and finish.
const char kLine[] = "0 123456 - - 31@+300 32@+740 33@+1205";

// Feeds the chunks in order on a made-up clock and collects the card reads. The clock moves on
// before each chunk, so with the default step the first chunk arrives at 10 ms and the second at
// 20 ms. Other event types are skipped here.
QList<CardReadout> ReadAll(ReaderProtocol& protocol, const QList<QByteArray>& chunks,
                           qint64 stepMs = 10) {
    QList<CardReadout> readouts;
    qint64 now = 0;
    for (const QByteArray& chunk : chunks) {
        const ReaderOutput out = protocol.Feed(chunk, now += stepMs);
        for (qsizetype i = 0; i < out.events.size(); ++i) {
            if (out.events[i].type != ReaderEvent::Type::CardRead)
                continue;
            // Each readout is announced by its card number first.
            EXPECT_GE(i, 1);
            EXPECT_EQ(out.events[i - 1].type, ReaderEvent::Type::CardInserted);
            EXPECT_EQ(out.events[i - 1].cardNumber, out.events[i].cardNumber);
            readouts.append(out.events[i].readout);
        }
    }
    return readouts;
}

// mid() stops at the end of the data, so the last chunk may be shorter than size, and empty input
// gives no chunks.
QList<QByteArray> Chunks(const QByteArray& bytes, int size) {
    QList<QByteArray> chunks;
    for (qsizetype at = 0; at < bytes.size(); at += size)
        chunks.append(bytes.mid(at, size));
    return chunks;
}

TEST(EmitTest, FrameDecodesWithoutEmptySlotsStartAndReaderEntries) {
    const QByteArray decoded = EmitDecoded(123456, kSlots);
    const auto readout = DecodeEmitFrame(decoded);
    ASSERT_TRUE(readout);
    EXPECT_EQ(FormatReadoutLine(*readout), QString::fromLatin1(kLine));
    EXPECT_EQ(readout->kind, kKindEmit);
    EXPECT_TRUE(readout->relativeTimes);
    EXPECT_FALSE(readout->start);
    EXPECT_FALSE(readout->finish);
}

TEST(EmitTest, SplitJunkRepeatsAndBadChecksums) {
    const QByteArray frame = EmitWire(EmitDecoded(123456, kSlots));
    // One byte goes up and nothing makes up for it, so the total checksum no longer fits.
    QByteArray badTotal = EmitDecoded(654321, kSlots);
    badTotal[200] = static_cast<char>(badTotal[200] + 1);
    QByteArray badHeader = EmitDecoded(654321, kSlots);
    badHeader[6] = static_cast<char>(badHeader[6] + 1); // the week, covered by both checks
    // Taking one off byte 216 cancels the one added to byte 6. The sum over the frame stays as it
    // was, which leaves only the header check to refuse this frame.
    badHeader[216] = static_cast<char>(badHeader[216] - 1);
    // A good frame from another card follows each damaged one. Its readout proves that the reader
    // finds its place again after the damage.
    const QByteArray other = EmitWire(EmitDecoded(777, {{0, 0}, {40, 61}}));

    struct Case {
        const char* name;
        QByteArray stream;
        int chunk;
        int readouts;
        int corrupt;
    };
    const Case cases[] = {
        {"one frame", frame, 217, 1, 0},
        {"repeated while the card lies", frame + frame + frame, 217, 1, 0},
        {"split in small chunks", frame + frame, 5, 1, 0},
        {"junk before and between", QByteArray("\x20\x01zz", 4) + frame + "junk" + other, 64, 2, 0},
        {"bad total checksum", EmitWire(badTotal) + other, 100, 1, 1},
        {"bad header checksum", EmitWire(badHeader) + other, 217, 1, 1},
        {"frame cut short", frame.first(120) + other, 217, 1, 1},
    };
    for (const Case& c : cases) {
        // A new reader for each case, because the last card seen and the corrupt count carry over
        // from one Feed to the next.
        EmitProtocol emitReader;
        const QList<CardReadout> readouts = ReadAll(emitReader, Chunks(c.stream, c.chunk));
        EXPECT_EQ(readouts.size(), c.readouts) << c.name;
        EXPECT_EQ(emitReader.CorruptFrames(), c.corrupt) << c.name;
        // The damaged frames carry 654321, so that number appearing here would mean a bad frame
        // got through.
        for (const CardReadout& readout : readouts)
            EXPECT_TRUE(readout.cardNumber == 123456 || readout.cardNumber == 777) << c.name;
    }
}

TEST(EmitTest, SameCardAgainAfterAPauseIsANewReadout) {
    const QByteArray frame = EmitWire(EmitDecoded(123456, kSlots));
    EmitProtocol emitReader;
    // With a step of 500 the two frames arrive at 500 and 1000 ms, which is close enough to count
    // as one card left lying on the reader.
    EXPECT_EQ(ReadAll(emitReader, {frame, frame}, 500).size(), 1);
    // One millisecond past the gap, counted from the last frame at 1000, the same card is new
    // again. The two events are the insert and the read.
    EXPECT_EQ(emitReader.Feed(frame, 1000 + EmitProtocol::kRepeatGapMs + 1).events.size(), 2);
}

TEST(MtrTest, CardMessagesStatusIgnoredAndResync) {
    const QByteArray card = MtrCard(17, 123456, kSlots);
    QByteArray badSum = card;
    badSum[100] = static_cast<char>(badSum[100] + 1);
    QByteArray badHeader = MtrCard(18, 5, kSlots);
    badHeader[23] = static_cast<char>(badHeader[23] + 1);
    // Byte 232 rises by the same one as byte 23, so the message checksum still agrees and the
    // refusal has to come from the check on the card header.
    badHeader[232] = static_cast<char>(badHeader[232] + 1);
    QByteArray status = Hex("FFFFFFFF37") + "S";
    // The status message is 59 bytes long: 5 from the hex text, the letter and 53 of filling. Cut
    // into chunks of 30, it ends inside the second chunk, whose last byte already belongs to the
    // card message.
    status += QByteArray(53, '\x11');
    const QByteArray next = MtrCard(19, 777, {{0, 0}, {40, 61}});

    const auto decoded = DecodeMtrCardMessage(card);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->packet, 17u);
    EXPECT_EQ(FormatReadoutLine(decoded->readout), QString::fromLatin1(kLine));

    struct Case {
        const char* name;
        QByteArray stream;
        int chunk;
        QList<int> cards;
        int corrupt;
    };
    const Case cases[] = {
        {"status then card", status + card, 30, {123456}, 0},
        {"junk, card, status, card", "xx\xFF\xFF" + card + status + next, 7, {123456, 777}, 0},
        {"same packet twice", card + card + next, 234, {123456, 777}, 0},
        {"bad checksum", badSum + next, 64, {777}, 1},
        {"bad card header", badHeader + next, 234, {777}, 1},
    };
    for (const Case& c : cases) {
        MtrProtocol mtr;
        QList<int> numbers;
        for (const CardReadout& readout : ReadAll(mtr, Chunks(c.stream, c.chunk)))
            numbers.append(readout.cardNumber);
        // Comparing the whole list checks the order of the cards as well as their number, and that
        // a repeated packet adds nothing.
        EXPECT_EQ(numbers, c.cards) << c.name;
        EXPECT_EQ(mtr.CorruptFrames(), c.corrupt) << c.name;
    }
}

TEST(MtrTest, StartAsksForTheStatus) {
    MtrProtocol mtr;
    // Ready comes in the same output as the status request, so the session does not wait for the
    // status to arrive.
    const ReaderOutput out = mtr.Start(0);
    EXPECT_EQ(out.send, QByteArray("/ST"));
    ASSERT_EQ(out.events.size(), 1);
    EXPECT_EQ(out.events[0].type, ReaderEvent::Type::Ready);
}

TEST(ReaderTypeTest, LineSettingsAndKinds) {
    EXPECT_EQ(LineSettingsFor(0).bauds, QList<int>{9600});
    EXPECT_EQ(LineSettingsFor(0).stopBits, 2);
    EXPECT_EQ(LineSettingsFor(1).bauds, QList<int>{9600});
    EXPECT_EQ(LineSettingsFor(1).stopBits, 1);
    // The order of the rates is part of the check: list equality fails if 4800 comes first.
    EXPECT_EQ(LineSettingsFor(2).bauds, (QList<int>{38400, 4800}));
    EXPECT_EQ(LineSettingsFor(2).stopBits, 1);
    EXPECT_EQ(CardKindFor(0), 0);
    EXPECT_EQ(CardKindFor(1), 0);
    // Types 0 and 1 share card kind 0 and only type 2 has kind 1, so a reader type must not be
    // used as a card kind.
    EXPECT_EQ(CardKindFor(2), 1);
    // Type 3 is the first number after the known ones, and it yields a null protocol instead of a
    // default reader.
    EXPECT_FALSE(MakeReaderProtocol(3));
    EXPECT_FALSE(IsReaderType(-1));
}

} // namespace
} // namespace kavro::reader::test
