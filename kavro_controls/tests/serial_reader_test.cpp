// The card reader control on real reader protocols: each reader type against
// the byte-level emulator on a pseudo-terminal, cards taken out too soon,
// unplugging and plugging in again, devices that cannot be opened, cards of
// the wrong kind, and the user's map of port numbers.

#include "CardRecord.h"
#include "ControlsTestSupport.h"
#include "PhysicalCardData.h"
#include "ReaderMessages.h"
#include "ReaderPorts.h"
#include "ReadoutLine.h"
#include "SerialReaderPort.h"
#include "SimpleCardReader.h"
#include "StationEmulator.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace kavro::controls {
namespace {

using kavro::test::ReadBytes;

// An upper limit, not a fixed wait: waiting ends as soon as the condition holds, so a generous
// value costs time just when a test fails.
constexpr int kWaitMs = 15000;

// Turns one line of text into a card: kind, number, start, finish, then the punches as code@time.
// A "-" leaves a time out, and "+300" is a time in seconds from the start.
reader::CardReadout Line(const char* text) {
    QString error;
    const auto readout = reader::ParseReadoutLine(QString::fromLatin1(text), &error);
    // EXPECT is used because ASSERT needs a function that returns nothing. A line that cannot be
    // parsed fails the test, and an empty readout is returned so that the caller can go on.
    EXPECT_TRUE(readout) << text << error.toStdString();
    return readout.value_or(reader::CardReadout());
}

class SerialReaderTest : public kavro::testing::ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        // The old value is kept before it is overwritten, so that TearDown can put it back for the
        // tests that run later in the same process.
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        // Points the runtime folder of the session at the fixture's own folder, which keeps files
        // placed there apart from those of the user who runs the tests.
        qputenv("XDG_RUNTIME_DIR", Root().toUtf8());
        // These short texts are used instead of the shipped ones. They show the arguments almost
        // bare, so a status comparison checks which values were filled in and in what order,
        // whatever the real wording is.
        WriteCrLf(ExeFolder() + "/resource-en.txt",
                  {"RES_CTL_CARD_READER_CLOSED\tClosed", "RES_CTL_CARD_READER_READ\tCard %1 read",
                   "RES_CTL_CARD_READER_READY\t%1 ready (%2)",
                   "RES_CTL_CARD_READER_MISSING\tNo device %1",
                   "RES_CTL_CARD_READER_NO_PERMISSION\tNo permission for %1: join group %2",
                   "RES_CTL_CARD_READER_UNPLUGGED\tPort closed: %1 unplugged",
                   "RES_CTL_CARD_READER_CARD_REMOVED\tCard %1 taken out",
                   "RES_CTL_CARD_READER_WRONG_KIND\tCard %1 kind %2, type %3 reads kind %4",
                   "RES_CTL_CARD_READER_NO_ANSWER\tPort closed: no answer on %1",
                   "RES_CTL_CARD_READER_SIMULATOR\tSimulator %1",
                   "RES_CTL_CARD_READER_OPENED\tOpen %1", "RES_CTL_CARD_READER_BUSY\tBusy %1",
                   "RES_CTL_CARD_READER_CONNECTING\tWaiting on %1",
                   "RES_CTL_CARD_READER_READING\tReading %1"});
    }
    // Undoes SetUp in reverse order: the environment first, then the base fixture.
    void TearDown() override {
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        ControlsFixture::TearDown();
    }
    // Goes on processing events while it waits, which the signals of the port need in order to
    // arrive. It returns false when the time runs out, so callers have to check the result.
    static bool WaitFor(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, kWaitMs);
    }

    QByteArray savedRuntime;
};

TEST_F(SerialReaderTest, EachReaderTypeReadsEmulatedCards) {
    // What one reader type is expected to do: the cards to play, the line settings it must choose,
    // and the punches that must come out.
    struct Case {
        int type;
        QList<const char*> cards;
        int baud;
        int stopBits;
        QList<QStringList> punches; // per card, "code hh:mm:ss" of the readout
    };
    // Kind 0 punches come out relative to the start: 31@+300 gives 00:05:00, and a start at
    // 10:00:00 with a punch at 10:01:01 gives 00:01:01. For type 2 the clock times stay as they
    // are. Types 0 and 1 share their speed and differ in the stop bits.
    const Case cases[] = {
        {0,
         {"0 1001 - - 31@+300 32@+720", "0 70001 10:00:00 - 40@10:01:01"},
         9600,
         2,
         {{"31 00:05:00", "32 00:12:00"}, {"40 00:01:01"}}},
        {1,
         {"0 1001 - - 31@+300 32@+720", "0 70001 - - 40@+61"},
         9600,
         1,
         {{"31 00:05:00", "32 00:12:00"}, {"40 00:01:01"}}},
        {2,
         {"1 2001234 10:00:00 10:40:00 31@10:05:00 32@10:12:00",
          "1 8123456 11:00:00 11:30:00 31@11:05:00 250@11:06:00"},
         38400,
         1,
         {{"31 10:05:00", "32 10:12:00"}, {"31 11:05:00", "250 11:06:00"}}},
    };
    for (const Case& c : cases) {
        // Names the reader type in the message of any failure inside the loop.
        SCOPED_TRACE(c.type);
        reader::StationEmulator emulator(c.type);
        QString error;
        ASSERT_TRUE(emulator.Start(&error)) << error.toStdString();
        SimpleCardReader control;
        // The spies are connected before the port is opened, since PortOpened is already expected
        // when OpenPort returns.
        QSignalSpy opened(&control, &ctlSimpleCardReader::PortOpened);
        QSignalSpy reading(&control, &ctlSimpleCardReader::ReadingCard);
        QSignalSpy read(&control, &ctlSimpleCardReader::CardRead);
        // Type and device are both set before OpenPort, which takes no arguments and has to work
        // with these two values.
        control.SetReaderType(c.type);
        control.SetDevice(emulator.DevicePath());
        ASSERT_TRUE(control.OpenPort()) << control.StatusText().toStdString();
        EXPECT_EQ(opened.count(), 1);
        // State 2 is an open port and 0, checked at the end of the loop, a closed one.
        EXPECT_EQ(control.PortState(), 2);
        for (const char* card : c.cards)
            ASSERT_TRUE(emulator.Play(Line(card), &error)) << error.toStdString();
        ASSERT_TRUE(WaitFor([&] { return read.count() == c.cards.size(); }))
            << control.StatusText().toStdString();
        // A reader may go on repeating a card after it has been read. Waiting until the emulator
        // is done lets such repeats arrive before the signals are counted.
        EXPECT_TRUE(WaitFor([&] { return emulator.Idle(); }));
        // The emulator reports the settings that reached its side of the line, so this checks what
        // was really set on the device.
        EXPECT_EQ(emulator.Line().baud, c.baud);
        EXPECT_EQ(emulator.Line().stopBits, c.stopBits);
        EXPECT_EQ(emulator.Line().dataBits, 8);
        ASSERT_EQ(reading.count(), c.cards.size()); // one per card, repeats or not
        for (int i = 0; i < c.cards.size(); ++i) {
            // The signal carries its data as a QVariant, and value() gives an empty pointer for a
            // type that does not match. The ASSERT below stops the test before such a pointer is
            // used.
            const auto readout = read[i][0].value<PhysicalCardDataPtr>();
            ASSERT_TRUE(readout);
            // The number announced when reading began has to be the one in the finished readout.
            EXPECT_EQ(reading[i][0].toInt(), readout->CardNumber());
            EXPECT_EQ(readout->CardKind(), c.type == 2 ? 1 : 0);
            EXPECT_EQ(readout->CardNumber(), Line(c.cards[i]).cardNumber);
            // The record is taken by kind, and type 2 is the one type here that reads kind 1. The
            // two calls return different pointer types, so both are converted to the common one
            // that the conditional needs.
            const CardRecordPtr record = c.type == 2 ? CardRecordPtr(readout->Kind1Record())
                                                     : CardRecordPtr(readout->Kind0Record());
            ASSERT_TRUE(record);
            QStringList punches;
            // A punch time is a fraction of a day. fmod drops whole days, and times 86400 gives
            // seconds: 300 / 86400 comes back as 300, or 00:05:00. Rounding is needed because the
            // product can lie just below the whole second.
            for (const CardPunch& punch : record->Punches())
                punches << QStringLiteral("%1 %2")
                               .arg(punch.controlCode)
                               .arg(reader::ClockText(static_cast<int>(
                                   std::llround(std::fmod(punch.time, 1.0) * 86400.0))));
            EXPECT_EQ(punches, c.punches[i]);
        }
        // The device got a number of its own, kept for the user.
        EXPECT_GE(control.PortNumber(), 5);
        EXPECT_EQ(ReaderPortMap::TargetOf(control.PortNumber()), emulator.DevicePath());
        control.ClosePort();
        EXPECT_EQ(control.PortState(), 0);
        EXPECT_EQ(control.StatusText(), QStringLiteral("Closed"));
    }
}

TEST_F(SerialReaderTest, SiCardTakenOutTooSoonIsReportedAndReadAgain) {
    reader::StationEmulator emulator(2);
    QString error;
    ASSERT_TRUE(emulator.Start(&error));
    SimpleCardReader control;
    QSignalSpy reading(&control, &ctlSimpleCardReader::ReadingCard);
    QSignalSpy failed(&control, &ctlSimpleCardReader::ReadingFailed);
    QSignalSpy read(&control, &ctlSimpleCardReader::CardRead);
    control.SetReaderType(2);
    control.SetDevice(emulator.DevicePath());
    ASSERT_TRUE(control.OpenPort());
    const reader::CardReadout card = Line("1 500123 09:00:00 09:30:00 31@09:10:00");
    // The card is put in and taken out before it has been read to the end.
    ASSERT_TRUE(emulator.InsertAndPull(card, &error));
    ASSERT_TRUE(WaitFor([&] { return failed.count() == 1; }));
    // Reading had begun, so ReadingCard came once, and the failure that follows carries the number
    // of the same card.
    EXPECT_EQ(reading.count(), 1);
    EXPECT_EQ(failed[0][0].toInt(), 500123);
    // A card read in part must not be passed on as a result.
    EXPECT_EQ(read.count(), 0);
    EXPECT_EQ(control.StatusText(), QStringLiteral("Card 500123 taken out"));
    // The same card is now played in full. The failure before must not keep it from being read.
    ASSERT_TRUE(emulator.Play(card, &error));
    ASSERT_TRUE(WaitFor([&] { return read.count() == 1; }));
    // Putting the card in again announces it again, so the count is one per insertion, not one per
    // card number.
    EXPECT_EQ(reading.count(), 2);
    EXPECT_EQ(read[0][0].value<PhysicalCardDataPtr>()->CardNumber(), 500123);
}

TEST_F(SerialReaderTest, DamagedFirstRepliesAreAskedForAgainNamingTheCard) {
    struct Case {
        int type;
        reader::LineFault::Kind fault; // on the first reply of every card
        QList<const char*> cards;
        bool retries; // Emit 250: the next repeat of the frame serves
    };
    // Type 2 is tried with a damaged check and with a reply cut short, types 1 and 0 with a
    // damaged check. Type 0 is the one expected to recover without a retry signal.
    const Case cases[] = {
        {2,
         reader::LineFault::Kind::BadCheck,
         {"1 2001234 10:00:00 10:40:00 31@10:05:00", "1 7123456 - 11:30:00 32@11:05:00"},
         true},
        {2,
         reader::LineFault::Kind::Cut,
         {"1 654321 10:00:00 10:40:00 31@10:05:00", "1 1001 - 10:30:00 32@10:05:00"},
         true},
        {1, reader::LineFault::Kind::BadCheck, {"0 1001 - - 31@+300", "0 70001 - - 40@+61"}, true},
        {0, reader::LineFault::Kind::BadCheck, {"0 1001 - - 31@+300", "0 70001 - - 40@+61"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        reader::StationEmulator::Options options;
        // The fault is set in the options rather than with a single card, so both cards of a case
        // meet it.
        options.cardFault.kind = c.fault;
        reader::StationEmulator emulator(c.type, options);
        QString error;
        ASSERT_TRUE(emulator.Start(&error)) << error.toStdString();
        // The port is used directly here, without the control around it, because the test watches
        // the port's own Retrying signal.
        SerialReaderPort port(c.type);
        QSignalSpy read(&port, &SerialReaderPort::CardRead);
        QSignalSpy retrying(&port, &SerialReaderPort::Retrying);
        QSignalSpy failed(&port, &SerialReaderPort::ReadFailed);
        ReaderPortFault fault;
        ASSERT_TRUE(port.Open(emulator.DevicePath(), &fault));
        QList<int> numbers;
        for (const char* card : c.cards) {
            ASSERT_TRUE(emulator.Play(Line(card), &error)) << error.toStdString();
            numbers.append(Line(card).cardNumber);
        }
        // Both conditions are needed: the cards have been read, and the emulator has nothing left
        // to send that could add another readout.
        ASSERT_TRUE(WaitFor([&] { return read.count() == c.cards.size() && emulator.Idle(); }));
        QTest::qWait(300); // nothing read twice
        QList<int> readNumbers;
        for (const QList<QVariant>& args : read)
            readNumbers.append(args[0].value<reader::CardReadout>().cardNumber);
        // Comparing the whole list checks the order too, and would show a card that was read
        // twice.
        EXPECT_EQ(readNumbers, numbers);
        // A damaged reply that a later one makes good is not a failure and must not be reported as
        // one.
        EXPECT_EQ(failed.count(), 0);
        QList<int> retried;
        for (const QList<QVariant>& args : retrying)
            retried.append(args[0].toInt());
        // Where retries are expected, there is one per card, with its number. The first case gives
        // 2001234 and then 7123456, type 0 an empty list.
        EXPECT_EQ(retried, c.retries ? numbers : QList<int>());
    }
}

TEST_F(SerialReaderTest, SiCardCutOffAndRemovedLeavesTheReaderReadyForTheNext) {
    reader::StationEmulator emulator(2);
    QString error;
    ASSERT_TRUE(emulator.Start(&error));
    SimpleCardReader control;
    QSignalSpy failed(&control, &ctlSimpleCardReader::ReadingFailed);
    QSignalSpy read(&control, &ctlSimpleCardReader::CardRead);
    control.SetReaderType(2);
    control.SetDevice(emulator.DevicePath());
    ASSERT_TRUE(control.OpenPort());
    const QList<int> numbers = {7654321, 1001, 2001234, 654321, 500123};
    // This fault goes with the first card alone. The four cards after it are played without one.
    const reader::LineFault cutAndRemoved{reader::LineFault::Kind::CutThenRemoved, 1, 64};
    ASSERT_TRUE(
        emulator.Play(Line("1 7654321 09:00:00 09:30:00 31@09:10:00"), &error, cutAndRemoved));
    for (const char* card : {"1 1001 - 10:00:00", "1 2001234 - 10:00:00", "1 654321 - 10:00:00",
                             "1 500123 - 10:00:00"})
        ASSERT_TRUE(emulator.Play(Line(card), &error)) << error.toStdString();
    // Five cards and five readouts, although the first attempt failed: the damaged card has to
    // come through on a second insertion.
    ASSERT_TRUE(WaitFor([&] { return read.count() == numbers.size(); }))
        << control.StatusText().toStdString();
    // Just the first card may fail. A reader left in the middle of an exchange would lose some of
    // the following cards or report them as failed.
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed[0][0].toInt(), 7654321);
    QList<int> readNumbers;
    for (const QList<QVariant>& args : read)
        readNumbers.append(args[0].value<PhysicalCardDataPtr>()->CardNumber());
    EXPECT_EQ(readNumbers, numbers); // the card inserted again is read first
    // The status comes from the last card, so nothing of the earlier failure is left in it.
    EXPECT_EQ(control.StatusText(), QStringLiteral("Card 500123 read"));
}

TEST_F(SerialReaderTest, UnpluggedReaderClosesThePortAndOpensAgainWhenBack) {
    // Held by pointer so that the test can put a new emulator in its place halfway through while
    // the control lives on.
    auto emulator = std::make_unique<reader::StationEmulator>(0);
    QString error;
    ASSERT_TRUE(emulator->Start(&error));
    SimpleCardReader control;
    QSignalSpy opened(&control, &ctlSimpleCardReader::PortOpened);
    QSignalSpy closed(&control, &ctlSimpleCardReader::PortClosed);
    QSignalSpy read(&control, &ctlSimpleCardReader::CardRead);
    control.SetReaderType(0);
    control.SetDevice(emulator->DevicePath());
    ASSERT_TRUE(control.OpenPort());
    // A copy of the name is needed, as the message about unplugging is compared with it after the
    // device is gone.
    const QString first = emulator->DevicePath();
    emulator->Unplug();
    // Nobody calls ClosePort here. The port has to notice the loss of the device by itself and
    // close.
    ASSERT_TRUE(WaitFor([&] { return closed.count() == 1; }));
    EXPECT_EQ(control.PortState(), 0);
    EXPECT_EQ(control.StatusText(), QStringLiteral("Port closed: %1 unplugged").arg(first));

    // Plugged in again (a pseudo-terminal comes back under a new name).
    emulator = std::make_unique<reader::StationEmulator>(0);
    ASSERT_TRUE(emulator->Start(&error));
    // The same control is used again, so this also shows that closing after the loss left it able
    // to open another device.
    control.SetDevice(emulator->DevicePath());
    ASSERT_TRUE(control.OpenPort()) << control.StatusText().toStdString();
    EXPECT_EQ(opened.count(), 2);
    ASSERT_TRUE(emulator->Play(Line("0 5 - - 31@+10"), &error));
    ASSERT_TRUE(WaitFor([&] { return read.count() == 1; }));
    control.ClosePort();
    // One signal came from unplugging and one from the ClosePort call. Both ways of closing are
    // announced.
    EXPECT_EQ(closed.count(), 2);
}

TEST_F(SerialReaderTest, DevicesThatCannotBeUsedSayWhy) {
    SimpleCardReader control;
    QSignalSpy opened(&control, &ctlSimpleCardReader::PortOpened);
    control.SetReaderType(2);
    // Nothing exists under this name in the fixture's folder, so opening fails at once: OpenPort
    // returns false, and PortOpened is not sent.
    control.SetDevice(Root() + "/ttyUSB9");
    EXPECT_FALSE(control.OpenPort());
    EXPECT_EQ(control.StatusText(), QStringLiteral("No device %1/ttyUSB9").arg(Root()));
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(control.PortState(), 0);

    // A device the user may not open: the message names the device's group.
    QFile device(Root() + "/ttyS7");
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    device.close();
    // The test user owns this file and could open it. The refusal is therefore described to
    // OpenFault by its arguments instead of being provoked.
    const ReaderPortFault fault = OpenFault(device.fileName(), true, QString());
    EXPECT_EQ(fault.kind, ReaderPortFault::Kind::NoPermission);
    // The name of the group depends on the machine, so the test requires just that there is one,
    // and builds the expected message from it.
    EXPECT_FALSE(fault.detail.isEmpty());
    EXPECT_EQ(
        LocalText(PortFaultMessage(fault, 2)),
        QStringLiteral("No permission for %1: join group %2").arg(device.fileName(), fault.detail));

    // A device where no SI station answers, at either speed.
    reader::StationEmulator emitReader(0);
    QString error;
    ASSERT_TRUE(emitReader.Start(&error));
    QSignalSpy closed(&control, &ctlSimpleCardReader::PortClosed);
    control.SetDevice(emitReader.DevicePath());
    // Opening succeeds because the device itself is there. The silence shows later, and then the
    // port closes by itself, so the test has to wait for PortClosed.
    ASSERT_TRUE(control.OpenPort());
    ASSERT_TRUE(WaitFor([&] { return closed.count() == 1; }));
    EXPECT_EQ(control.StatusText(),
              QStringLiteral("Port closed: no answer on %1").arg(emitReader.DevicePath()));
}

TEST_F(SerialReaderTest, OldSiStationIsReadAt4800Baud) {
    reader::StationEmulator::Options options;
    options.oldSiStation = true;
    reader::StationEmulator emulator(2, options);
    QString error;
    ASSERT_TRUE(emulator.Start(&error));
    SerialReaderPort port(2);
    QSignalSpy ready(&port, &SerialReaderPort::Ready);
    QSignalSpy read(&port, &SerialReaderPort::CardRead);
    ReaderPortFault fault;
    ASSERT_TRUE(port.Open(emulator.DevicePath(), &fault));
    // The speed is settled when Ready arrives, so it must not be checked straight after Open.
    ASSERT_TRUE(WaitFor([&] { return ready.count() == 1; }));
    EXPECT_EQ(port.Baud(), 4800);
    // Both ends must agree: the port reports 4800, and the emulator sees 4800 on its line. The
    // type 2 station of the first test is read at 38400.
    EXPECT_EQ(emulator.Line().baud, 4800);
    ASSERT_TRUE(emulator.Play(Line("1 1001 - 10:00:00 31@09:50:00"), &error));
    ASSERT_TRUE(WaitFor([&] { return read.count() == 1; }));
}

TEST_F(SerialReaderTest, CardOfTheWrongKindIsReportedNotLeftReading) {
    SimpleCardReader control;
    control.SetPortNumber(61);
    QSignalSpy reading(&control, &ctlSimpleCardReader::ReadingCard);
    QSignalSpy read(&control, &ctlSimpleCardReader::CardRead);
    // A reader type, a card of the kind it does not read, and the message expected for the pair.
    struct Case {
        int type;
        const char* line;
        const char* status;
    };
    // The message gives the card's number and kind, then the reader's type and the kind it reads.
    // Type 2 is tried with kind 0, types 0 and 1 with kind 1.
    const Case cases[] = {
        {2, "0 1001 - - 31@+300", "Card 1001 kind 0, type 2 reads kind 1"},
        {0, "1 2001 - 10:00:00", "Card 2001 kind 1, type 0 reads kind 0"},
        {1, "1 2001 - 10:00:00", "Card 2001 kind 1, type 1 reads kind 0"},
    };
    for (const Case& c : cases) {
        // The control is used for all three cases. Its port is closed at the end of each pass, so
        // the type is changed while no port is open.
        control.SetReaderType(c.type);
        ASSERT_TRUE(control.OpenPort());
        QString reason;
        // A refused card makes PlayLine return false, and the reason handed back is the same text
        // that the status line shows.
        EXPECT_FALSE(control.PlayLine(QString::fromLatin1(c.line), &reason)) << c.line;
        EXPECT_EQ(control.StatusText(), QString::fromLatin1(c.status));
        EXPECT_EQ(reason, QString::fromLatin1(c.status));
        control.ClosePort();
    }
    // Counted over all three cases. ReadingCard must not come either, because no CardRead or
    // failure would follow to end the reading.
    EXPECT_EQ(reading.count(), 0);
    EXPECT_EQ(read.count(), 0);
}

TEST_F(SerialReaderTest, PortNumbersMapOntoDevicesAndSimulatorPorts) {
    // The list can also hold real devices of the machine the test runs on, so the loop picks out
    // the simulator ports and leaves the rest unchecked.
    const QList<ReaderPortEntry> ports = AvailableReaderPorts();
    QStringList simulators;
    for (const ReaderPortEntry& entry : ports)
        if (SimulatorPortOf(entry.target))
            simulators << entry.label;
    EXPECT_EQ(simulators,
              (QStringList{"Simulator 1", "Simulator 2", "Simulator 3", "Simulator 4"}));

    EXPECT_EQ(ReaderPortMap::TargetOf(3), QStringLiteral("simulator:3"));
    // 0 means that no number has been given to this device yet. Asking does not assign one.
    EXPECT_EQ(ReaderPortMap::NumberOf(QStringLiteral("/dev/ttyUSB0")), 0);
    QString error;
    // The first real device gets 5, behind the four simulators, and the next one 6. Asking again
    // for the first gives 5 once more, so a number stays with its device.
    EXPECT_EQ(ReaderPortMap::AssignNumber(QStringLiteral("/dev/ttyUSB0"), &error), 5);
    EXPECT_EQ(ReaderPortMap::AssignNumber(QStringLiteral("/dev/ttyACM0"), &error), 6);
    EXPECT_EQ(ReaderPortMap::AssignNumber(QStringLiteral("/dev/ttyUSB0"), &error), 5);
    // A simulator port already has a number of its own and does not use up a new one.
    EXPECT_EQ(ReaderPortMap::AssignNumber(QStringLiteral("simulator:2"), &error), 2);
    EXPECT_EQ(ReaderPortMap::TargetOf(5), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(ReaderPortMap::FilePath(), AppData() + "/Kavro2/KavroControls.ini");
    // Reads the settings file on its own, so the check covers what was stored and not just what
    // the map answers.
    QSettings file(ReaderPortMap::FilePath(), QSettings::IniFormat);
    EXPECT_EQ(file.value("CardReaderPorts/6").toString(), QStringLiteral("/dev/ttyACM0"));
    // Simulator ports are not written to the file, since their numbers are fixed.
    EXPECT_FALSE(file.contains("CardReaderPorts/2"));

    // The control shows the device of a number, and keeps the number.
    SimpleCardReader control;
    control.SetPortNumber(6);
    EXPECT_EQ(control.Device(), QStringLiteral("/dev/ttyACM0"));
    EXPECT_EQ(control.PortNumber(), 6);
    control.SetPortNumber(2);
    EXPECT_EQ(control.Device(), QStringLiteral("simulator:2"));
    EXPECT_EQ(control.PortBox()->currentText(), QStringLiteral("Simulator 2"));
    // A path typed in.
    control.PortBox()->setEditText(QStringLiteral("/dev/pts/77"));
    // A path need not be in the list of the box: typed text that matches no entry is taken as the
    // device.
    EXPECT_EQ(control.Device(), QStringLiteral("/dev/pts/77"));
}

TEST_F(SerialReaderTest, TheNextReaderStartsWithTheTypeAndDeviceLastOpened) {
    // The contents are kept now so that the end of the test can show that opening a reader did not
    // touch this file.
    const QByteArray installation = ReadBytes(ExeFolder() + "/Kavro2.ini");
    {
        SimpleCardReader fresh; // nothing opened yet: the defaults
        EXPECT_EQ(fresh.ReaderType(), 0);
        EXPECT_EQ(fresh.Device(), QStringLiteral("simulator:1"));
    }
    // Lives until the end of the test, because the last control opens the same device again.
    reader::StationEmulator emulator(2);
    QString error;
    ASSERT_TRUE(emulator.Start(&error)) << error.toStdString();
    {
        SimpleCardReader control;
        control.SetReaderType(2);
        control.SetDevice(emulator.DevicePath());
        ASSERT_TRUE(control.OpenPort()) << control.StatusText().toStdString();
        control.ClosePort();
        // A device that cannot be opened is not remembered.
        control.SetReaderType(1);
        // Type and device are both changed before the failed attempt. If either were stored too
        // early, the next control would start with type 1 or with this path.
        control.SetDevice(QStringLiteral("/dev/kavro-no-such-reader"));
        EXPECT_FALSE(control.OpenPort());
    }
    // A new control with nothing set on it, so type and device can come only from what was stored.
    SimpleCardReader next;
    EXPECT_EQ(next.ReaderType(), 2);
    EXPECT_EQ(next.Device(), emulator.DevicePath());
    EXPECT_EQ(next.PortNumber(), ReaderPortMap::NumberOf(emulator.DevicePath()));
    EXPECT_GT(next.PortNumber(), 4);
    // The remembered values are good enough to open the port without setting anything.
    ASSERT_TRUE(next.OpenPort()) << next.StatusText().toStdString();
    next.ClosePort();
    // In the user's settings, not in the installation's.
    QSettings file(ReaderPortMap::FilePath(), QSettings::IniFormat);
    EXPECT_EQ(file.value("CardReader/Type").toInt(), 2);
    EXPECT_EQ(file.value("CardReader/Device").toString(), emulator.DevicePath());
    EXPECT_TRUE(ReaderPortMap::FilePath().startsWith(AppData()));
    EXPECT_EQ(ReadBytes(ExeFolder() + "/Kavro2.ini"), installation);
}

// The status line shows whole lines from its top; a text longer than its
// lines hold ends in "..." and is the tool tip, and StatusText stays whole.
TEST_F(SerialReaderTest, TheStatusLineIsNeverCutThrough) {
    SimpleCardReader control;
    control.resize(420, 60);
    control.show();
    // The label gets its real size when the window is laid out and shown, and the measurements
    // below depend on that size.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    auto* status = control.findChild<QLabel*>(QStringLiteral("status"));
    ASSERT_NE(status, nullptr);
    // Taken from the label's own font, so heights and widths are measured with the letters that
    // are really drawn.
    const QFontMetrics metrics(status->font());
    // One long word without spaces, too long for two lines at this width. Breaking at spaces alone
    // would not make it fit.
    const QString missing =
        QStringLiteral("/dev/serial/by-id/usb-Silicon_Labs_CP2102N_USB_to_UART_Bridge_Controller_"
                       "0001-if00-port0-and-a-very-long-name-beyond-two-lines-of-the-status");
    // The reader's row of boxes, its margins, and the lines under them.
    const int boxes = control.PortBox()->sizeHint().height() + 8;
    struct Case {
        const char* what;
        int height;
    };
    // In the first two heights the text has to be shortened, and in the third all of it fits.
    for (const Case& c : {Case{"room for one line", boxes + metrics.lineSpacing()},
                          Case{"room for two lines", boxes + 2 * metrics.lineSpacing()},
                          Case{"room for many lines", 300}}) {
        SCOPED_TRACE(c.what);
        control.resize(420, c.height);
        // The device does not exist, so the attempt to open it is what puts the long message into
        // the status line.
        control.SetDevice(missing);
        EXPECT_FALSE(control.OpenPort());
        // The new size and the new text take effect when events are processed. Measuring before
        // that could find the label of the previous case.
        QApplication::processEvents();
        const QString full = QStringLiteral("No device %1").arg(missing);
        EXPECT_EQ(control.StatusText(), full);
        const QStringList lines = status->text().split(u'\n');
        // The lines together must not be taller than the label, or the last one would be cut
        // through.
        EXPECT_LE(lines.size() * metrics.lineSpacing(), status->height());
        EXPECT_GE(lines.size(), 1);
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), status->width()) << line.toStdString();
        EXPECT_TRUE(status->text().startsWith(QStringLiteral("No device")));
        // Line breaks are put into the shown text, so white space is removed from both sides
        // before comparing. The parameter is a copy because remove() changes the string it is
        // called on.
        const auto letters = [](QString text) {
            return text.remove(QRegularExpression(QStringLiteral("\\s")));
        };
        const bool cut = letters(status->text()) != letters(full);
        // The ellipsis and the shortening go together both ways: no shortened text without it, and
        // no complete text with it.
        EXPECT_EQ(cut, status->text().endsWith(QChar(0x2026)));
        EXPECT_EQ(cut, c.height < 300);
        // The tool tip is empty when everything can be read. A tip left over from a smaller height
        // would fail in the last case.
        EXPECT_EQ(status->toolTip(), cut ? full : QString());
        EXPECT_EQ(status->alignment() & Qt::AlignVertical_Mask, Qt::AlignTop);
    }
}

} // namespace
} // namespace kavro::controls
