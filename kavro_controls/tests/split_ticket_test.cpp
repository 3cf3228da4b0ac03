// Split tickets: what a Foot-O and a Score-O ticket say (made from the
// result list of the event as it stands, and laid out as text), the tickets
// that cannot be made, the PDF pages of the four papers, the printer
// settings, and the printer that prints on a thread of its own and reports
// a printer that fails.

#include "ControlsTestSupport.h"
#include "ReaderPorts.h"
#include "SplitTicketDocument.h"
#include "SplitTicketPrinter.h"
#include "TestResultSource.h"
#include "results/SplitTicketBuilder.h"

#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <semaphore>

namespace kavro::controls {
namespace {

using client::ResultSource;
using client::ScoreResultRow;
using client::StoredReadout;

using client::test::At;
using client::test::Readout;
using client::test::Runner;

// Course A: 31, 32, 33. Aoki, Baba and Doi are OK (Doi's card read twice:
// the second readout counts), Chiba missed 32, Endo has no readout.
ResultSource FootSource() {
    ResultSource source;
    source.eventName = QStringLiteral("Forest Sprint");
    source.courses = {{QStringLiteral("A"), {31, 32, 33}}};
    source.runners = {Runner(1, "Aoki", 101), Runner(2, "Baba", 102), Runner(3, "Chiba", 103),
                      Runner(4, "Doi", 104), Runner(5, "Endo", 105)};
    for (const client::RunnerRow& runner : source.runners)
        source.runnerCourses.insert(runner.number, QStringLiteral("A"));
    source.readouts = {
        Readout(1, 101, 1200, {{31, 300}, {32, 700}, {33, 1000}}),
        Readout(2, 102, 1250, {{31, 280}, {32, 720}, {33, 1100}}),
        Readout(3, 103, 1100, {{31, 320}, {33, 900}}),
        Readout(4, 104, 1500, {{31, 500}, {32, 900}, {33, 1300}}),
        Readout(5, 104, 1190, {{31, 310}, {32, 690}, {33, 1010}}),
    };
    return source;
}

// Points 31: 10, 32: 20, 33: 30; 30 minutes, 2 points a started minute over.
// Kato is 100 s over and punched 31 twice; Noda's readout has no stored
// result yet (the list evaluates it).
ResultSource ScoreSource() {
    ResultSource source;
    source.eventName = QStringLiteral("Park Score");
    source.scoreSide.course.points = {{31, 10.0f}, {32, 20.0f}, {33, 30.0f}};
    source.scoreSide.course.timeLimitSeconds = 1800;
    source.scoreSide.course.penaltyPerMinute = 2.0f;
    source.runners = {Runner(11, "Kato", 201), Runner(12, "Mori", 202), Runner(13, "Noda", 203)};
    source.readouts = {
        Readout(1, 201, 1900, {{31, 300}, {32, 600}, {31, 900}, {33, 1500}}),
        Readout(2, 202, 1700, {{31, 300}, {33, 600}}),
        Readout(3, 203, 1000, {{32, 200}, {33, 400}}),
        Readout(4, 999, 1000, {{31, 200}}),
    };
    source.scoreResults = {
        ScoreResultRow{1, 201, 11, At(1900), 60.0f, -4.0f, QStringLiteral("56")},
        ScoreResultRow{2, 202, 12, At(1700), 40.0f, 0.0f, QStringLiteral("40")},
        ScoreResultRow{4, 999, 0, At(1000), kNoNumber, kNoNumber, QString()},
    };
    return source;
}

// The shipped language files, so that a key missing from one shows up as
// an empty label.
class SplitTicketTest : public kavro::testing::ControlsFixture {
protected:
    void UseLanguage(const QString& language) {
        WriteCrLf(ExeFolder() + "/Kavro2.ini",
                  {"LANGUAGE=" + language, "FONT_NAME=IPAGothic", "FONT_SIZE=11,12,15,18,36"});
        InstallShippedTexts(language);
    }
    void SetUp() override {
        ControlsFixture::SetUp();
        UseLanguage(QStringLiteral("en"));
    }
    static SplitTicket Ticket(const ResultSource& source, int card) {
        QString reason;
        const std::optional<SplitTicket> ticket = client::BuildSplitTicket(source, card, &reason);
        EXPECT_TRUE(ticket) << reason.toStdString();
        return ticket.value_or(SplitTicket());
    }
};

TEST_F(SplitTicketTest, FootTicketHasEveryControlWithSplitLegAndLegPlaceSoFar) {
    // Aoki's legs 5:00, 6:40, 5:00, 3:20 against Baba's 4:40, 7:20, 6:20,
    // 2:30, Doi's latest 5:10, 6:20, 5:20, 3:00 and Chiba's 5:20, -, -, 3:20.
    EXPECT_EQ(SplitTicketText(Ticket(FootSource(), 101)),
              QStringLiteral("Forest Sprint\n"
                             "Name    Aoki\n"
                             "Club    Club 1\n"
                             "Card    101\n"
                             "Course  A\n"
                             "Start   10:00:00\n"
                             "Finish  10:20:00\n"
                             "Time    20:00\n"
                             "Status  OK\n"
                             "Place   2\n"
                             "\n"
                             "No.  Code  Split   Leg  Pl.\n"
                             "  1    31   5:00  5:00    2\n"
                             "  2    32  11:40  6:40    2\n"
                             "  3    33  16:40  5:00    1\n"
                             "  F        20:00  3:20    3\n"));
}

TEST_F(SplitTicketTest, FootTicketOfAMissedControlAndOfACardReadTwice) {
    // Chiba: 32 missed, so neither its split nor the leg to 33 is known.
    const QString missed = SplitTicketText(Ticket(FootSource(), 103));
    EXPECT_TRUE(missed.contains(QStringLiteral("Status  Missing punch\nPlace   -\n")))
        << missed.toStdString();
    EXPECT_TRUE(missed.contains(QStringLiteral("\n  2    32      -\n  3    33  15:00\n")))
        << missed.toStdString();
    EXPECT_TRUE(missed.contains(QStringLiteral("\n  F        18:20  3:20    3\n")))
        << missed.toStdString();

    // Doi's card was read twice: the latest readout is the ticket, and the
    // fastest time of the course.
    const SplitTicket doi = Ticket(FootSource(), 104);
    EXPECT_EQ(doi.result.name, QStringLiteral("Doi"));
    EXPECT_EQ(doi.result.place, 1);
    EXPECT_EQ(doi.result.runningSeconds, 1190);
    ASSERT_EQ(doi.lines.size(), 4);
    EXPECT_EQ(doi.lines[0].splitSeconds, 310);
    EXPECT_EQ(doi.lines[1].legSeconds, 380);
    EXPECT_EQ(doi.lines[1].legPlace, 1);
}

TEST_F(SplitTicketTest, ScoreTicketHasTheCountingControlsWithPointsThenTheResult) {
    // 31 counts once; 100 s over the limit is 2 started minutes, -4.
    EXPECT_EQ(SplitTicketText(Ticket(ScoreSource(), 201)),
              QStringLiteral("Park Score\n"
                             "Name    Kato\n"
                             "Club    Club 11\n"
                             "Card    201\n"
                             "Start   10:00:00\n"
                             "Finish  10:31:40\n"
                             "Time    31:40\n"
                             "Status  OK\n"
                             "\n"
                             "No.  Code  Split  Points\n"
                             "  1    31   5:00      10\n"
                             "  2    32  10:00      20\n"
                             "  3    33  25:00      30\n"
                             "  F        31:40\n"
                             "\n"
                             "Raw points  60\n"
                             "Penalty     -4\n"
                             "Result      56\n"
                             "Place       1\n"));
    // A readout without a stored result is evaluated as the list does.
    const SplitTicket noda = Ticket(ScoreSource(), 203);
    EXPECT_EQ(noda.result.resultPoint, 50.0f);
    EXPECT_EQ(noda.result.place, 2);
    EXPECT_EQ(noda.lines.size(), 3);
}

TEST_F(SplitTicketTest, NoTicketForACardWithoutReadoutOrRunner) {
    struct Case {
        int card;
        const char* reason;
    };
    const Case cases[] = {{555, "the event holds no readout of card 555"},
                          {999, "the latest readout of card 999 counts for no runner's result"}};
    for (const Case& c : cases) {
        QString reason;
        EXPECT_FALSE(client::BuildSplitTicket(ScoreSource(), c.card, &reason));
        EXPECT_EQ(reason, QString::fromUtf8(c.reason));
    }
}

TEST_F(SplitTicketTest, TicketSpeaksTheProgramsLanguage) {
    UseLanguage(QStringLiteral("ja"));
    const QString foot = SplitTicketText(Ticket(FootSource(), 103));
    for (const char* label :
         {"氏名", "所属", "コース", "スタート", "フィニッシュ", "通過ミス", "区間", "順位"})
        EXPECT_TRUE(foot.contains(QString::fromUtf8(label))) << label << "\n" << foot.toStdString();
    const QString score = SplitTicketText(Ticket(ScoreSource(), 201));
    for (const char* label : {"得点", "素点", "減点"})
        EXPECT_TRUE(score.contains(QString::fromUtf8(label))) << label;
    // Wide characters take two columns: the values still line up.
    const QStringList lines = foot.split(u'\n');
    EXPECT_TRUE(lines.contains(QString::fromUtf8("氏名          Chiba"))) << foot.toStdString();
}

// The page of a PDF as "width x height" in millimetres, rounded.
QString PageSizeOf(const QByteArray& pdf) {
    static const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    const QRegularExpressionMatch match = box.match(QString::fromLatin1(pdf));
    if (!match.hasMatch())
        return QStringLiteral("no page");
    const auto mm = [](const QString& points) {
        return QString::number(qRound(points.toDouble() * 25.4 / 72.0));
    };
    return mm(match.captured(1)) + u'x' + mm(match.captured(2));
}

TEST_F(SplitTicketTest, PdfPageFitsThePaper) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const SplitTicket ticket = Ticket(FootSource(), 101);
    SplitTicket longer = ticket;
    for (int i = 0; i < 30; ++i)
        longer.lines.prepend(ticket.lines.first());
    const auto pageOf = [&dir](const SplitTicket& of, TicketPaper paper) {
        const QString path = dir.filePath(TicketPaperName(paper) + QStringLiteral(".pdf"));
        QString error;
        EXPECT_TRUE(WriteSplitTicketPdf(of, paper, path, &error)) << error.toStdString();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? PageSizeOf(file.readAll()) : QString();
    };
    // A roll's page is as long as the ticket: more controls, a longer page.
    const QStringList roll80 = pageOf(ticket, TicketPaper::Roll80).split(u'x');
    const QStringList roll80Long = pageOf(longer, TicketPaper::Roll80).split(u'x');
    ASSERT_EQ(roll80.size(), 2);
    ASSERT_EQ(roll80Long.size(), 2);
    EXPECT_EQ(roll80[0], QStringLiteral("80"));
    EXPECT_GT(roll80[1].toInt(), 40);
    EXPECT_GT(roll80Long[1].toInt(), roll80[1].toInt() + 60);
    EXPECT_TRUE(pageOf(ticket, TicketPaper::Roll58).startsWith(QStringLiteral("58x")));
    EXPECT_EQ(pageOf(ticket, TicketPaper::A4), QStringLiteral("210x297"));
    EXPECT_EQ(pageOf(ticket, TicketPaper::Letter), QStringLiteral("216x279"));

    // Written whole or not at all: a file in a folder that is not there.
    QString error;
    EXPECT_FALSE(WriteSplitTicketPdf(ticket, TicketPaper::Roll80,
                                     dir.filePath(QStringLiteral("none/ticket.pdf")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(SplitTicketTest, PrinterAndPaperComeFromTheUsersControlSettings) {
    struct Case {
        QStringList lines; // of [SplitTickets]
        QString printer;
        TicketPaper paper;
        bool problem;
    };
    const Case cases[] = {
        {{}, QString(), TicketPaper::Roll80, false},
        {{"Printer=Receipt", "Paper=58mm"}, "Receipt", TicketPaper::Roll58, false},
        {{"Paper=a4"}, QString(), TicketPaper::A4, false},
        {{"Paper=Letter"}, QString(), TicketPaper::Letter, false},
        {{"Paper=72mm"}, QString(), TicketPaper::Roll80, true},
    };
    for (const Case& c : cases) {
        WriteCrLf(ReaderPortMap::FilePath(), QStringList{"[SplitTickets]"} + c.lines);
        const TicketSettings settings = ReadTicketSettings();
        EXPECT_EQ(settings.printer, c.printer) << c.lines.join(u' ').toStdString();
        EXPECT_EQ(settings.paper, c.paper) << c.lines.join(u' ').toStdString();
        EXPECT_EQ(!settings.problem.isEmpty(), c.problem) << c.lines.join(u' ').toStdString();
    }
}

TEST_F(SplitTicketTest, PrinterPrintsOnItsOwnThreadAndReportsAFailure) {
    SplitTicketPrinter printer;
    QSignalSpy printed(&printer, &TicketPrinter::Printed);
    std::binary_semaphore release(0);
    std::atomic<bool> offWindowThread{false};
    QThread* const windowThread = QThread::currentThread();
    QStringList received;
    printer.SetOutput([&](const SplitTicket& ticket, const SplitTicketContent& content,
                          const TicketSettings&, QString* error) {
        offWindowThread = QThread::currentThread() != windowThread;
        release.acquire(); // a printer that takes its time
        received.append(content.title);
        if (ticket.result.cardNumber == 102) {
            *error = QStringLiteral("paper out");
            return false;
        }
        return true;
    });
    SplitTicket first = Ticket(FootSource(), 101);
    SplitTicket second = Ticket(FootSource(), 102);
    printer.Print(first); // returns at once, the printer busy
    printer.Print(second);
    EXPECT_EQ(printed.count(), 0);
    release.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return printed.count() == 1; }));
    EXPECT_TRUE(offWindowThread);
    EXPECT_EQ(printed[0][0].toInt(), 101);
    EXPECT_EQ(printed[0][1].toString(), QString());
    release.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return printed.count() == 2; }));
    EXPECT_EQ(printed[1][0].toInt(), 102);
    EXPECT_EQ(printed[1][1].toString(), QStringLiteral("paper out"));
    EXPECT_EQ(received, QStringList({"Forest Sprint", "Forest Sprint"}));
}

TEST_F(SplitTicketTest, TheTicketIsPaintedOnThePrintingThread) {
    // As the system printer paints it, into a PDF writer on the printing thread.
    SplitTicketPrinter printer;
    QSignalSpy printed(&printer, &TicketPrinter::Printed);
    QByteArray pdf;
    printer.SetOutput([&pdf](const SplitTicket&, const SplitTicketContent& content,
                             const TicketSettings& settings, QString* error) {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        return PaintSplitTicket(writer, content, settings.paper, error);
    });
    printer.Print(Ticket(ScoreSource(), 201));
    ASSERT_TRUE(QTest::qWaitFor([&] { return printed.count() == 1; }));
    EXPECT_EQ(printed[0][1].toString(), QString());
    EXPECT_TRUE(PageSizeOf(pdf).startsWith(QStringLiteral("80x"))) << PageSizeOf(pdf).toStdString();
}

TEST_F(SplitTicketTest, SystemPrinterThatIsNotThereIsAFailureNotAHang) {
    WriteCrLf(ReaderPortMap::FilePath(), {"[SplitTickets]", "Printer=No Such Printer 4711"});
    SplitTicketPrinter printer;
    QSignalSpy printed(&printer, &TicketPrinter::Printed);
    printer.Print(Ticket(FootSource(), 101));
    ASSERT_TRUE(QTest::qWaitFor([&] { return printed.count() == 1; }, 20000));
    EXPECT_TRUE(printed[0][1].toString().contains(QStringLiteral("No Such Printer 4711")))
        << printed[0][1].toString().toStdString();
}

} // namespace
} // namespace kavro::controls
