// The SI protocol on a faulty line: frames cut short and dropped at the next
// whole frame or when the line goes quiet, and the session asking again for
// the replies that came damaged while the card is inserted.

#include "ProtocolTestSupport.h"
#include "SiFrames.h"
#include "SiReaderSession.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace kavro::reader::test {
namespace {

// The frames a reader gives, as text: "E7" for a whole frame, "!B1/130" for
// a damaged one with its command and length, "!" when they were cut off.
QStringList FrameNames(const QList<SiFrame>& frames) {
    QStringList names;
    for (const SiFrame& frame : frames) {
        // The number is written without padding, so 0xE7 gives "E7" but a one-digit command such
        // as 0x06 would give "6".
        const QString command = QString::number(frame.command, 16).toUpper();
        // A damaged frame is named by the header it claimed. A negative length stands for a frame
        // cut before its length byte, and then the command is left out of the name as well.
        if (!frame.damaged)
            names << command;
        else if (frame.length < 0)
            names << QStringLiteral("!");
        else
            names << QStringLiteral("!%1/%2").arg(command).arg(frame.length);
    }
    return names;
}

// Each case feeds its chunks to a new SiFrameReader, then lets the line go quiet. Feed gives up a
// cut frame once a whole frame is found behind it, and Expire gives it up when no more bytes come;
// the damaged frame is listed before the whole one that ended it.
TEST(SiFrameTest, CutFramesEndAtTheNextWholeFrameOrWhenTheLineIsQuiet) {
    // A card 5 reply of 136 bytes (wake byte first) with 02 bytes in its data.
    QByteArray image(128, '\x02');
    // 02 is also the byte that opens a frame, so the rest of the image is full of false starts. A
    // cut reply must still be given as one damaged frame, not as one for each 02.
    image[0] = 0x11;
    const QByteArray reply = Hex("FF") + MakeSiFrame(0xB1, Hex("0017") + image);
    const QByteArray removed = Hex("FF") + MakeSiFrame(0xE7, Hex("001700000FA1"));
    const QByteArray inserted = Hex("FF") + MakeSiFrame(0xE5, Hex("001700000FA2"));
    struct Chunk {
        QByteArray bytes;
        qint64 at; // ms
    };
    struct Case {
        const char* name;
        QList<Chunk> chunks;
        QStringList frames;  // what the chunks give
        QStringList expired; // what a quiet line gives after the last chunk
    };
    // Taken from the reader's own constant, so the checks at the limit move with it when the time
    // is changed.
    const qint64 quiet = FrameBuffer::kLineQuietMs;
    // A length is what the header claims, not what arrived: B1 announces 130 bytes, the two of
    // 0017 and the 128 of the image. In "cut after its first byte" the reader holds FF 02 and then
    // gets FF 02 B1 82 00 17 11. Read on from the first 02, that is command FF, length 2, data B1
    // 82, CRC 00 17 and 11 where the end byte 03 should be, hence "!FF/2"; the real reply is then
    // found from the second 02.
    const Case cases[] = {
        {"USB chunks 64 + 64 + 8 are no cut",
         {{reply.first(64), 0}, {reply.sliced(64, 64), 16}, {reply.sliced(128), 32}},
         {"B1"},
         {}},
        {"cut reply, card removed", {{reply.first(64), 0}, {removed, 20}}, {"!B1/130", "E7"}, {}},
        {"cut reply, then card removed and the next card",
         {{reply.first(70), 0}, {removed.first(1), 5}, {removed.sliced(1) + inserted, 10}},
         {"!B1/130", "E7", "E5"},
         {}},
        {"cut after its first byte, then a whole reply",
         {{reply.first(2), 0}, {reply, 30}},
         {"!FF/2", "B1"},
         {}},
        {"cut reply and a quiet line", {{reply.first(100), 0}}, {}, {"!B1/130"}},
        {"cut before its length and a quiet line", {{reply.first(3), 0}}, {}, {"!"}},
        {"header of a long frame in the junk before a frame",
         {{Hex("AA02EFFF55") + inserted, 0}},
         {"!EF/255", "E5"},
         {}},
        {"whole frame, quiet line", {{inserted, 0}}, {"E5"}, {}},
    };
    for (const Case& c : cases) {
        SiFrameReader reader;
        QList<SiFrame> frames;
        for (const Chunk& chunk : c.chunks) {
            // Expire is called before each chunk as a host timer would do it. The longest gap in
            // the table is 30 ms, and such a gap must not count as a quiet line.
            EXPECT_TRUE(reader.Expire(chunk.at).isEmpty()) << c.name;
            frames += reader.Feed(chunk.bytes, chunk.at);
        }
        EXPECT_EQ(FrameNames(frames), c.frames) << c.name;
        const qint64 last = c.chunks.last().at;
        // The limit is exact and counts from the last chunk: one millisecond earlier nothing is
        // given, at the limit the cut frame comes out, and a later call must not give it again.
        EXPECT_TRUE(reader.Expire(last + quiet - 1).isEmpty()) << c.name;
        EXPECT_EQ(FrameNames(reader.Expire(last + quiet)), c.expired) << c.name;
        EXPECT_TRUE(reader.Expire(last + 2 * quiet).isEmpty()) << c.name;
        // Damaged frames add to the same counter whether Feed or Expire gave them, so both
        // expected lists are put together before counting the names with "!".
        const QStringList damaged = (c.frames + c.expired).filter(QRegularExpression("^!"));
        EXPECT_EQ(reader.CorruptFrames(), damaged.size()) << c.name;
    }
}

// A reply whose CRC fails: one data byte changed.
QByteArray BadCrc(QByteArray reply) {
    // XOR with a value other than zero is sure to change the byte. The middle of the reply lies in
    // its data, so start, length and end byte stay right and the CRC alone gives the damage away.
    // The reply is a copy, which leaves the caller's good one for a later step.
    reply[reply.size() / 2] = static_cast<char>(reply[reply.size() / 2] ^ 0x21);
    return reply;
}

// The events of an output as text: "inserted N", "read N", "retry N",
// "failed N FAULT".
QStringList EventNames(const ReaderOutput& out) {
    QStringList names;
    for (const ReaderEvent& event : out.events) {
        switch (event.type) {
        case ReaderEvent::Type::CardInserted:
            names << QStringLiteral("inserted %1").arg(event.cardNumber);
            break;
        case ReaderEvent::Type::CardRead:
            names << QStringLiteral("read %1").arg(event.readout.cardNumber);
            break;
        case ReaderEvent::Type::Retrying:
            names << QStringLiteral("retry %1").arg(event.cardNumber);
            break;
        case ReaderEvent::Type::ReadFailed:
            names << QStringLiteral("failed %1 %2")
                         .arg(event.cardNumber)
                         .arg(static_cast<int>(event.readFault));
            break;
        // An event the test doesn't expect still gets a name, so it shows up as a difference
        // instead of being passed over.
        default:
            names << QStringLiteral("other");
        }
    }
    return names;
}

// Each case plays its steps against a session of its own and compares, after every step, both the
// bytes to send and the events. A damaged reply leads to the same request again and a "retry"
// event, and 06 goes out together with the "read" event.
TEST(SiSessionLineTest, DamagedRepliesAreAskedForAgainWhileTheCardIsIn) {
    const QByteArray si5Insert = Reply(0xE5, Hex("000003E9"));
    const QByteArray si5 =
        Reply(0xB1, Si5Image(1001, 0, Hms(10, 0, 0), Hms(10, 30, 0), -1, {{31, Hms(10, 10, 0)}}));
    const QByteArray readSi5 = MakeSiFrame(0xB1, {});
    QList<std::pair<int, int>> punches;
    // A block holds 32 punches, so 40 of them fill block 4 and put eight in block 5. Blocks 6 and
    // 7 are sent by the card but hold no punches.
    for (int i = 0; i < 40; ++i) // SI-Card 10 blocks 4 and 5
        punches.append({31 + i, Hms(11, 0, 0) + 60 * i});
    const QList<QByteArray> si10 =
        Si8Blocks(0xF, 7654321, -1, Hms(11, 0, 0), Hms(12, 0, 0), 512, punches);
    // With two punches block 4 is enough, so damage in block 7 must not cost a retry.
    const QList<QByteArray> si10Few =
        Si8Blocks(0xF, 7654321, -1, Hms(11, 0, 0), Hms(12, 0, 0), 512, punches.first(2));
    // The low three bytes are the card number: 0x74CBB1 is 7654321.
    const QByteArray si10Insert = Reply(0xE8, Hex("0F74CBB1"));
    const QList<QByteArray> si8 = Si8Blocks(0x2, 2000123, -1, -1, Hms(13, 0, 0), 136, punches);
    const QByteArray si8Insert = Reply(0xE8, Hex("001E84FB"));
    const QByteArray removed = Reply(0xE7, Hex("000003E9"));
    const auto block = [](const QList<QByteArray>& blocks, int b) {
        return BlockReply(0xEF, b, blocks[b]);
    };
    // Block number 8 asks for the series 0, 4, 5, 6, 7 in one go; a retry names the single block
    // that is missing.
    const auto readBlock = [](int b) { return MakeSiFrame(0xEF, QByteArray(1, char(b))); };
    const QString failedDamaged =
        QStringLiteral("failed 1001 %1").arg(static_cast<int>(ReadFault::DamagedReply));
    const QString failedRemoved =
        QStringLiteral("failed 1001 %1").arg(static_cast<int>(ReadFault::CardRemoved));
    const qint64 quiet = FrameBuffer::kLineQuietMs;

    // Steps of a case share one session, so their order and rising times matter. An empty `send`
    // or `events` is checked too: nothing may be sent or reported at that step.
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
    // "Damaged every time" fixes the limit: the replies at 200, 300 and 400 each bring a retry,
    // the fourth bad one at 500 ends the read, and the good reply at 600 comes too late to count.
    // In a series the session waits for its last block before asking again, so the bad block 5 is
    // requested at 210, after block 7. Blocks 0 and 4 both bad give one "retry" event, though they
    // are fetched one after the other.
    const Case cases[] = {
        {"SI-Card 5, bad CRC",
         {{si5Insert, 100, readSi5, {"inserted 1001"}},
          {BadCrc(si5), 200, readSi5, {"retry 1001"}},
          {si5, 300, Hex("06"), {"read 1001"}}}},
        {"SI-Card 5, cut reply and a quiet line",
         {{si5Insert, 100, readSi5, {"inserted 1001"}},
          {si5.first(64), 200, {}, {}},
          {{}, 200 + quiet - 1, {}, {}},
          {{}, 200 + quiet, readSi5, {"retry 1001"}},
          {si5, 1500, Hex("06"), {"read 1001"}}}},
        {"SI-Card 5, damaged every time",
         {{si5Insert, 100, readSi5, {"inserted 1001"}},
          {BadCrc(si5), 200, readSi5, {"retry 1001"}},
          {BadCrc(si5), 300, readSi5, {"retry 1001"}},
          {BadCrc(si5), 400, readSi5, {"retry 1001"}},
          {BadCrc(si5), 500, {}, {failedDamaged}},
          {si5, 600, {}, {}}}},
        {"SI-Card 5, cut reply, card removed, next card at once",
         {{si5Insert, 100, readSi5, {"inserted 1001"}},
          {si5.first(64) + removed + si10Insert,
           200,
           readBlock(8),
           {failedRemoved, "inserted 7654321"}}}},
        {"SI-Card 8, second block bad",
         {{si8Insert, 100, readBlock(0), {"inserted 2000123"}},
          {block(si8, 0), 200, readBlock(1), {}},
          {BadCrc(block(si8, 1)), 300, readBlock(1), {"retry 2000123"}},
          {block(si8, 1), 400, Hex("06"), {"read 2000123"}}}},
        {"SI-Card 10, block 5 of five bad",
         {{si10Insert, 100, readBlock(8), {"inserted 7654321"}},
          {block(si10, 0) + block(si10, 4) + BadCrc(block(si10, 5)), 200, {}, {}},
          {block(si10, 6) + block(si10, 7), 210, readBlock(5), {"retry 7654321"}},
          {block(si10, 5), 300, Hex("06"), {"read 7654321"}}}},
        {"SI-Card 10, blocks 0 and 4 bad",
         {{si10Insert, 100, readBlock(8), {"inserted 7654321"}},
          {BadCrc(block(si10, 0)) + BadCrc(block(si10, 4)) + block(si10, 5) + block(si10, 6) +
               block(si10, 7),
           200,
           readBlock(0),
           {"retry 7654321"}},
          {block(si10, 0), 300, readBlock(4), {}},
          {block(si10, 4), 400, Hex("06"), {"read 7654321"}}}},
        {"SI-Card 10, a block without punches bad",
         {{si10Insert, 100, readBlock(8), {"inserted 7654321"}},
          {block(si10Few, 0) + block(si10Few, 4) + block(si10Few, 5) + block(si10Few, 6) +
               BadCrc(block(si10Few, 7)),
           200,
           Hex("06"),
           {"read 7654321"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock stands at 15:00, which keeps the 12-hour times of the SI-Card 5 from depending
        // on when the test runs.
        SiReaderSession reader([] { return Hms(15, 0, 0); });
        reader.Start(0);
        reader.Feed(Reply(0xF0, Hex("4D")), 10);
        reader.Feed(Reply(0x83, Settings(0x05, 0x05)), 20);
        // The steps mean nothing before the station has answered both start commands, so a failure
        // here ends the whole test, later cases included.
        ASSERT_TRUE(reader.IsReady());
        for (const Step& step : c.steps) {
            const ReaderOutput out =
                step.bytes.isEmpty() ? reader.Tick(step.at) : reader.Feed(step.bytes, step.at);
            // Compared as hex text so that a failure prints readable bytes.
            EXPECT_EQ(out.send.toHex(), step.send.toHex()) << step.at;
            EXPECT_EQ(EventNames(out).join(u',').toStdString(),
                      step.events.join(u',').toStdString())
                << step.at;
        }
        // A failed read ends the card but not the session, which must be able to take the next
        // card.
        EXPECT_TRUE(reader.IsReady());
    }
}

} // namespace
} // namespace kavro::reader::test
