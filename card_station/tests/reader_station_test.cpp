// The station on real reader protocols: each reader type of the emulator on a
// pseudo-terminal, opened in the station's reader, routes a Foot-O card to
// the foot channel and a Score-O card to the Score-O panel; a card taken out
// too soon leaves no card number on display.

#include "CardReaderSystem.h"
#include "ClientSystem.h"
#include "ReadoutLine.h"
#include "SimpleCardReader.h"
#include "StationEmulator.h"
#include "StationTestSupport.h"
#include "impl/FootCardChannel.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTime>

namespace kavro::test {
namespace {

// Puts the station's reader object on the emulator's device path, so a readout has to pass the
// reader and its signals before the window routes it. The emulator starts first because the reader
// needs its path; type and device are set before OpenPort, and the spies are in place before a
// card is played. Readouts are written as text lines and parsed. The last test uses no emulator:
// it feeds a line straight to the opened reader.
constexpr int kWaitMs = 15000;

// EXPECT does not stop the test, so a line that fails to parse yields an empty readout instead of
// reading an empty optional.
reader::CardReadout Card(const QString& line) {
    QString error;
    const auto readout = reader::ParseReadoutLine(line, &error);
    EXPECT_TRUE(readout) << error.toStdString();
    return readout.value_or(reader::CardReadout());
}

// Clock times shortly before now: the SI cards of the numbers used here are
// SI-Card 5, which keeps no AM/PM.
QString Ago(int minutes) {
    // Works in whole seconds since midnight: at 10:00:00, which is 36000, Ago(40) is 36000 - 2400
    // = 33600, the text for 09:20:00.
    return reader::ClockText(QTime::currentTime().msecsSinceStartOfDay() / 1000 - 60 * minutes);
}

using ReaderStationTest = StationTest;

TEST_F(ReaderStationTest, EmulatedCardsOfEachReaderTypeAreRouted) {
    auto* reader = dynamic_cast<controls::SimpleCardReader*>(window_->comReader);
    ASSERT_TRUE(reader);
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        reader::StationEmulator emulator(type);
        QString error;
        ASSERT_TRUE(emulator.Start(&error)) << error.toStdString();
        reader->SetReaderType(type);
        reader->SetDevice(emulator.DevicePath());
        QSignalSpy read(reader, &ctlSimpleCardReader::CardRead);
        ASSERT_TRUE(reader->OpenPort()) << reader->StatusText().toStdString();
        // Types 0 and 1 are served by channel A, type 2 by channel B. The test never opens the
        // channel itself; opening the port has to do it.
        CardReaderChannel* channel = type == 2 ? window_->Client1()->CardReaderSystem()->ChannelB()
                                               : window_->Client1()->CardReaderSystem()->ChannelA();
        EXPECT_TRUE(channel->IsOpen());
        // isVisibleTo asks about the panel relative to picFootReader, so the answer does not
        // depend on whether the foot area itself is on show.
        EXPECT_EQ(window_->pnlSIReader->isVisibleTo(window_->picFootReader), type == 2);
        EXPECT_EQ(window_->pnlEmitReader->isVisibleTo(window_->picFootReader), type != 2);

        // Card 100 is known to Foot-O only, card 200 to Score-O only.
        const QString foot =
            type == 2
                ? QStringLiteral("1 100 %1 %2 31@%3 32@%4").arg(Ago(40), Ago(5), Ago(30), Ago(20))
                : QStringLiteral("0 100 - - 31@+600 32@+1200");
        const QString score =
            type == 2 ? QStringLiteral("1 200 %1 %2 31@%3").arg(Ago(50), Ago(10), Ago(30))
                      : QStringLiteral("0 200 - - 31@+300");
        ASSERT_TRUE(emulator.Play(Card(foot), &error)) << error.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return read.count() == 1; }, kWaitMs))
            << reader->StatusText().toStdString();
        // Bound by reference so that the wait below sees the channel's readout change; a copy
        // would keep the number it had here.
        const auto& last = dynamic_cast<client::FootCardChannel*>(channel)->LastReadout();
        ASSERT_TRUE(QTest::qWaitFor([&] { return last.cardNumber == 100; }, kWaitMs));
        ASSERT_EQ(last.punches.size(), 2);
        EXPECT_EQ(last.punches[1].controlCode, 32);
        EXPECT_TRUE(window_->picFootReader->isVisibleTo(window_.get()));
        EXPECT_FALSE(window_->lblCardNumber->isVisibleTo(window_.get()));

        ASSERT_TRUE(emulator.Play(Card(score), &error)) << error.toStdString();
        // The spy counts both cards of this round, which are read through the same open port; the
        // next round starts a new spy at 0.
        ASSERT_TRUE(QTest::qWaitFor([&] { return read.count() == 2; }, kWaitMs));
        EXPECT_TRUE(window_->picScoreReader->isVisibleTo(window_.get()));
        EXPECT_EQ(window_->pnlScoreReader->lblCardNumber->text(), QStringLiteral("<0200>"));
        EXPECT_EQ(window_->pnlScoreReader->lblRunnerName->text(), QStringLiteral("Runner 2"));
        // Closing belongs to the round: the same reader object takes another type and device in
        // the next one.
        reader->ClosePort();
        EXPECT_FALSE(channel->IsOpen());
    }
}

TEST_F(ReaderStationTest, CardTakenOutTooSoonLeavesNoNumberOnDisplay) {
    auto* reader = dynamic_cast<controls::SimpleCardReader*>(window_->comReader);
    reader::StationEmulator emulator(2);
    QString error;
    ASSERT_TRUE(emulator.Start(&error));
    reader->SetReaderType(2);
    reader->SetDevice(emulator.DevicePath());
    QSignalSpy reading(reader, &ctlSimpleCardReader::ReadingCard);
    QSignalSpy failed(reader, &ctlSimpleCardReader::ReadingFailed);
    ASSERT_TRUE(reader->OpenPort());
    ASSERT_TRUE(emulator.InsertAndPull(Card(QStringLiteral("1 300 - -")), &error));
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() == 1; }, kWaitMs));
    // The card had been announced before it failed, so the hidden label below means that a number
    // was taken off the display again.
    EXPECT_EQ(reading.count(), 1);
    EXPECT_FALSE(window_->lblCardNumber->isVisibleTo(window_.get()));
    reader->ClosePort();
}

TEST_F(ReaderStationTest, CardOfTheWrongKindIsReportedAndNotRouted) {
    auto* reader = dynamic_cast<controls::SimpleCardReader*>(window_->comReader);
    reader->SetReaderType(2);
    reader->SetPortNumber(71);
    ASSERT_TRUE(reader->OpenPort());
    QSignalSpy reading(reader, &ctlSimpleCardReader::ReadingCard);
    QSignalSpy read(reader, &ctlSimpleCardReader::CardRead);
    EXPECT_FALSE(reader->PlayLine(QStringLiteral("0 100 - - 31@+60 32@+120")));
    EXPECT_EQ(reading.count(), 0);
    EXPECT_EQ(read.count(), 0);
    EXPECT_FALSE(window_->lblCardNumber->isVisibleTo(window_.get()));
    // Channel B serves type 2, so a misrouted card would show up there; 0 is the number before any
    // readout has arrived.
    EXPECT_EQ(
        dynamic_cast<client::FootCardChannel*>(window_->Client1()->CardReaderSystem()->ChannelB())
            ->LastReadout()
            .cardNumber,
        0);
    reader->ClosePort();
}

} // namespace
} // namespace kavro::test
