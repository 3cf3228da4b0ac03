// The station's split tickets: off at start; with "Print split tickets"
// ticked, each readout an event stores for a runner goes to the ticket
// printer, with the runner's result as the event holds it. A printer that
// fails is said in the window, and the readout is stored and journalled as
// ever; a printer that hangs does not hold up the next card.

#include "CardReaderSystem.h"
#include "CardUserInput.h"
#include "Controls.h"
#include "SplitTicketPrinter.h"
#include "StationTestSupport.h"
#include "TextResources.h"
#include "store/CardStore.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMutex>
#include <QSignalSpy>

#include <semaphore>

namespace kavro::test {
namespace {

constexpr int kWaitMs = 20000;

// What the printer was given, one ticket at a time (on its thread).
struct PrintedTickets {
    QMutex mutex;
    QList<SplitTicket> tickets;

    qsizetype Count() {
        QMutexLocker lock(&mutex);
        return tickets.size();
    }
    SplitTicket At(qsizetype i) {
        QMutexLocker lock(&mutex);
        return tickets.value(i);
    }
};

int ReadoutsIn(const QString& path) {
    QString error;
    auto cards = client::CardStore::Open(path, &error);
    QList<client::StoredReadout> readouts;
    EXPECT_TRUE(cards && cards->ReadReadouts(0, &readouts, &error)) << error.toStdString();
    return static_cast<int>(readouts.size());
}

class SplitTicketStationTest : public StationTest {
protected:
    void SetUp() override {
        LoadTextResourceLines({QStringLiteral("RES_TICKET_PRINTED\tticket %1 printed"),
                               QStringLiteral("RES_TICKET_NOT_PRINTED\tticket %1 failed: %2")});
        StationTest::SetUp();
        printer_ = dynamic_cast<controls::SplitTicketPrinter*>(window_->ticketPrinting->Printer());
        ASSERT_NE(printer_, nullptr);
    }
    void TearDown() override {
        StationTest::TearDown();
        ResetTextResourcesForTest();
    }

    // The printer seam: records each ticket, and answers with `error`
    // (empty: printed) once `gate` lets it, when there is one.
    void UsePrinter(const QString& error = QString(), std::binary_semaphore* gate = nullptr) {
        printer_->SetOutput([this, error, gate](const SplitTicket& ticket,
                                                const controls::SplitTicketContent&,
                                                const controls::TicketSettings&, QString* why) {
            if (gate)
                gate->acquire();
            {
                QMutexLocker lock(&printed_.mutex);
                printed_.tickets.append(ticket);
            }
            *why = error;
            return error.isEmpty();
        });
    }
    void ReadFoot(int card) {
        window_->Client1()->CardReaderSystem()->ChannelA()->Open();
        window_->ManageCardData(Readout(0, card), 1);
    }
    ReadoutJournal& Journal() { return window_->pnlScoreReader->Journal(); }
    int PendingInJournal() {
        int pending = 0;
        for (const JournalEntry& entry : Journal().All())
            pending += entry.pending ? 1 : 0;
        return pending;
    }

    controls::SplitTicketPrinter* printer_ = nullptr;
    PrintedTickets printed_;
};

TEST_F(SplitTicketStationTest, OffAtStartSoNothingIsPrinted) {
    UsePrinter();
    EXPECT_FALSE(window_->chkPrintTickets->isChecked());
    ReadFoot(100);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ReadoutsIn(footPath_) == 1; }, kWaitMs));
    QTest::qWait(300);
    EXPECT_EQ(printed_.Count(), 0);
    EXPECT_TRUE(window_->lblTicketStatus->isHidden());
}

TEST_F(SplitTicketStationTest, EachStoredReadoutOfEitherEventIsPrinted) {
    UsePrinter();
    window_->chkPrintTickets->setChecked(true);
    QSignalSpy done(window_->ticketPrinting, &SplitTicketPrinting::TicketDone);
    ReadFoot(100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() == 1; }, kWaitMs));
    window_->ManageCardData(Readout(0, 200, {31, 32, 31}), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() == 2; }, kWaitMs));

    ASSERT_EQ(printed_.Count(), 2);
    const SplitTicket foot = printed_.At(0);
    EXPECT_EQ(foot.kind, ResultList::Kind::Foot);
    EXPECT_EQ(foot.result.name, QStringLiteral("Runner 1"));
    EXPECT_EQ(foot.result.place, 1);
    EXPECT_EQ(foot.courseName, QStringLiteral("A"));
    ASSERT_EQ(foot.lines.size(), 3); // 31, 32, the finish
    EXPECT_EQ(foot.lines[1].splitSeconds, 600);
    EXPECT_EQ(foot.lines[1].legSeconds, 300);
    EXPECT_EQ(foot.lines[1].legPlace, 1);
    const SplitTicket score = printed_.At(1);
    EXPECT_EQ(score.kind, ResultList::Kind::Score);
    EXPECT_EQ(score.result.name, QStringLiteral("Runner 2"));
    EXPECT_EQ(score.result.resultPoint, 30.0f); // 31 counts once
    EXPECT_EQ(score.lines.size(), 3);
    EXPECT_EQ(window_->lblTicketStatus->text(), QStringLiteral("ticket 200 printed"));
    EXPECT_FALSE(window_->lblTicketStatus->isHidden());
}

TEST_F(SplitTicketStationTest, AFailingPrinterIsSaidAndTheReadoutIsKept) {
    UsePrinter(QStringLiteral("paper jam"));
    window_->chkPrintTickets->setChecked(true);
    QSignalSpy done(window_->ticketPrinting, &SplitTicketPrinting::TicketDone);
    ReadFoot(100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() == 1; }, kWaitMs));
    EXPECT_EQ(done[0][1].toString(), QStringLiteral("paper jam"));
    EXPECT_EQ(window_->lblTicketStatus->toolTip(), QStringLiteral("ticket 100 failed: paper jam"));
    EXPECT_FALSE(window_->lblTicketStatus->isHidden());
    // Stored in the event and registered in the journal, as without tickets.
    EXPECT_EQ(ReadoutsIn(footPath_), 1);
    ASSERT_EQ(Journal().All().size(), 1);
    EXPECT_EQ(PendingInJournal(), 0);

    // The next ticket that prints clears the message.
    UsePrinter();
    ReadFoot(300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() == 2; }, kWaitMs));
    EXPECT_EQ(window_->lblTicketStatus->toolTip(), QStringLiteral("ticket 300 printed"));
}

TEST_F(SplitTicketStationTest, AHangingPrinterDoesNotHoldUpTheNextCard) {
    std::binary_semaphore gate(0);
    UsePrinter(QString(), &gate);
    window_->chkPrintTickets->setChecked(true);
    QSignalSpy done(window_->ticketPrinting, &SplitTicketPrinting::TicketDone);
    ReadFoot(100);
    // The first ticket is with the printer, which does not answer.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return window_->ticketPrinting->Waiting() == 1 && ReadoutsIn(footPath_) == 1; },
        kWaitMs));
    window_->ManageCardData(Readout(0, 200), 2);
    ReadFoot(300);
    // Both stored and registered in the journal while the printer hangs.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            return ReadoutsIn(footPath_) == 2 && ReadoutsIn(scorePath_) == 1 &&
                   PendingInJournal() == 0;
        },
        kWaitMs));
    EXPECT_EQ(window_->pnlScoreReader->lblRunnerName->text(), QStringLiteral("Runner 2"));
    EXPECT_EQ(done.count(), 0);
    for (int i = 0; i < 3; ++i)
        gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() == 3; }, kWaitMs));
    EXPECT_EQ(printed_.Count(), 3);
}

TEST_F(SplitTicketStationTest, ACardTwoRunnersHoldIsPrintedForTheRunnerChosen) {
    ASSERT_NO_FATAL_FAILURE(AddRunners(footPath_, window_->Client1(), {{7, 700}, {8, 700}}, true));
    ASSERT_NO_FATAL_FAILURE(
        AddRunners(scorePath_, window_->Client2(), {{5, 500}, {6, 500}}, false));
    UsePrinter();
    window_->chkPrintTickets->setChecked(true);
    QSignalSpy done(window_->ticketPrinting, &SplitTicketPrinting::TicketDone);
    ReadFoot(700);
    window_->ManageCardData(Readout(0, 500), 2);
    // Stored for nobody, and no ticket, while the official chooses.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            return ReadoutsIn(footPath_) == 1 && ReadoutsIn(scorePath_) == 1 &&
                   PendingInJournal() == 0;
        },
        kWaitMs));
    QTest::qWait(300);
    EXPECT_EQ(done.count(), 0);
    EXPECT_EQ(window_->ticketPrinting->Waiting(), 0);

    for (ctlCardUserInput* box :
         {window_->footChoice->Box(), window_->pnlScoreReader->pnlNumberInput}) {
        auto* input = dynamic_cast<controls::CardUserInput*>(box);
        ASSERT_TRUE(input);
        ASSERT_EQ(input->Matches()->count(), 2);
        input->Matches()->setCurrentRow(1);
        input->Choose();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() == 2; }, kWaitMs));
    QStringList names{printed_.At(0).result.name, printed_.At(1).result.name};
    names.sort();
    EXPECT_EQ(names, QStringList({"Runner 6", "Runner 8"}));
}

TEST_F(SplitTicketStationTest, AnUnknownCardGetsNoTicket) {
    UsePrinter();
    window_->chkPrintTickets->setChecked(true);
    QSignalSpy done(window_->ticketPrinting, &SplitTicketPrinting::TicketDone);
    window_->ManageCardData(Readout(0, 400), 2); // no Score-O runner uses it
    ASSERT_TRUE(QTest::qWaitFor([this] { return ReadoutsIn(scorePath_) == 1; }, kWaitMs));
    ReadFoot(400); // no Foot-O runner either: the event cannot make a ticket
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() == 1; }, kWaitMs));
    EXPECT_EQ(printed_.Count(), 0);
    EXPECT_EQ(done[0][0].toInt(), 400);
    EXPECT_FALSE(done[0][1].toString().isEmpty());
    EXPECT_TRUE(
        window_->lblTicketStatus->toolTip().startsWith(QStringLiteral("ticket 400 failed")));
}

} // namespace
} // namespace kavro::test
