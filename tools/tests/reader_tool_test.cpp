// kavro-event read-cards and emulate-reader, run as built: every reader type
// against the byte-level emulator, the exit codes, and the printed lines read
// back by simulate-card --file.

#include "LineFault.h"
#include "PhysicalCardData.h"
#include "ReadoutLine.h"
#include "SimpleCardReader.h"
#include "StationEmulator.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <gtest/gtest.h>

namespace kavro::tool {
namespace {

// Runs the built command-line tool as a child process against an emulated card reader and compares
// its exit code, standard output and standard error with expected text. Card lines go into the
// emulator, the tool reads them from the emulator's device path, and the lines it prints should
// match what went in. In most tests the emulator lives in this process and is driven by the event
// loop that RunTool spins while it waits; the last test starts the emulator as a second tool
// process. An emulator must be started before its device path is used, and must outlive the tool
// run that reads from it.
constexpr int kWaitMs = 30000;

// The defaults are what a caller sees when the tool had to be killed: exit code -1 and no output.
// A tool that crashed gives -2, so neither case can match the codes 0, 1 and 2 the tests expect.
struct ToolRun {
    int exitCode = -1;
    QStringList out;
    QString err;
};

// Runs the tool while this thread's event loop keeps the emulator going.
ToolRun RunTool(const QStringList& arguments) {
    QProcess tool;
    // The macro has to expand to a string literal, since QStringLiteral accepts nothing else.
    tool.start(QStringLiteral(KAVRO_EVENT_TOOL), arguments);
    ToolRun run;
    // Polling with qWaitFor keeps events running. A blocking waitForFinished here would stall an
    // emulator in this thread, and the tool would wait for replies that never come.
    if (!QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, kWaitMs)) {
        tool.kill();
        tool.waitForFinished();
        return run;
    }
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -2;
    // The output ends in a newline, which would otherwise give an empty last element; skipping
    // empty parts lets a test compare the list directly with its card lines.
    run.out = QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

// A clock time `minutes` before now: SI-Card 5 keeps no AM/PM, and its times
// are placed in the 12 hours before the card is read.
QString MinutesAgo(int minutes) {
    return reader::ClockText(QTime::currentTime().msecsSinceStartOfDay() / 1000 - 60 * minutes);
}

// Start 40, punches 30 and 20, and finish 5 minutes ago: the times run forward in card order and
// sit well inside the 12 hours the reader can resolve. Fixed times, as on the other cards, would
// pass or fail by the hour of the run.
QString Si5Line() {
    return QStringLiteral("1 1001 %1 %2 31@%3 32@%4")
        .arg(MinutesAgo(40), MinutesAgo(5), MinutesAgo(30), MinutesAgo(20));
}

// Builds punches one minute apart with rising codes. ManyPunches(48, 40, true) runs from 40@+60 to
// 87@+2880; ManyPunches(70, 100, false) runs from 100@09:01:00 to 169@10:10:00.
QString ManyPunches(int count, int firstCode, bool relative) {
    QStringList punches;
    for (int i = 0; i < count; ++i)
        punches << (relative ? QStringLiteral("%1@+%2").arg(firstCode + i).arg(60 * (i + 1))
                             : QStringLiteral("%1@%2")
                                   .arg(firstCode + i)
                                   .arg(reader::ClockText(9 * 3600 + 60 * (i + 1))));
    return punches.join(u' ');
}

class ReaderToolTest : public ::testing::Test {
protected:
    // Child processes inherit this environment, so the tool and the objects in this process share
    // one temporary runtime directory, apart from the user's own. It must be set before a test
    // opens a port or starts the tool.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", savedRuntime); }

    // Returns the full path. The file is closed, and so flushed, when the function returns, before
    // a tool can open it. Reusing a name replaces the earlier content.
    QString WriteFile(const QString& name, const QStringList& lines) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((lines.join(u'\n') + u'\n').toUtf8());
        return file.fileName();
    }

    QTemporaryDir dir;
    QByteArray savedRuntime;
};

// Plays a list of cards per reader type, expects the printed lines in the same order, then sends
// those lines through simulate-card and checks the card numbers that arrive.
TEST_F(ReaderToolTest, ReadCardsPrintsEveryEmulatedCardOfEachReaderType) {
    struct Case {
        int type;
        QStringList played;
        QStringList printed;
    };
    const QStringList emitPlayed = {
        QStringLiteral("0 1001 10:00:00 10:41:12 31@10:05:00 32@10:12:00 33@10:20:00"),
        QStringLiteral("0 16000001 - - ") + ManyPunches(48, 40, true),
        QStringLiteral("0 2001 - - 31@+300 35@+1200 31@+1800")};
    // Types 0 and 1 print seconds from the start and drop the start and finish: 10:00:00 with
    // 31@10:05:00 becomes 31@+300, and 32@10:12:00 becomes 32@+720. The other two cards are
    // already in this form and come back unchanged.
    const QStringList emitPrinted = {QStringLiteral("0 1001 - - 31@+300 32@+720 33@+1200"),
                                     emitPlayed[1], emitPlayed[2]};
    // Type 2 keeps clock times, so one list serves as both input and expectation. Si5Line is
    // evaluated once here; building it again for the comparison could give different seconds.
    const QStringList siCards = {
        Si5Line(),
        QStringLiteral("1 654321 13:00:00 - ") + ManyPunches(70, 100, false),
        QStringLiteral("1 2001234 - 10:47:30 31@10:05:00 35@10:20:00"),
        QStringLiteral("1 1234567 08:00:00 09:00:00 ") + ManyPunches(50, 31, false),
        QStringLiteral("1 4012345 10:00:00 10:30:00 31@10:05:00"),
        QStringLiteral("1 7654321 10:00:00 22:47:30 31@10:05:00 301@22:20:00"),
        QStringLiteral("1 8123456 07:00:00 - ") + ManyPunches(40, 50, false),
        QStringLiteral("1 9000001 - -"),
    };
    const Case cases[] = {
        {0, emitPlayed, emitPrinted}, {1, emitPlayed, emitPrinted}, {2, siCards, siCards}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        reader::StationEmulator emulator(c.type);
        QString error;
        ASSERT_TRUE(emulator.Start(&error)) << error.toStdString();
        for (const QString& line : c.played) {
            const auto readout = reader::ParseReadoutLine(line, &error);
            ASSERT_TRUE(readout) << error.toStdString();
            ASSERT_TRUE(emulator.Play(*readout, &error)) << error.toStdString();
        }
        // The count equals the cards played, so the tool ends by itself after the last one. Its 20
        // s timeout is shorter than the 30 s in RunTool, so a silent reader shows up as the tool's
        // own message instead of a kill.
        const ToolRun run = RunTool({QStringLiteral("read-cards"), emulator.DevicePath(),
                                     QStringLiteral("--reader-type"), QString::number(c.type),
                                     QStringLiteral("--count"), QString::number(c.played.size()),
                                     QStringLiteral("--timeout"), QStringLiteral("20")});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, c.printed);
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();

        // The lines play back through the simulator port of a reader of
        // the same type.
        controls::SimpleCardReader station;
        station.SetReaderType(c.type);
        // Ports 90, 91 and 92 for types 0, 1 and 2; the --port argument below must use the same
        // sum.
        station.SetPortNumber(90 + c.type);
        ASSERT_TRUE(station.OpenPort());
        // The spy has to exist before simulate-card runs, because the signals arrive while RunTool
        // spins the event loop.
        QSignalSpy read(&station, &ctlSimpleCardReader::CardRead);
        const ToolRun back = RunTool({QStringLiteral("simulate-card"), QStringLiteral("--file"),
                                      WriteFile(QStringLiteral("read-%1.txt").arg(c.type), run.out),
                                      QStringLiteral("--port"), QString::number(90 + c.type)});
        EXPECT_EQ(back.exitCode, 0) << back.err.toStdString();
        // A fatal check, because the loop below uses the same index for the signals and the
        // expected lines. The second field of a line is the card number, 1001 in "0 1001 - -".
        ASSERT_EQ(read.count(), c.printed.size());
        for (int i = 0; i < read.count(); ++i)
            EXPECT_EQ(read[i][0].value<PhysicalCardDataPtr>()->CardNumber(),
                      c.printed[i].section(u' ', 1, 1).toInt());
    }
}

// Only the first card gets a line fault. Both cards must still be printed, and the first warning
// must name the faulty one.
TEST_F(ReaderToolTest, DamagedRepliesAreReadAgainAndWarnedAboutByCardNumber) {
    struct Case {
        int type;
        reader::LineFault fault; // on the first card
        QStringList played;
        const char* warning; // about the first card
    };
    const QStringList siCards = {QStringLiteral("1 2001234 - 10:47:30 31@10:05:00 35@10:20:00"),
                                 QStringLiteral("1 7654321 10:00:00 11:00:00 31@10:05:00")};
    const QStringList emitCards = {QStringLiteral("0 1001 - - 31@+300 32@+720"),
                                   QStringLiteral("0 70001 - - 40@+61")};
    const Case cases[] = {
        {2,
         {reader::LineFault::Kind::BadCheck, 0, 0},
         siCards,
         "card 2001234: a damaged reply from the reader was asked for again"},
        {2,
         {reader::LineFault::Kind::CutThenRemoved, 0, 64},
         siCards,
         "card 2001234 was taken out before it was read"},
        {1,
         {reader::LineFault::Kind::BadCheck, 0, 0},
         emitCards,
         "card 1001: a damaged reply from the reader was asked for again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        reader::StationEmulator emulator(c.type);
        QString error;
        ASSERT_TRUE(emulator.Start(&error)) << error.toStdString();
        for (int i = 0; i < c.played.size(); ++i) {
            const auto readout = reader::ParseReadoutLine(c.played[i], &error);
            ASSERT_TRUE(readout) << error.toStdString();
            // A default LineFault stands for an undisturbed card, so the second card shows that
            // reading goes on normally after the fault.
            ASSERT_TRUE(emulator.Play(*readout, &error, i == 0 ? c.fault : reader::LineFault()))
                << error.toStdString();
        }
        const ToolRun run = RunTool({QStringLiteral("read-cards"), emulator.DevicePath(),
                                     QStringLiteral("--reader-type"), QString::number(c.type),
                                     QStringLiteral("--count"), QString::number(c.played.size()),
                                     QStringLiteral("--timeout"), QStringLiteral("20")});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        QStringList printed = run.out;
        // The faulty card may be read after the other one, so order is not checked. This works
        // only while the played lists are themselves in text order, as "0 1001" before "0 70001".
        printed.sort();
        EXPECT_EQ(printed, c.played);
        const QStringList warnings = run.err.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(warnings.isEmpty());
        EXPECT_EQ(warnings[0],
                  QStringLiteral("kavro-event: warning: ") + QString::fromLatin1(c.warning));
    }
}

// Code 1 means the arguments were fine but the reading failed; code 2 means the arguments were
// refused. No card is played, so the first case runs into its timeout, and asking the type 0
// emulator for type 2 gets no answer.
TEST_F(ReaderToolTest, ExitCodes) {
    reader::StationEmulator emulator(0);
    QString error;
    ASSERT_TRUE(emulator.Start(&error));
    const QString device = emulator.DevicePath();
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {{device, "--reader-type", "0", "--timeout", "0.5"}, 1, "no card within 0.5 s"},
        {{device, "--reader-type", "2", "--timeout", "20"}, 1, "no reader of type 2 answers"},
        {{dir.filePath("ttyUSB7"), "--reader-type", "0"}, 1, "does not exist"},
        {{device}, 2, "--reader-type"},
        {{device, "--reader-type", "3"}, 2, "--reader-type"},
        {{device, "--reader-type", "0", "--count", "0"}, 2, "--count"},
        {{device, "--reader-type", "0", "--timeout", "x"}, 2, "--timeout"},
        {{device, device, "--reader-type", "0"}, 2, "unexpected argument"},
        {{"--reader-type", "0"}, 2, "missing"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(QStringList{QStringLiteral("read-cards")} + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        // Exactly one newline means one line of error text, with no usage text or second message
        // after it.
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.message))) << run.err.toStdString();
    }
}

TEST_F(ReaderToolTest, EmulateReaderFromTheCommandLine) {
    struct Run {
        int type;
        QStringList options;
        const char* warning; // about the first card, when the line is faulty
    };
    // The card numbers in the warnings must match the first line of the card list chosen by type
    // below: 2000001 for type 2 and 77 for type 1.
    const Run runs[] = {
        {1, {}, nullptr},
        {2, {QStringLiteral("--old-station")}, nullptr},
        {2,
         {QStringLiteral("--line-fault"), QStringLiteral("cut-removed"),
          QStringLiteral("--chunk-size"), QStringLiteral("7")},
         "card 2000001 was taken out before it was read"},
        {1,
         {QStringLiteral("--line-fault"), QStringLiteral("bad-check"),
          QStringLiteral("--chunk-size"), QStringLiteral("1")},
         "card 77: a damaged reply from the reader was asked for again"},
    };
    for (const Run& r : runs) {
        const int type = r.type;
        SCOPED_TRACE(r.options.join(u' ').toStdString());
        const QStringList cards =
            type == 2 ? QStringList{QStringLiteral("1 2000001 10:00:00 11:00:00 31@10:30:00"),
                                    QStringLiteral("1 9999999 - 11:00:00")}
                      : QStringList{QStringLiteral("0 77 - - 31@+10"),
                                    QStringLiteral("0 78 - - 32@+20 33@+30")};
        QProcess emulator;
        QStringList arguments = {QStringLiteral("emulate-reader"), QStringLiteral("--reader-type"),
                                 QString::number(type), QStringLiteral("--file"),
                                 WriteFile(QStringLiteral("cards.txt"), cards)};
        arguments << r.options;
        emulator.start(QStringLiteral(KAVRO_EVENT_TOOL), arguments);
        // Closing the channel gives the emulator the end of its input at once. Without it the
        // emulator would not end after the last card, and the wait at the bottom of the loop would
        // fail.
        emulator.closeWriteChannel();
        // Waiting for a whole line avoids reading half a device path. The path is the first line
        // the emulator prints, and it is needed before read-cards can start.
        ASSERT_TRUE(QTest::qWaitFor([&] { return emulator.canReadLine(); }, kWaitMs));
        const QString device = QString::fromUtf8(emulator.readLine()).trimmed();
        EXPECT_TRUE(device.startsWith(QStringLiteral("/dev/"))) << device.toStdString();
        const ToolRun run =
            RunTool({QStringLiteral("read-cards"), device, QStringLiteral("--reader-type"),
                     QString::number(type), QStringLiteral("--count"), QStringLiteral("2")});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        QStringList printed = run.out;
        // As with the damaged replies above, a faulty card can come out second, so the lists are
        // compared in text order.
        printed.sort();
        EXPECT_EQ(printed, cards);
        if (r.warning)
            EXPECT_TRUE(run.err.startsWith(QStringLiteral("kavro-event: warning: ") +
                                           QString::fromLatin1(r.warning)))
                << run.err.toStdString();
        else
            EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        // Every card read out and the input at its end: the emulator ends.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return emulator.state() == QProcess::NotRunning; }, kWaitMs));
        EXPECT_EQ(emulator.exitCode(), 0) << emulator.readAllStandardError().toStdString();
    }
    // A file with a card the reader cannot read is refused whole.
    const ToolRun bad =
        RunTool({QStringLiteral("emulate-reader"), QStringLiteral("--reader-type"),
                 QStringLiteral("2"), QStringLiteral("--file"),
                 WriteFile(QStringLiteral("bad.txt"),
                           {QStringLiteral("1 2000001 - -"), QStringLiteral("0 5 - - 31@+1")})});
    EXPECT_EQ(bad.exitCode, 2);
    // The second line holds a card that starts with 0, which a type 2 reader does not take. The
    // message gives file and line, and the valid first line does not save the run.
    EXPECT_TRUE(bad.err.contains(QStringLiteral("bad.txt:2"))) << bad.err.toStdString();
    // A fault the emulator does not know.
    const ToolRun unknown =
        RunTool({QStringLiteral("emulate-reader"), QStringLiteral("--reader-type"),
                 QStringLiteral("1"), QStringLiteral("--line-fault"), QStringLiteral("noise")});
    EXPECT_EQ(unknown.exitCode, 2);
    // The message has to list the accepted fault names in this order, so a new name placed among
    // them changes this expectation.
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("bad-check, cut, cut-removed")))
        << unknown.err.toStdString();
}

} // namespace
} // namespace kavro::tool
