// Emit 250 frames and MTR4 messages: checksums, split and repeated frames,
// the readers' own entries, status messages and resynchronisation.

#include "EmitProtocol.h"
#include "MtrPacketLedger.h"
#include "MtrProtocol.h"
#include "ProtocolTestSupport.h"
#include "ReadoutLine.h"

#include <gtest/gtest.h>

namespace kavro::reader::test {
namespace {

// Slot 0 is the start (code 0, time 0); the reader logs itself as 250.
const QList<std::pair<int, int>> kSlots = {{0, 0},    {31, 300},  {250, 9},
                                           {32, 740}, {33, 1205}, {250, 2100}};
// The start slot and both entries of code 250 are absent from the expected line, and the two
// dashes are the missing start and finish.
const char kLine[] = "0 123456 - - 31@+300 32@+740 33@+1205";

// Feeds the chunks `stepMs` apart on a clock that starts at 0, so the first arrives at `stepMs`.
// The step matters to a protocol that tells a repeated frame from a new readout by time.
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

// `mid` stops at the end of the data, so the last chunk may be shorter: 434 bytes in chunks of 5
// give 86 full ones and one of 4. `size` must be above zero, or the loop never ends.
QList<QByteArray> Chunks(const QByteArray& bytes, int size) {
    QList<QByteArray> chunks;
    for (qsizetype at = 0; at < bytes.size(); at += size)
        chunks.append(bytes.mid(at, size));
    return chunks;
}

TEST(EmitTest, FrameDecodesWithoutEmptySlotsStartAndReaderEntries) {
    const QByteArray decoded = EmitDecoded(123456, kSlots);
    // Decoding starts from the bytes after the XOR, so this checks the frame layout without the
    // protocol's search for a frame.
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
    QByteArray badTotal = EmitDecoded(654321, kSlots);
    // Byte 200 lies outside the header, so only the total checksum notices the change.
    badTotal[200] = static_cast<char>(badTotal[200] + 1);
    QByteArray badHeader = EmitDecoded(654321, kSlots);
    badHeader[6] = static_cast<char>(badHeader[6] + 1); // the week, covered by both checks
    // Lowering the last byte by the one that the week gained keeps the sum of the whole frame at
    // zero, which leaves the header check alone to reject it.
    badHeader[216] = static_cast<char>(badHeader[216] - 1);
    const QByteArray other = EmitWire(EmitDecoded(777, {{0, 0}, {40, 61}}));

    struct Case {
        const char* name;
        QByteArray stream;
        int chunk;
        int readouts;
        int corrupt;
    };
    // The damaged frames carry card 654321 and a good frame of card 777 follows, so one readout
    // shows that the reader found its place again. In the last case the good frame begins 97 bytes
    // before the cut one would have ended; skipping a full 217 bytes would lose it. The 20 in the
    // junk is the wire form of a single preamble byte.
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
        // A new reader for each case, so neither the last card seen nor the count of corrupt
        // frames carries over.
        EmitProtocol emitReader;
        const QList<CardReadout> readouts = ReadAll(emitReader, Chunks(c.stream, c.chunk));
        EXPECT_EQ(readouts.size(), c.readouts) << c.name;
        EXPECT_EQ(emitReader.CorruptFrames(), c.corrupt) << c.name;
        for (const CardReadout& readout : readouts)
            EXPECT_TRUE(readout.cardNumber == 123456 || readout.cardNumber == 777) << c.name;
    }
}

TEST(EmitTest, SameCardAgainAfterAPauseIsANewReadout) {
    const QByteArray frame = EmitWire(EmitDecoded(123456, kSlots));
    EmitProtocol emitReader;
    // The frames arrive at 500 and 1000 ms and count as one stay of the card.
    EXPECT_EQ(ReadAll(emitReader, {frame, frame}, 500).size(), 1);
    // One millisecond past the gap, counted from the frame at 1000, the same bytes give two events
    // again: the card inserted and its readout.
    EXPECT_EQ(emitReader.Feed(frame, 1000 + EmitProtocol::kRepeatGapMs + 1).events.size(), 2);
}

TEST(MtrTest, CardMessagesStatusIgnoredAndResync) {
    const QByteArray card = MtrCard(17, 123456, kSlots);
    QByteArray badSum = card;
    // Byte 100 is past the card header and the six slots used, which end at byte 43, so only the
    // message checksum fails.
    badSum[100] = static_cast<char>(badSum[100] + 1);
    QByteArray badHeader = MtrCard(18, 5, kSlots);
    badHeader[23] = static_cast<char>(badHeader[23] + 1);
    // The message checksum is a plain sum, so it goes up with the changed byte and stays right;
    // only the card header check fails. In an Emit frame the total has to go down instead.
    badHeader[232] = static_cast<char>(badHeader[232] + 1);
    // A status message of 59 bytes: four of preamble, then a length of 0x37 (55) that counts
    // itself, the type and 53 bytes of content.
    QByteArray status = Hex("FFFFFFFF37") + "S";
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
    // In the junk case two stray FF bytes run into the preamble, so six stand in a row and the
    // message begins at the third. A status message must give neither a readout nor a corrupt
    // frame, and the same packet sent twice must give its card once.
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
        EXPECT_EQ(numbers, c.cards) << c.name;
        EXPECT_EQ(mtr.CorruptFrames(), c.corrupt) << c.name;
    }
}

TEST(MtrPacketLedgerTest, WhichMessagesAreFetchedAgain) {
    // Steps: "good P" (a message of packet P), "other P" (another message
    // under packet P), "damaged P CARD" (a damaged one whose header still
    // tells packet and card), "damaged" (one that tells nothing).
    struct Case {
        const char* name;
        QStringList steps;
        QList<bool> received; // what each good or other message gives
        QList<quint32> wanted;
        QList<int> cards; // of the wanted packets
    };
    // After good packet 5 a damaged message is wanted as 6 even if its header says 9, though the
    // card number 77 is kept; its own number counts only when no good message came before. A jump
    // from 5 to 8 makes 6 and 7 wanted with card 0, as nothing is known of them, while a jump from
    // 5 to 40 would leave 34 packets and asks for none. A lower number with other content is taken
    // as numbering begun afresh.
    const Case cases[] = {
        {"damaged after a good one", {"good 5", "damaged 9 77"}, {true}, {6}, {77}},
        {"damaged first: its own number", {"damaged 9 77"}, {}, {9}, {77}},
        {"damaged first, telling nothing", {"damaged", "good 12"}, {true}, {11}, {0}},
        {"two damaged after a good one",
         {"good 5", "damaged", "damaged 7 78"},
         {true},
         {6, 7},
         {0, 78}},
        {"skipped numbers", {"good 5", "good 8"}, {true, true}, {6, 7}, {0, 0}},
        {"the same message twice", {"good 5", "good 5"}, {true, false}, {}, {}},
        {"numbered afresh", {"good 5", "other 3", "good 4"}, {true, true, true}, {}, {}},
        {"too many skipped", {"good 5", "good 40"}, {true, true}, {}, {}},
        {"fetched, then the next",
         {"good 5", "damaged", "good 6", "good 7"},
         {true, true, true},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MtrPacketLedger ledger;
        QList<bool> received;
        for (const QString& step : c.steps) {
            const QStringList words = step.split(u' ');
            if (words[0] == QStringLiteral("damaged")) {
                // For a bare "damaged" step the fields keep their defaults, which is how a message
                // that tells nothing is passed on.
                MtrPacketLedger::Damage damage;
                if (words.size() == 3) {
                    damage.packet = words[1].toUInt();
                    damage.cardNumber = words[2].toInt();
                }
                ledger.Damaged(damage);
                continue;
            }
            const quint32 packet = words[1].toUInt();
            // The joined words serve as the message's content: "good 5" twice gives identical
            // bytes and so a repeat, while "other 3" differs from what "good 3" would give.
            received.append(ledger.Received(packet, words[0].toLatin1() + words[1].toLatin1()));
        }
        EXPECT_EQ(received, c.received);
        QList<quint32> wanted;
        QList<int> cards;
        while (const auto packet = ledger.NextWanted()) {
            wanted.append(*packet);
            cards.append(ledger.CardNumberOf(*packet));
            // Takes the packet off the wanted list; without it the loop would be handed the same
            // packet again and not end.
            ledger.GiveUp(*packet);
        }
        EXPECT_EQ(wanted, c.wanted);
        EXPECT_EQ(cards, c.cards);
    }
}

TEST(MtrPacketLedgerTest, DamagedMessageDuringAFetch) {
    MtrPacketLedger ledger;
    ledger.Received(5, "m5");
    ledger.Damaged({}); // packet 6 wanted, fetched next
    // A damaged message counts as the answer to the fetch when it names the packet asked for or
    // names nothing at all. One that names packet 7 is a new message with a loss of its own, which
    // must not use up the fetch of 6.
    EXPECT_TRUE(ledger.AnswersFetch({6, 77}, 6));
    EXPECT_TRUE(ledger.AnswersFetch({}, 6));
    EXPECT_FALSE(ledger.AnswersFetch({7, 78}, 6)) << "the next new message";

    MtrPacketLedger first; // no good message yet
    first.Damaged({3, 77});
    EXPECT_TRUE(first.AnswersFetch({3, 77}, 3));
    EXPECT_FALSE(first.AnswersFetch({4, 78}, 3)) << "the next new message";
}

// The events of an MTR4 as text: "read N", "retry N P", "failed N P"
// (N the card number, 0 when unknown; P the packet number).
QStringList MtrEvents(const ReaderOutput& out) {
    // Insertions are left out since they accompany readouts. An event of a kind not expected here
    // becomes "other", so it fails the comparison instead of passing unseen.
    QStringList names;
    for (const ReaderEvent& event : out.events) {
        if (event.type == ReaderEvent::Type::CardRead)
            names << QStringLiteral("read %1").arg(event.cardNumber);
        else if (event.type == ReaderEvent::Type::Retrying)
            names << QStringLiteral("retry %1 %2").arg(event.cardNumber).arg(event.detail);
        else if (event.type == ReaderEvent::Type::ReadFailed &&
                 event.readFault == ReadFault::NotFetched)
            names << QStringLiteral("failed %1 %2").arg(event.cardNumber).arg(event.detail);
        else if (event.type != ReaderEvent::Type::CardInserted)
            names << QStringLiteral("other");
    }
    return names;
}

TEST(MtrTest, DamagedCardMessagesAreFetchedAgainByPacketNumber) {
    const QByteArray first = MtrCard(1, 1001, kSlots);
    const QByteArray second = MtrCard(2, 1002, kSlots);
    const QByteArray third = MtrCard(3, 1003, kSlots);
    QByteArray badSecond = second;
    // The card header stays intact, so the retry can still name card 1002.
    badSecond[100] = static_cast<char>(badSecond[100] + 1);
    QByteArray noHeader = second; // the card header fails as well
    // Byte 22 is the top byte of the card number. Changing it breaks the header check and the
    // message checksum together, so the retry reports card 0.
    noHeader[22] = static_cast<char>(noHeader[22] + 1);
    const QByteArray fetch2 = Hex("2F474202000000"); // "/GB" 2 0 0 0
    const qint64 wait = MtrProtocol::kFetchReplyMs;
    const qint64 quiet = FrameBuffer::kLineQuietMs;

    struct Step {
        QByteArray bytes; // fed at `at`; none: a tick at `at`
        qint64 at;
        QByteArray send;
        QStringList events;
    };
    struct Case {
        const char* name;
        QList<Step> steps;
    };
    // A cut message shows itself only when the next one arrives or the line has been quiet for
    // exactly `quiet` ms, hence the ticks one millisecond before and on the limit. The last case
    // follows one packet to its end: fetched at 100, again at 200 because the answer was damaged,
    // again at 200 + wait because none came, and given up at 200 + 2 * wait. After that, packet 3
    // must still be read as usual.
    const Case cases[] = {
        {"bad checksum",
         {{first + badSecond, 100, fetch2, {"read 1001", "retry 1002 2"}},
          {second, 200, {}, {"read 1002"}},
          {second, 300, {}, {}},
          {third, 400, {}, {"read 1003"}}}},
        {"bad card header: the card is not known",
         {{first + noHeader, 100, fetch2, {"read 1001", "retry 0 2"}},
          {second, 200, {}, {"read 1002"}}}},
        {"cut short, then the next message",
         {{first + second.first(100), 100, {}, {"read 1001"}},
          {third, 200, fetch2, {"read 1003", "retry 1002 2"}},
          {second, 300, {}, {"read 1002"}}}},
        {"cut short, then a quiet line",
         {{first + second.first(100), 100, {}, {"read 1001"}},
          {{}, 100 + quiet - 1, {}, {}},
          {{}, 100 + quiet, fetch2, {"retry 1002 2"}},
          {second, 1200, {}, {"read 1002"}}}},
        {"a message missing",
         {{first + third, 100, fetch2, {"read 1001", "read 1003", "retry 0 2"}},
          {second, 200, {}, {"read 1002"}}}},
        {"damaged again, then never sent",
         {{first + badSecond, 100, fetch2, {"read 1001", "retry 1002 2"}},
          {badSecond, 200, fetch2, {"retry 1002 2"}},
          {{}, 200 + wait - 1, {}, {}},
          {{}, 200 + wait, fetch2, {"retry 1002 2"}},
          {{}, 200 + 2 * wait, {}, {"failed 1002 2"}},
          {third, 5000, {}, {"read 1003"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MtrProtocol mtr;
        // The output is dropped here: the status request it sends is not part of the steps.
        mtr.Start(0);
        for (const Step& step : c.steps) {
            const ReaderOutput out =
                step.bytes.isEmpty() ? mtr.Tick(step.at) : mtr.Feed(step.bytes, step.at);
            EXPECT_EQ(out.send.toHex(), step.send.toHex()) << step.at;
            EXPECT_EQ(MtrEvents(out).join(u',').toStdString(), step.events.join(u',').toStdString())
                << step.at;
        }
    }
}

TEST(MtrTest, StartAsksForTheStatus) {
    MtrProtocol mtr;
    const ReaderOutput out = mtr.Start(0);
    EXPECT_EQ(out.send, QByteArray("/ST"));
    ASSERT_EQ(out.events.size(), 1);
    // Ready is reported along with the request, before any status has come back.
    EXPECT_EQ(out.events[0].type, ReaderEvent::Type::Ready);
}

TEST(ReaderTypeTest, LineSettingsAndKinds) {
    EXPECT_EQ(LineSettingsFor(0).bauds, QList<int>{9600});
    EXPECT_EQ(LineSettingsFor(0).stopBits, 2);
    EXPECT_EQ(LineSettingsFor(1).bauds, QList<int>{9600});
    EXPECT_EQ(LineSettingsFor(1).stopBits, 1);
    // The outer parentheses keep the preprocessor from splitting the macro's argument at the comma
    // inside the braces. The order of the rates is checked too.
    EXPECT_EQ(LineSettingsFor(2).bauds, (QList<int>{38400, 4800}));
    EXPECT_EQ(LineSettingsFor(2).stopBits, 1);
    EXPECT_EQ(CardKindFor(0), 0);
    EXPECT_EQ(CardKindFor(1), 0);
    EXPECT_EQ(CardKindFor(2), 1);
    // Types outside 0 to 2 give no protocol object, so a caller has to test the pointer it gets.
    EXPECT_FALSE(MakeReaderProtocol(3));
    EXPECT_FALSE(IsReaderType(-1));
}

} // namespace
} // namespace kavro::reader::test
