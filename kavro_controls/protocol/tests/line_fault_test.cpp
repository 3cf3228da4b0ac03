// Each reader protocol against the reader's side of a faulty line (the
// emulator's ReaderStation, without a device, on a clock of the test's
// own): replies cut short, with the card taken out or left in, bad CRCs and
// checksums, junk between frames, one-byte chunks. Every card is read once,
// with its punches, and every problem names the card when it is known.

#include "ReaderProtocol.h"
#include "ReaderStation.h"
#include "ReadoutLine.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace kavro::reader::test {
namespace {

constexpr qint64 kTickMs = 100;     // as the serial port ticks the protocol
constexpr qint64 kSettleMs = 10000; // run on after the last card, for repeats
// Bounds the simulated time of a run whose cards never all arrive; the comparison of the readouts
// then fails instead of the test hanging.
constexpr qint64 kLimitMs = 120000;

struct LineRun {
    QStringList read;     // readout lines, in order
    QStringList problems; // "retry CARD [PACKET]", "failed CARD FAULT"
};

QString FaultName(ReadFault fault) {
    switch (fault) {
    case ReadFault::CardRemoved:
        return QStringLiteral("removed");
    case ReadFault::NoReply:
        return QStringLiteral("no reply");
    case ReadFault::Refused:
        return QStringLiteral("refused");
    case ReadFault::UnsupportedCard:
        return QStringLiteral("unsupported");
    case ReadFault::BadCardData:
        return QStringLiteral("bad data");
    case ReadFault::DamagedReply:
        return QStringLiteral("damaged");
    case ReadFault::NotFetched:
        break;
    }
    // NotFetched leaves the switch to end here, so the function returns a name after the switch as
    // well.
    return QStringLiteral("not fetched");
}

void Note(const ReaderEvent& event, LineRun* run) {
    switch (event.type) {
    case ReaderEvent::Type::CardRead:
        run->read << FormatReadoutLine(event.readout);
        break;
    case ReaderEvent::Type::Retrying:
        // Trimming matters for events without a detail: an SI retry becomes "retry 1001" with no
        // trailing space, while an MTR4 one keeps its packet number, as in "retry 1001 1".
        run->problems
            << QStringLiteral("retry %1 %2").arg(event.cardNumber).arg(event.detail).trimmed();
        break;
    case ReaderEvent::Type::ReadFailed:
        run->problems
            << QStringLiteral("failed %1 %2").arg(event.cardNumber).arg(FaultName(event.readFault));
        break;
    case ReaderEvent::Type::StationFailed:
        run->problems << QStringLiteral("station failed");
        break;
    // Other events, such as a card inserted or a station ready, are left out of the run's record.
    default:
        break;
    }
}

// Plays the cards with their faults and runs the line until every card is
// read and the reader has been idle for kSettleMs.
LineRun RunLine(int readerType, ReaderStation::Options options, const QStringList& lines,
                const QList<std::pair<int, LineFault>>& faults) {
    ReaderStation station(readerType, std::move(options));
    for (int i = 0; i < lines.size(); ++i) {
        QString error;
        const auto readout = ParseReadoutLine(lines[i], &error);
        EXPECT_TRUE(readout) << error.toStdString();
        std::optional<LineFault> fault;
        // The first number of each pair is the index of a card in `lines`. A card without an entry
        // is played with no fault, and of two entries for one card the later wins.
        for (const auto& [card, cardFault] : faults)
            if (card == i)
                fault = cardFault;
        // An unreadable line has already failed the test above; the empty readout merely avoids
        // reading a value that is not there.
        EXPECT_TRUE(station.Play(readout.value_or(CardReadout()), &error, fault))
            << error.toStdString();
    }
    // SI-Card 5 keeps 12-hour times: they are placed before 15:00.
    auto protocol = MakeReaderProtocol(readerType, [] { return 15 * 3600; });
    // The host writes at the first rate listed for this reader type throughout the run.
    const int baud = LineSettingsFor(readerType).bauds.first();
    LineRun run;
    // Closes the loop between the two sides: what the protocol sends goes to the station, whose
    // answer comes out of a later `Step`, and the events go into the record.
    const auto take = [&](const ReaderOutput& out) {
        if (!out.send.isEmpty())
            station.HostWrote(out.send, baud);
        for (const ReaderEvent& event : out.events)
            Note(event, &run);
    };
    qint64 now = 0;
    qint64 doneAt = -1;
    // Sends the protocol's opening request before the station takes its first step.
    take(protocol->Start(now));
    // Ends when the line has been settled for kSettleMs or the limit is reached. Settled at 4000
    // ms, for instance, the run goes on to 14000 ms, long enough for a late second readout to show
    // up.
    while (now < kLimitMs && (doneAt < 0 || now - doneAt < kSettleMs)) {
        now += ReaderStation::kStepMs;
        const QByteArray chunk = station.Step();
        if (!chunk.isEmpty())
            take(protocol->Feed(chunk, now));
        // The tick follows the bytes of the same step, so a reply that arrives on a deadline is
        // handed over before the protocol checks the time.
        if (now % kTickMs == 0)
            take(protocol->Tick(now));
        // With `>=` a card read twice still lets the run finish, and the surplus line is then
        // caught by the comparison in RunCases.
        const bool done = run.read.size() >= lines.size() && station.Idle();
        // Keeps the first moment of an unbroken settled time and goes back to -1 as soon as the
        // station is busy again, so the wait starts over.
        doneAt = done ? (doneAt < 0 ? now : doneAt) : -1;
    }
    return run;
}

// `reply` counts the replies for one card from 0, not the block numbers: for an SI-Card 6, which
// sends blocks 0, 6 and 7, reply 2 is block 7.
LineFault Fault(LineFault::Kind kind, int reply, int keep = 0) {
    return LineFault{kind, reply, keep};
}

struct LineCase {
    const char* name;
    int chunkSize;
    QByteArray junk;                         // before every frame
    QList<std::pair<int, LineFault>> faults; // card index, fault
    QStringList problems;
};

// Plays all the lines in every case, so a fault on one card also has to leave the cards around it
// intact.
void RunCases(int readerType, const QStringList& lines, const QList<LineCase>& cases) {
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderStation::Options options;
        options.chunkSize = c.chunkSize;
        options.garbage = c.junk;
        const LineRun run = RunLine(readerType, options, lines, c.faults);
        // A card fetched again may come after the next one.
        QStringList read = run.read;
        QStringList played = lines;
        read.sort();
        played.sort();
        // Sorting drops the order but keeps duplicates, so a card read twice still differs from
        // the list played. The problems are compared unsorted: their order counts.
        EXPECT_EQ(read.join(u'\n').toStdString(), played.join(u'\n').toStdString());
        EXPECT_EQ(run.problems.join(u',').toStdString(), c.problems.join(u',').toStdString());
    }
}

// Codes go up by one and times by a minute: 40 punches from code 31 at 10:01:00 end with
// 70@10:40:00. At 4 bytes each they take 160 bytes, more than one 128-byte block.
QString Punches(int count, int firstCode, int firstSecond) {
    QStringList punches;
    for (int i = 0; i < count; ++i)
        punches << QStringLiteral("%1@%2").arg(firstCode + i).arg(ClockText(firstSecond + 60 * i));
    return punches.join(u' ');
}

// Junk as a line picks it up: a frame start with a length far beyond it.
const QByteArray kSiJunk = QByteArray::fromHex("AA02EFFF5500");
// Two FF bytes are half of an MTR4 preamble, so the reader must drop a start that breaks off. The
// same junk serves for Emit, whose frames begin with 20 20 on the wire.
const QByteArray kEmitJunk = QByteArray::fromHex("55AAFFFF0013");

using Kind = LineFault::Kind;

TEST(LineFaultTest, SiStation) {
    // SI-Card 5 (one reply), SI-Card 6 (blocks 0, 6, 7 in one go), SI-Card 8
    // (block 0, then block 1), SI-Card 10 (blocks 0, 4, 5, 6, 7 in one go).
    const QStringList lines = {
        QStringLiteral("1 1001 10:00:00 10:40:00 31@10:05:00 32@10:12:00"),
        QStringLiteral("1 654321 13:00:00 13:30:00 31@13:05:00 32@13:10:00 33@13:20:00"),
        QStringLiteral("1 2001234 - 10:47:30 31@10:05:00 35@10:20:00"),
        QStringLiteral("1 7654321 10:00:00 11:00:00 ") + Punches(40, 31, 10 * 3600 + 60),
    };
    // A damaged reply with the card left in gives a retry; a card taken out gives a failure and is
    // read in full once it is back. The SI-Card 5 cut after two bytes must still be named,
    // although its number cannot come from so short a reply.
    const QList<LineCase> cases = {
        {"clean line", 32, {}, {}, {}},
        {"SI-Card 5 reply with a bad CRC", 32, {}, {{0, Fault(Kind::BadCheck, 0)}}, {"retry 1001"}},
        {"SI-Card 6 block 7 with a bad CRC",
         32,
         {},
         {{1, Fault(Kind::BadCheck, 2)}},
         {"retry 654321"}},
        {"SI-Card 8 block 1 cut at a USB chunk, card left in",
         32,
         {},
         {{2, Fault(Kind::Cut, 1, 64)}},
         {"retry 2001234"}},
        {"SI-Card 10 block 4 cut, card removed and inserted again",
         32,
         {},
         {{3, Fault(Kind::CutThenRemoved, 1)}},
         {"failed 7654321 removed"}},
        {"SI-Card 5 cut after two bytes, card removed",
         32,
         {},
         {{0, Fault(Kind::CutThenRemoved, 0, 2)}},
         {"failed 1001 removed"}},
        {"every card cut and removed once",
         32,
         {},
         {{0, Fault(Kind::CutThenRemoved, 0)},
          {1, Fault(Kind::CutThenRemoved, 0)},
          {2, Fault(Kind::CutThenRemoved, 0)},
          {3, Fault(Kind::CutThenRemoved, 0)}},
         {"failed 1001 removed", "failed 654321 removed", "failed 2001234 removed",
          "failed 7654321 removed"}},
        {"junk before every frame", 32, kSiJunk, {}, {}},
        {"one-byte chunks, SI-Card 10 block 5 with a bad CRC",
         1,
         {},
         {{3, Fault(Kind::BadCheck, 2)}},
         {"retry 7654321"}},
        {"one-byte chunks, junk, cut replies",
         1,
         kSiJunk,
         {{1, Fault(Kind::CutThenRemoved, 1)}, {2, Fault(Kind::Cut, 0)}},
         {"failed 654321 removed", "retry 2001234"}},
    };
    RunCases(kReaderSiStation, lines, cases);
}

TEST(LineFaultTest, Mtr4) {
    // 70001 is 0x011171 and so needs all three bytes of the card number. Control 31 appears twice
    // in the last line, and both punches must survive.
    const QStringList lines = {
        QStringLiteral("0 1001 - - 31@+300 32@+720"),
        QStringLiteral("0 70001 - - 40@+61"),
        QStringLiteral("0 2001 - - 31@+300 35@+1200 31@+1800"),
    };
    // The second number in a problem is the packet number, which follows the order of play from 1.
    // A message cut at 100 bytes still holds its card header at bytes 20 to 25, so the card is
    // named; cut at 10 bytes it does not, and the retry says card 0 while packet 3 follows from
    // the two before it.
    const QList<LineCase> cases = {
        {"clean line", 32, {}, {}, {}},
        {"first message with a bad checksum",
         32,
         {},
         {{0, Fault(Kind::BadCheck, 0)}},
         {"retry 1001 1"}},
        {"second message with a bad checksum",
         32,
         {},
         {{1, Fault(Kind::BadCheck, 0)}},
         {"retry 70001 2"}},
        {"message cut, the next one follows",
         32,
         {},
         {{1, Fault(Kind::Cut, 0, 100)}},
         {"retry 70001 2"}},
        {"last message cut", 32, {}, {{2, Fault(Kind::Cut, 0, 100)}}, {"retry 2001 3"}},
        {"last message cut in its header", 32, {}, {{2, Fault(Kind::Cut, 0, 10)}}, {"retry 0 3"}},
        {"junk before every message", 32, kEmitJunk, {}, {}},
        {"every message cut",
         32,
         {},
         {{0, Fault(Kind::Cut, 0)}, {1, Fault(Kind::Cut, 0)}, {2, Fault(Kind::Cut, 0)}},
         {"retry 1001 1", "retry 70001 2", "retry 2001 3"}},
        {"one-byte chunks, junk, two bad messages",
         1,
         kEmitJunk,
         {{0, Fault(Kind::BadCheck, 0)}, {2, Fault(Kind::Cut, 0)}},
         {"retry 1001 1", "retry 2001 3"}},
    };
    RunCases(kReaderMtr4, lines, cases);
}

TEST(LineFaultTest, Emit250RepeatsTheFrame) {
    const QStringList lines = {
        QStringLiteral("0 1001 - - 31@+300 32@+720"),
        QStringLiteral("0 70001 - - 40@+61"),
    };
    // The problem lists are empty because a damaged Emit frame is made good by the next repeat,
    // with no request sent and no event raised. Here `reply` counts the repeats for one card, so a
    // fault at reply 1 or 2 comes after a frame that was already good and must not lead to a
    // second readout.
    const QList<LineCase> cases = {
        {"clean line", 32, {}, {}, {}},
        {"first frame with a bad checksum", 32, {}, {{0, Fault(Kind::BadCheck, 0)}}, {}},
        {"first frame cut", 32, {}, {{0, Fault(Kind::Cut, 0, 100)}}, {}},
        {"last frame cut", 32, {}, {{1, Fault(Kind::Cut, 2)}}, {}},
        {"junk before every frame", 32, kEmitJunk, {}, {}},
        {"one-byte chunks, junk, a bad frame", 1, kEmitJunk, {{1, Fault(Kind::BadCheck, 1)}}, {}},
    };
    RunCases(kReaderEmit250, lines, cases);
}

} // namespace
} // namespace kavro::reader::test
