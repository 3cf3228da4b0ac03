// The card controls on the two card demo events made by the event tool: the
// reader's simulator port fed by the tool's simulate-card, the Foot-O read-out
// panel and the assignment of an unknown card to a runner.

#include "CardReaderPanel.h"
#include "CardReaderSystem.h"
#include "CardRecord.h"
#include "CardUserInput.h"
#include "ControlsTestSupport.h"
#include "DataSystem.h"
#include "EventSystem.h"
#include "PhysicalCardData.h"
#include "Runner.h"
#include "SimpleCardReader.h"
#include "SimulatedReadout.h"
#include "impl/ClientSystemImpl.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace kavro::controls {
namespace {

using kavro::client::ClientSystemImpl;

// An upper limit in milliseconds; the waits end as soon as their condition holds.
constexpr int kWaitMs = 10000;
// Goes both to the reader and to the tool's --port, and it determines the socket name, so all
// sides must use the same number.
constexpr int kPort = 77;

// Gives each test two connected clients, foot and score, one on each demo event, and the means to
// run the event tool against a reader living in the test process.
class CardControlsTest : public kavro::testing::ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        // Simulator sockets in a folder of this test, apart from other tests'.
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        // Must be set before a reader opens its port or the tool starts: the tool inherits this
        // environment, which lets both sides look for the socket in the same folder.
        qputenv("XDG_RUNTIME_DIR", Root().toUtf8());
        // Short texts with placeholders, so that tests can compare whole strings: "Port %1 busy"
        // becomes "Port 77 busy" in ReaderFileAndReaderTypes.
        WriteCrLf(
            ExeFolder() + "/resource-en.txt",
            {"RES_CTL_CARD_READER_TYPE_OTHER\tReader type %1", "RES_CTL_CARD_READER_CLOSED\tClosed",
             "RES_CTL_CARD_READER_BUSY\tPort %1 busy", "RES_CTL_CARD_READER_READ\tCard %1 read",
             "RES_CTL_CARD_READER_WRONG_KIND\tCard %1 of kind %2 on type %3 (kind %4)",
             "RES_CTL_CARD_READER_SIMULATOR\tSimulator %1", "RES_CTL_CARD_READER_OPENED\tOpen %1",
             "RES_CTL_CARD_PANEL_READING\tReading card %1", "RES_CTL_CARD_PANEL_CARD\tCard %1",
             "RES_CTL_CARD_PANEL_RUNNER\tRunner %1", "RES_CTL_CARD_PANEL_NO_RUNNER\tno runner",
             "RES_CTL_CARD_PANEL_TIMES\t%1 %2 %3", "RES_CTL_CARD_PANEL_STATUS_OK\tOK",
             "RES_CTL_CARD_PANEL_STATUS_MP\tMissing punch",
             "RES_CTL_CARD_PANEL_STATUS_NO_RUNNER\tUnknown card",
             "RES_CTL_CARD_PANEL_MISSING\tMissing %1", "RES_CTL_CARD_INPUT_CAPTION\tCard %1"});
        footPath = Root() + "/foot.kavro";
        scorePath = Root() + "/score.kavro";
        // One run of the tool creates both event files, so it has to succeed before either client
        // connects. A fatal failure here skips the test body, yet TearDown still runs and calls
        // Disconnect on clients that never connected.
        ASSERT_EQ(RunTool({QStringLiteral("demo-cardpair"), footPath, scorePath}), 0) << toolError;
        foot.Init(nullptr, QStringLiteral("CardpairFoot"), true);
        score.Init(nullptr, QStringLiteral("CardpairScore"), true);
        ConnectTo(foot, footPath);
        ConnectTo(score, scorePath);
    }
    // Takes things down in the reverse order of SetUp: the clients first, then the environment,
    // then the base fixture.
    void TearDown() override {
        foot.Disconnect();
        score.Disconnect();
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        ControlsFixture::TearDown();
    }
    // Connect does not deliver its outcome on return, so this runs the event loop until the state
    // leaves connecting. The second check then tells a failed connection from one that merely took
    // too long.
    void ConnectTo(ClientSystemImpl& system, const QString& path) {
        system.Connect(path);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return system.State() != ClientSystem::kStateConnecting; }, kWaitMs));
        ASSERT_EQ(system.State(), ClientSystem::kStateConnected);
    }
    // Runs the event tool without blocking this thread's event loop, so that
    // a reader of this process can answer it.
    int RunTool(const QStringList& arguments) {
        // Returns the tool's exit code, or -1 if it is still running after 30 seconds. The tests
        // expect 0 for delivered readouts, 1 when no reader answers or the reader refuses, and 2
        // for malformed input.
        QProcess tool;
        tool.start(QStringLiteral(KAVRO_EVENT_TOOL), arguments);
        if (!QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, 30000))
            return -1;
        // Holds the error output of the last run that ended; after a timeout the text of the run
        // before it remains.
        toolError = tool.readAllStandardError().toStdString();
        return tool.exitCode();
    }
    // Uses EXPECT because the ASSERT macros cannot be used in a function that returns a value. A
    // line that does not parse yields null, and callers dereference the result at once, so pass
    // well-formed lines.
    static PhysicalCardDataPtr Readout(const QString& line) {
        QString error;
        const auto readout = ParseSimulatedReadout(line, &error);
        EXPECT_TRUE(readout) << error.toStdString();
        return readout ? *readout : nullptr;
    }

    QString footPath;
    QString scorePath;
    std::string toolError;
    QByteArray savedRuntime;
    ClientSystemImpl foot;
    ClientSystemImpl score;
};

// Takes one reader through closed, open, refusing, changed type, file input and closed again. The
// spies are never cleared, so the expected counts add up: read goes from 0 to 1 with the first
// readout, to 2 with the kind-1 card and to 4 with the file of two readouts.
TEST_F(CardControlsTest, SimulatorPortPlaysReadoutsSentByTheTool) {
    SimpleCardReader reader;
    reader.SetPortNumber(kPort);
    QSignalSpy opened(&reader, &ctlSimpleCardReader::PortOpened);
    QSignalSpy closed(&reader, &ctlSimpleCardReader::PortClosed);
    QSignalSpy reading(&reader, &ctlSimpleCardReader::ReadingCard);
    QSignalSpy read(&reader, &ctlSimpleCardReader::CardRead);
    // Kind 0, card 1001, start, finish and two punches written as control@time. The same arguments
    // are sent while the port is closed, open and closed again, so the different results come from
    // the port alone.
    const QStringList send = {
        QStringLiteral("simulate-card"), QStringLiteral("0"),        QStringLiteral("1001"),
        QStringLiteral("10:00:00"),      QStringLiteral("10:41:12"), QStringLiteral("31@10:05:00"),
        QStringLiteral("32@10:12:00"),   QStringLiteral("--port"),   QString::number(kPort)};

    // Closed: the tool finds no reader and nothing is played.
    EXPECT_EQ(RunTool(send), 1);
    // The direct way in is refused as well while the port is closed, not just the socket.
    EXPECT_FALSE(reader.PlayLine(QStringLiteral("0 1001 - -")));
    EXPECT_EQ(read.count(), 0);

    ASSERT_TRUE(reader.OpenPort());
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(reader.PortState(), 2);
    ASSERT_EQ(RunTool(send), 0) << toolError;
    // Checked without a further wait: the reader handled the line while RunTool ran the event
    // loop, and CardRead must have been emitted by the time the tool reports success.
    ASSERT_EQ(read.count(), 1);
    ASSERT_EQ(reading.count(), 1);
    EXPECT_EQ(reading[0][0].toInt(), 1001);
    const auto readout = read[0][0].value<PhysicalCardDataPtr>();
    ASSERT_TRUE(readout);
    EXPECT_EQ(readout->CardKind(), 0);
    EXPECT_EQ(readout->CardNumber(), 1001);
    ASSERT_TRUE(readout->Kind0Record());
    EXPECT_FALSE(readout->Kind0Record()->ReadoutKey().isEmpty());
    EXPECT_EQ(readout->Kind0Record()->Punches().size(), 2);
    // In the format, the backslashes make the angle brackets literal and the four zeros are filled
    // by the number, which gives <1001>.
    EXPECT_EQ(readout->CardNumberText(QStringLiteral("\\<0000\\>")), QStringLiteral("<1001>"));

    // A malformed line is refused by the tool before it is sent, and by the
    // reader when it arrives anyway.
    EXPECT_EQ(RunTool({QStringLiteral("simulate-card"), QStringLiteral("0"), QStringLiteral("x"),
                       QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("--port"),
                       QString::number(kPort)}),
              2);
    // Writes to the reader's socket directly, since the tool would stop a malformed line before
    // sending it.
    QLocalSocket socket;
    socket.connectToServer(SimulatorSocketName(kPort));
    ASSERT_TRUE(socket.waitForConnected(kWaitMs));
    socket.write("2 5 - -\n");
    // The reader lives in this same thread and can answer only while the event loop runs; a
    // blocking read on the socket would leave it no chance to reply.
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket.canReadLine(); }, kWaitMs));
    EXPECT_EQ(socket.readLine().trimmed(), QByteArray("ERROR The card kind must be 0 or 1: \"2\""));
    EXPECT_EQ(read.count(), 1);

    // A kind-1 card on reader type 0 is refused with the reason, not read.
    socket.write("1 2001 - 10:30:00 31@10:10:00\n");
    // The same connection is used again, so an error reply must not end it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket.canReadLine(); }, kWaitMs));
    EXPECT_TRUE(socket.readLine().startsWith("ERROR Card 2001 "));
    EXPECT_EQ(read.count(), 1);
    // ReadingCard did not fire either: the refusal comes before the card is announced.
    EXPECT_EQ(reading.count(), 1);

    // Kind 1 readouts (reader type 2) carry the other record and no key.
    reader.ClosePort();
    reader.SetReaderType(2);
    ASSERT_TRUE(reader.OpenPort());
    // A fresh connection, because the earlier socket belonged to the port that has since been
    // closed.
    QLocalSocket station;
    station.connectToServer(SimulatorSocketName(kPort));
    ASSERT_TRUE(station.waitForConnected(kWaitMs));
    // The very line refused above under type 0; with type 2 it must be accepted.
    station.write("1 2001 - 10:30:00 31@10:10:00\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return station.canReadLine(); }, kWaitMs));
    EXPECT_EQ(station.readLine().trimmed(), QByteArray("OK"));
    ASSERT_EQ(read.count(), 2);
    const auto kind1 = read[1][0].value<PhysicalCardDataPtr>();
    EXPECT_EQ(kind1->CardKind(), 1);
    EXPECT_TRUE(kind1->Kind1Record());
    EXPECT_FALSE(kind1->Kind0Record());
    station.disconnectFromServer();
    reader.ClosePort();
    // Back to type 0, since the files below rely on kind 0 being accepted and kind 1 refused.
    reader.SetReaderType(0);
    ASSERT_TRUE(reader.OpenPort());

    // A file of readouts is checked whole, then sent line by line.
    const auto writeFile = [this](const QString& name, const QByteArray& content) {
        // The file is closed when the lambda returns, which writes out buffered data, so the tool
        // started later finds the full content.
        QFile file(Root() + u'/' + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    };
    // The comment and the blank line are skipped, leaving cards 1002 and 2002; the read count
    // therefore rises from 2 to 4.
    const QString good = writeFile(QStringLiteral("good.txt"), "# start of the race\n"
                                                               "0 1002 10:00:00 10:31:00\n\n"
                                                               "0 2002 - - 37@+600\n");
    const QString bad = writeFile(QStringLiteral("bad.txt"), "0 1003 10:00:00 -\n0 x - -\n");
    const QString wrongKind = writeFile(QStringLiteral("si.txt"), "1 1004 10:00:00 -\n");
    const QString port = QString::number(kPort);
    ASSERT_EQ(RunTool({QStringLiteral("simulate-card"), QStringLiteral("--file"), good,
                       QStringLiteral("--port"), port}),
              0)
        << toolError;
    ASSERT_EQ(read.count(), 4);
    EXPECT_EQ(read[3][0].value<PhysicalCardDataPtr>()->CardNumber(), 2002);
    EXPECT_EQ(RunTool({QStringLiteral("simulate-card"), QStringLiteral("--file"), bad,
                       QStringLiteral("--port"), port}),
              2);
    // The message names the file and the line, counting from 1.
    EXPECT_NE(toolError.find("bad.txt:2"), std::string::npos) << toolError;
    EXPECT_EQ(read.count(), 4);
    // The reader's reason for refusing a readout reaches the tool.
    EXPECT_EQ(RunTool({QStringLiteral("simulate-card"), QStringLiteral("--file"), wrongKind,
                       QStringLiteral("--port"), port}),
              1);
    EXPECT_NE(toolError.find("Card 1004"), std::string::npos) << toolError;
    EXPECT_EQ(read.count(), 4);

    reader.ClosePort();
    EXPECT_EQ(closed.count(), 3); // closed twice above to change the reader type
    EXPECT_EQ(reader.StatusText(), QStringLiteral("Closed"));
    // Closing must bring back the starting situation, in which the tool finds no reader.
    EXPECT_EQ(RunTool(send), 1);
    EXPECT_EQ(read.count(), 4);
}

TEST_F(CardControlsTest, ReaderFileAndReaderTypes) {
    SimpleCardReader reader;
    reader.SetPortNumber(kPort);
    QFile file(Root() + "/cards.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Played on reader type 0, this gives two readouts, 1001 and 1005. The malformed line stands
    // between them and the kind-1 card comes last; neither counts.
    file.write("# two readouts, a bad line and a card of the other kind\n"
               "0 1001 10:00:00 10:40:00 31@10:05:00\n"
               "\n"
               "0 card - -\n"
               "0 1005 - - 31@+300 32@-\n"
               "1 2001 10:00:00 10:50:00\n");
    file.close();
    EXPECT_EQ(reader.PlayFile(file.fileName()), 0); // closed
    ASSERT_TRUE(reader.OpenPort());
    QSignalSpy read(&reader, &ctlSimpleCardReader::CardRead);
    // Returns how many readouts were accepted. Unlike the tool with --file, the reader does not
    // reject the whole file for one bad line: card 1005 after it is still played.
    EXPECT_EQ(reader.PlayFile(file.fileName()), 2);
    EXPECT_EQ(read.count(), 2);
    // A file that cannot be found gives 0, the same result as a closed port.
    EXPECT_EQ(reader.PlayFile(Root() + "/missing.txt"), 0);

    // A second reader on the same port is refused and the first keeps it.
    SimpleCardReader second;
    second.SetPortNumber(kPort);
    EXPECT_FALSE(second.OpenPort());
    EXPECT_EQ(second.PortState(), 0);
    EXPECT_EQ(second.StatusText(), QStringLiteral("Port 77 busy"));
    ASSERT_EQ(RunTool({QStringLiteral("simulate-card"), QStringLiteral("0"), QStringLiteral("5"),
                       QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("--port"),
                       QString::number(kPort)}),
              0)
        << toolError;
    // Two readouts from the file plus the one just sent: the line reached the first reader even
    // after the second tried to take the port.
    EXPECT_EQ(read.count(), 3);
    EXPECT_EQ(reader.PlayFile(QStringLiteral(KAVRO_DEMO_READOUTS)), 6);
    reader.ClosePort();

    // Types outside the simulator's own list are kept as they are set.
    for (int type : {0, 2, 5, -1}) {
        // SetReaderType must neither clamp nor replace a value, so -1 comes back as -1.
        reader.SetReaderType(type);
        EXPECT_EQ(reader.ReaderType(), type);
    }
}

// Feeds channel A and watches three panels: one active on that channel, one active on the other
// and one inactive. Just the first may change, and each new readout has to replace what the
// previous one left in it.
TEST_F(CardControlsTest, FootPanelShowsRunnerTimesStatusAndPunches) {
    CardReaderPanel emitPanel;
    CardReaderPanel siPanel;
    CardReaderPanel idle;
    emitPanel.SetSystem(&foot, 0);
    siPanel.SetSystem(&foot, 1);
    idle.SetSystem(&foot, 0);
    for (CardReaderPanel* panel : {&emitPanel, &siPanel}) {
        panel->SetActive(true);
        panel->Prepare();
    }
    idle.Prepare(); // not active: shows nothing of the readouts
    // Texts recorded before any readout; idle and siPanel are compared with them after the first
    // card is processed.
    const QString idleText = idle.Text();
    CardReaderChannel* channelA = foot.CardReaderSystem()->ChannelA();
    channelA->SetMode(3);
    channelA->Open();
    const QString siText = siPanel.Text();
    // Readouts are stored on the client's writer thread; the panel shows
    // each once it is processed.
    QSignalSpy processed(channelA, &CardReaderChannel::Processed);

    channelA->ShowReadingCard(1003);
    // No wait is needed here, as the reading notice appears during the call itself.
    EXPECT_EQ(emitPanel.Text(), QStringLiteral("Reading card 1003"));

    // Runner 3 runs course A (31-32-33-34) and skips 33.
    channelA->ProcessCardRecord(
        Readout(QStringLiteral("0 1003 10:00:00 10:41:12 31@10:05:00 32@10:12:00 34@10:33:00"))
            ->Kind0Record());
    // The signal is awaited before looking at the panel, which would otherwise still show the
    // reading notice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return processed.count() == 1; }));
    const QString text = emitPanel.Text();
    EXPECT_TRUE(text.contains(QStringLiteral("Runner 3 Takahashi Yui"))) << text.toStdString();
    // Start, finish and the time between them: 10:41:12 less 10:00:00 is 0:41:12.
    EXPECT_TRUE(text.contains(QStringLiteral("10:00:00 10:41:12 0:41:12"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Missing punch"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Missing 33"))) << text.toStdString();
    EXPECT_EQ(emitPanel.PunchRows(),
              (QStringList{QStringLiteral("31 10:05:00"), QStringLiteral("32 10:12:00"),
                           QStringLiteral("34 10:33:00")}));
    EXPECT_EQ(siPanel.Text(), siText);
    EXPECT_EQ(idle.Text(), idleText);

    channelA->ProcessCardRecord(
        Readout(QStringLiteral("0 1001 10:00:00 10:40:00 31@10:05:00 32@10:12:00 33@10:20:00 "
                               "34@10:33:00"))
            ->Kind0Record());
    ASSERT_TRUE(QTest::qWaitFor([&] { return processed.count() == 2; }));
    EXPECT_TRUE(emitPanel.Text().contains(QStringLiteral("OK")));
    // The word occurs in both the status "Missing punch" and the line "Missing 33", so this one
    // check shows that nothing of runner 3's result is left.
    EXPECT_FALSE(emitPanel.Text().contains(QStringLiteral("Missing")));
    EXPECT_EQ(emitPanel.PunchRows().size(), 4);

    channelA->ProcessCardRecord(Readout(QStringLiteral("0 9001 10:00:00 -"))->Kind0Record());
    ASSERT_TRUE(QTest::qWaitFor([&] { return processed.count() == 3; }));
    // The odd wording comes from putting the text "no runner" into "Runner %1".
    EXPECT_TRUE(emitPanel.Text().contains(QStringLiteral("Runner no runner")))
        << emitPanel.Text().toStdString();
    EXPECT_TRUE(emitPanel.Text().contains(QStringLiteral("Unknown card")));
    // With "-" as finish there is no running time either: the finish shows as --:--:-- and the
    // time as a single dash.
    EXPECT_TRUE(emitPanel.Text().contains(QStringLiteral("10:00:00 --:--:-- -")));

    // A readout stored again in the background is not shown as just read.
    const QString shown = emitPanel.Text();
    QSignalSpy answered(channelA, &CardReaderChannel::Answered);
    channelA->StoreCardRecord(
        Readout(QStringLiteral("0 1001 10:00:00 10:40:00 31@10:05:00 32@10:12:00 33@10:20:00 "
                               "34@10:33:00"))
            ->Kind0Record());
    // Waiting for Answered first gives the next two checks their meaning; made at once, they would
    // pass before the readout had been handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered.count() == 1; }));
    EXPECT_TRUE(answered[0][1].toBool());
    EXPECT_EQ(processed.count(), 3);
    EXPECT_EQ(emitPanel.Text(), shown);
}

// Follows an unknown card from the search box to the RunnerChosen signal, then uses the card item
// from that signal to get the original readout back from the event.
TEST_F(CardControlsTest, UnknownCardIsAssignedByRunnerNumberOrName) {
    CardUserInput input;
    input.SetClientSystem(&score);
    input.Prepare();
    input.SetOption(true);
    QSignalSpy chosen(&input, &ctlCardUserInput::RunnerChosen);
    QSignalSpy cancelled(&input, &ctlCardUserInput::Cancelled);
    const PhysicalCardDataPtr readout =
        Readout(QStringLiteral("0 9001 10:00:00 10:30:00 31@10:05:00"));
    input.ShowCard(9001, readout->Kind0Record());

    struct Case {
        const char* typed;
        QStringList runners;
    };
    // Each case pairs typed text with the runner numbers expected in list order. A number finds
    // its runner, lower-case text finds a name, and one letter can match several runners. Empty
    // text lists nobody rather than everybody.
    const Case cases[] = {
        {"12", {QStringLiteral("12")}},
        {"tanaka", {QStringLiteral("14")}},
        {"o", {QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("15")}},
        {"99", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // The match list must be up to date as soon as setText returns, since the rows are read
        // without waiting.
        input.SearchBox()->setText(QString::fromUtf8(c.typed));
        QStringList numbers;
        // Each row starts with the runner number, so the part before the first space is enough to
        // identify it.
        for (int row = 0; row < input.Matches()->count(); ++row)
            numbers << input.Matches()->item(row)->text().section(u' ', 0, 0);
        EXPECT_EQ(numbers, c.runners) << c.typed;
    }
    input.Choose(); // nothing to choose
    // The last case left the search box empty and the list without rows, so Choose must emit
    // nothing.
    EXPECT_EQ(chosen.count(), 0);

    input.SearchBox()->setText(QStringLiteral("Nakamura"));
    // No row is selected beforehand: with a single match, Choose has to take that one.
    input.Choose();
    ASSERT_EQ(chosen.count(), 1);
    const auto runner = chosen[0][2].value<RunnerPtr>();
    ASSERT_TRUE(runner);
    EXPECT_EQ(runner->RunnerNumber(), 13);
    const auto card = chosen[0][1].value<CardItemPtr>();
    // The signal carries a card item, not the readout itself. Looking it up in the event's card
    // data shows that the item leads back to the readout passed to ShowCard.
    const PhysicalCardDataPtr back = score.EventSystem()->CardData()->PhysicalCardData(card);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->CardNumber(), 9001);
    // The card number could be the same for two readouts of one card; equal keys tie the result to
    // this particular readout.
    EXPECT_EQ(back->Kind0Record()->ReadoutKey(), readout->Kind0Record()->ReadoutKey());

    // Cancel reports itself even after a runner has been chosen.
    input.Cancel();
    EXPECT_EQ(cancelled.count(), 1);
}

} // namespace
} // namespace kavro::controls
