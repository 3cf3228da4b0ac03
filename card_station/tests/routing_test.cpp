// Event decision, card routing, the event choice dialog and the reader ports.

#include "CardReaderSystem.h"
#include "CardUserInput.h"
#include "LocalData.h"
#include "SimpleCardReader.h"
#include "StationTestSupport.h"
#include "WindowHelpers.h"
#include "frmSelectEvent.h"
#include "impl/ClientSystemImpl.h"
#include "impl/FootCardChannel.h"
#include "store/CardStore.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace kavro::test {
namespace {

// Covers the way of a card from the event decision to a foot channel, the Score-O panel or the
// choice dialog, and what the event then holds. Most tests call the window's reader slots or the
// panel directly with a made-up readout, so no device is needed. The fixture's cards fix the
// decision: 100 is known to Foot-O, 200 to Score-O, 300 to both and 400 to neither. Windows react
// during the call in many cases, while channels, journal and event file follow through the event
// loop, which is why those checks wait.
client::FootCardChannel* Channel(ClientSystem* client, bool a) {
    CardReaderSystem* readers = client->CardReaderSystem();
    return dynamic_cast<client::FootCardChannel*>(a ? readers->ChannelA() : readers->ChannelB());
}

// Dialogs that are closed but not yet deleted are still top-level widgets, so the visibility check
// leaves them out. The order is that of Qt's widget list and says nothing about which dialog
// opened first.
QList<frmSelectEvent*> OpenDialogs() {
    QList<frmSelectEvent*> dialogs;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<frmSelectEvent*>(widget); dialog && dialog->isVisible())
            dialogs.append(dialog);
    return dialogs;
}

// A choice of 1 or 2 is returned whatever the lookups say. With choice 0 the result is 1 for a
// foot hit plus 2 for a Score-O hit, so 3 means both events and 0 neither.
TEST(DecideEventTest, ChoiceButtonsAndLookups) {
    struct Case {
        int choice;
        bool foot;
        bool score;
        int expected;
    };
    const Case cases[] = {
        {0, false, false, 0}, {0, true, false, 1}, {0, false, true, 2}, {0, true, true, 3},
        {1, false, false, 1}, {1, false, true, 1}, {1, true, true, 1},  {2, false, false, 2},
        {2, true, false, 2},  {2, true, true, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideEventFromLookups(c.choice, c.foot, c.score), c.expected)
            << c.choice << c.foot << c.score;
}

using RoutingTest = StationTest;

TEST_F(RoutingTest, DecideEventLooksTheCardUpInBothEventsOnlyWithTheAutomaticChoice) {
    const std::pair<int, int> automatic[] = {{100, 1}, {200, 2}, {300, 3}, {400, 0}};
    for (const auto& [card, expected] : automatic)
        EXPECT_EQ(window_->DecideEvent(card), expected) << card;
    // The index of the button is the event it stands for. Card 400 is in neither event and still
    // gives 1 here, so a fixed choice overrides the lookups.
    window_->optType[1]->setChecked(true);
    for (int card : {100, 200, 300, 400})
        EXPECT_EQ(window_->DecideEvent(card), 1) << card;
    window_->optType[2]->setChecked(true);
    for (int card : {100, 200, 300, 400})
        EXPECT_EQ(window_->DecideEvent(card), 2) << card;
}

TEST_F(RoutingTest, ReaderTypesSelectChannelAndPanelOnPortOpenedAndPortClosed) {
    auto* reader = dynamic_cast<controls::SimpleCardReader*>(window_->comReader);
    ASSERT_TRUE(reader);
    client::FootCardChannel* a = Channel(window_->Client1(), true);
    client::FootCardChannel* b = Channel(window_->Client1(), false);
    // Which channel a reader type is served by; kNone is for types whose port opens although no
    // channel takes their cards.
    enum Served { kA, kB, kNone };
    struct Case {
        int type;
        Served served;
    };
    for (const Case& c : {Case{0, kA}, Case{1, kA}, Case{2, kB}, Case{3, kNone}, Case{-1, kNone}}) {
        SCOPED_TRACE(c.type);
        reader->SetReaderType(c.type);
        ASSERT_EQ(reader->ReaderType(), c.type);
        // The mask keeps the port number above 40 for type -1: -1 & 7 is 7, so the port is 47. For
        // types 0 to 3 it changes nothing, and the check below can expect 40 + type.
        reader->SetPortNumber(40 + (c.type & 7));
        ASSERT_TRUE(reader->OpenPort());
        EXPECT_EQ(reader->PortState(), 2);
        // Both channels are checked in each round, so one left open by the type before would be
        // noticed.
        EXPECT_EQ(a->IsOpen(), c.served == kA);
        EXPECT_EQ(b->IsOpen(), c.served == kB);
        if (c.served != kNone) {
            client::FootCardChannel* channel = c.served == kA ? a : b;
            EXPECT_EQ(channel->Mode(), 3);
            // Channel A is told the reader type, 0 or 1, as its subtype; channel B gets 0 for type
            // 2.
            EXPECT_EQ(channel->ReaderSubType(), c.type == 2 ? 0 : c.type);
            EXPECT_EQ(channel->PortNumber(), 40 + c.type);
        }
        EXPECT_EQ(window_->pnlEmitReader->isVisibleTo(window_->picFootReader), c.served == kA);
        EXPECT_EQ(window_->pnlSIReader->isVisibleTo(window_->picFootReader), c.served == kB);

        // A Foot-O card reaches the channel of the reader type, or none at all.
        const int lastCode = 60 + c.type;
        // The last control differs in each round, from 59 for type -1 to 63 for type 3. A channel
        // keeps its last readout, and this tells the new one from that of an earlier round.
        window_->comReader_CardRead(Readout(c.served == kB ? 1 : 0, 100, {31, 32, lastCode}));
        const auto lastCodeOf = [](client::FootCardChannel* channel) {
            const QList<CardPunch>& punches = channel->LastReadout().punches;
            return punches.isEmpty() ? 0 : punches.last().controlCode;
        };
        // Delivery to a channel takes a turn of the event loop; with no channel served there is no
        // arrival to wait for.
        if (c.served != kNone) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return lastCodeOf(c.served == kA ? a : b) == lastCode; }));
        }
        EXPECT_EQ(lastCodeOf(a) == lastCode, c.served == kA);
        EXPECT_EQ(lastCodeOf(b) == lastCode, c.served == kB);
        // The foot area comes up even when no channel takes the card, because the event decision
        // does not depend on the reader type.
        EXPECT_TRUE(window_->picFootReader->isVisibleTo(window_.get()));

        reader->ClosePort();
        EXPECT_FALSE(a->IsOpen());
        EXPECT_FALSE(b->IsOpen());
        EXPECT_FALSE(window_->pnlEmitReader->isVisibleTo(window_->picFootReader));
        EXPECT_FALSE(window_->pnlSIReader->isVisibleTo(window_->picFootReader));
    }
}

TEST_F(RoutingTest, ChoiceChangedBetweenReadingCardAndCardReadFollowsTheLaterChoice) {
    auto* reader = dynamic_cast<controls::SimpleCardReader*>(window_->comReader);
    reader->SetReaderType(0);
    ASSERT_TRUE(reader->OpenPort());
    window_->comReader_ReadingCard(200);
    EXPECT_TRUE(window_->picScoreReader->isVisibleTo(window_.get()));
    EXPECT_TRUE(window_->lblCardNumber->isVisibleTo(window_.get()));
    EXPECT_EQ(window_->lblCardNumber->text(), QStringLiteral("200"));

    // The choice changes while the card is in the reader. CardRead has to decide afresh: going by
    // the decision made at ReadingCard would send the card to Score-O.
    window_->optType[1]->setChecked(true);
    window_->comReader_CardRead(Readout(0, 200));
    EXPECT_FALSE(window_->lblCardNumber->isVisibleTo(window_.get()));
    EXPECT_TRUE(window_->picFootReader->isVisibleTo(window_.get()));
    EXPECT_FALSE(window_->picScoreReader->isVisibleTo(window_.get()));
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return Channel(window_->Client1(), true)->LastReadout().cardNumber == 200; }));
    // Card 200 is known to Score-O only, so the foot channel accepts the readout but finds no
    // runner for it.
    EXPECT_EQ(Channel(window_->Client1(), true)->LastReadout().status, QStringLiteral("NO_RUNNER"));
    reader->ClosePort();
}

// Type 2 is served by channel B, hence the false in the calls of Channel. A card that one event
// knows must be routed without a question.
TEST_F(RoutingTest, KnownFootCardGoesToTheFootChannel) {
    auto* reader = dynamic_cast<controls::SimpleCardReader*>(window_->comReader);
    reader->SetReaderType(2);
    ASSERT_TRUE(reader->OpenPort());
    window_->comReader_CardRead(Readout(1, 100));
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return Channel(window_->Client1(), false)->LastReadout().cardNumber == 100; }));
    EXPECT_EQ(Channel(window_->Client1(), false)->LastReadout().status, QStringLiteral("OK"));
    EXPECT_TRUE(OpenDialogs().isEmpty());
    reader->ClosePort();
}

TEST_F(RoutingTest, CardOfBothOrNoEventOpensTheChoiceDialog) {
    window_->comReader_CardRead(Readout(0, 300));
    // The first dialog does not block: this card is read while the question about card 300 is
    // still open, and each card gets a dialog of its own.
    window_->comReader_CardRead(Readout(0, 400));
    QList<frmSelectEvent*> dialogs = OpenDialogs();
    ASSERT_EQ(dialogs.size(), 2);
    // Told apart by the card number, since the list has no order to rely on.
    frmSelectEvent* dialog =
        dialogs[0]->lblCardNumber->text() == QStringLiteral("<0300>") ? dialogs[0] : dialogs[1];
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("選択してください"));
    // The first is centred on the main window, the second moved off it.
    frmSelectEvent* unknown = dialogs[0] == dialog ? dialogs[1] : dialogs[0];
    EXPECT_LE((dialog->geometry().center() - window_->geometry().center()).manhattanLength(), 8);
    EXPECT_GT(unknown->y(), dialog->y());
    // A card of both events has a choice made; one of neither has none.
    EXPECT_TRUE(dialog->optType[1]->isChecked());
    EXPECT_FALSE(unknown->optType[1]->isChecked());
    EXPECT_FALSE(unknown->optType[2]->isChecked());
    unknown->cmdOK->click(); // nothing selected: stays open
    EXPECT_TRUE(unknown->isVisible());
    // Overrides the choice the dialog opened with, so the card must follow the button checked at
    // OK.
    dialog->optType[2]->setChecked(true);
    dialog->cmdOK->click();
    QApplication::processEvents();
    EXPECT_EQ(OpenDialogs().size(), 1);
    EXPECT_TRUE(window_->picScoreReader->isVisibleTo(window_.get()));
    EXPECT_EQ(window_->pnlScoreReader->lblCardNumber->text(), QStringLiteral("<0300>"));
    EXPECT_EQ(window_->pnlScoreReader->lblRunnerName->text(), QStringLiteral("Runner 3"));

    // Closed any other way, the readout goes nowhere (it stays in the
    // journal, undecided).
    const int beeps = BeepCount();
    // The Score-O panel beeps for each readout it is given, so an unchanged count shows that the
    // panel did not get card 400.
    OpenDialogs().first()->close();
    QApplication::processEvents();
    EXPECT_TRUE(OpenDialogs().isEmpty());
    EXPECT_EQ(BeepCount(), beeps);
    EXPECT_EQ(window_->pnlScoreReader->Journal().Pending(StationEvent::Undecided, QString()).size(),
              1);
}

// The second readout is a new object with the same content, and the list must keep the first. The
// kind 1 readout at the end is not remembered, so the count stays 1.
TEST_F(RoutingTest, SameKindZeroReadoutTwiceHandsOnTheFirstObject) {
    window_->optType[2]->setChecked(true);
    const PhysicalCardDataPtr first = Readout(0, 200);
    window_->comReader_CardRead(first);
    window_->comReader_CardRead(Readout(0, 200));
    ASSERT_EQ(window_->Readouts().Count(), 1);
    // Compares the pointers, not the contents; items are counted from 1.
    EXPECT_EQ(window_->Readouts().Item(1), first);
    window_->comReader_CardRead(Readout(1, 200));
    EXPECT_EQ(window_->Readouts().Count(), 1);
}

// The return value says whether the readout was added. False therefore has two meanings: the list
// already holds an equal readout, which then replaces the caller's pointer, or the readout is of
// kind 1 and is never listed. Other punches on the same card make another key, so the list ends
// with two entries.
TEST(RememberReadoutTest, KindZeroOnceByKeyKindOneNever) {
    ReadoutList list;
    PhysicalCardDataPtr kind1 = StationTest::Readout(1, 5);
    EXPECT_FALSE(ctlExtScoreCardReader::RememberReadout(kind1, list));
    EXPECT_EQ(list.Count(), 0);
    const PhysicalCardDataPtr first = StationTest::Readout(0, 5);
    PhysicalCardDataPtr readout = first;
    EXPECT_TRUE(ctlExtScoreCardReader::RememberReadout(readout, list));
    PhysicalCardDataPtr again = StationTest::Readout(0, 5);
    EXPECT_FALSE(ctlExtScoreCardReader::RememberReadout(again, list));
    EXPECT_EQ(again, first); // replaced by the stored readout
    PhysicalCardDataPtr other = StationTest::Readout(0, 5, {31, 32, 33});
    EXPECT_TRUE(ctlExtScoreCardReader::RememberReadout(other, list));
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(RoutingTest, ScorePanelRegistersOnceButEvaluatesEveryRead) {
    ctlExtScoreCardReader* panel = window_->pnlScoreReader;
    auto* score = dynamic_cast<client::ClientSystemImpl*>(window_->Client2());
    const int beeps = BeepCount();
    panel->GotCardData(Readout(0, 200));
    panel->GotCardData(Readout(0, 200));
    panel->GotCardData(Readout(1, 200));
    panel->GotCardData(Readout(1, 200));
    // Four reads, four beeps: a readout that is already known is still evaluated and signalled.
    EXPECT_EQ(BeepCount(), beeps + 4);
    // Shown once the event holds it.
    EXPECT_TRUE(panel->lblResult->text().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->lblResult->text() == QStringLiteral("30"); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->Journal().PendingCount() == 0; }));
    // The card read list ends with one entry although the event stores two readouts: the kind 0
    // readout is registered once, the kind 1 readout not at all.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return score->LocalData()->CardReadList()->Items().size() == 1; }));
    QString error;
    auto cards = client::CardStore::Open(dir_.filePath(QStringLiteral("score.kavro")), &error);
    ASSERT_TRUE(cards) << error.toStdString();
    // One readout of each kind, each stored once; runner 2 keeps one result,
    // of the readout read last.
    QList<client::StoredReadout> readouts;
    ASSERT_TRUE(cards->ReadReadouts(0, &readouts, &error));
    ASSERT_EQ(readouts.size(), 2);
    QList<client::ScoreResultRow> rows;
    ASSERT_TRUE(cards->ReadScoreResults(&rows, &error));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].runner, 2);
    // The second stored readout is the one of kind 1, which was read last.
    EXPECT_EQ(rows[0].readout, readouts[1].id);
    QTest::qWait(750); // three rounds of the file event's change polling
    EXPECT_EQ(score->LocalData()->CardReadList()->Items().size(), 1);
}

TEST_F(RoutingTest, ReadoutKnownToTheScoreEventIsNotRegisteredAgain) {
    ctlExtScoreCardReader* panel = window_->pnlScoreReader;
    auto* score = dynamic_cast<client::ClientSystemImpl*>(window_->Client2());
    const PhysicalCardDataPtr readout = Readout(0, 200, {32});
    // Another workstation stores the readout; it arrives through GotCard.
    score->LocalData()->CardReadList()->Add(QStringLiteral("OTHER"), readout->Kind0Record());
    // The panel learns of the readout from the event, without a card having been read here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->Readouts().Count() == 1; }));
    // A new object with the same content, so it has to be recognised by its key and not by its
    // address.
    panel->GotCardData(Readout(0, 200, {32}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->Journal().PendingCount() == 0; }));
    QTest::qWait(750); // three rounds of the file event's change polling
    EXPECT_EQ(score->LocalData()->CardReadList()->Items().size(), 1);

    // A readout that another workstation stored while this station was
    // offline is known after the reconnect and not registered again.
    score->Disconnect();
    // State 2 is connected. Waiting until it is left makes sure the readout below is stored while
    // the station is offline.
    ASSERT_TRUE(QTest::qWaitFor([&] { return score->State() != 2; }));
    QString error;
    auto cards = client::CardStore::Open(dir_.filePath(QStringLiteral("score.kavro")), &error);
    ASSERT_TRUE(cards) << error.toStdString();
    // One punch more than the readout above, so it has a key of its own and must raise the count
    // to 2.
    const PhysicalCardDataPtr offline = Readout(0, 200, {32, 31});
    // Written in two steps, as the card read entry refers to the id of the stored readout. An id
    // of 0 means that storing failed, and the check below then skips the second step.
    const qint64 id = cards->StoreReadout(client::ValuesOf(*offline->Kind0Record()),
                                          QStringLiteral("OTHER"), &error);
    ASSERT_TRUE(id != 0 && cards->AddCardRead(QStringLiteral("OTHER"), id, 1, &error))
        << error.toStdString();
    score->Connect(dir_.filePath(QStringLiteral("score.kavro")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return score->State() == 2; }));
    // Checked without a further wait: once the client is connected, the panel must already know
    // the readouts stored in the meantime.
    EXPECT_EQ(panel->Readouts().Count(), 2);
    panel->GotCardData(Readout(0, 200, {32, 31}));
    QTest::qWait(750); // three times the file event's change polling
    EXPECT_EQ(score->LocalData()->CardReadList()->Items().size(), 2);
}

TEST_F(RoutingTest, UnknownScoreCardIsAssignedThroughTheNumberInput) {
    ctlExtScoreCardReader* panel = window_->pnlScoreReader;
    auto* input = dynamic_cast<controls::CardUserInput*>(panel->pnlNumberInput);
    ASSERT_TRUE(input);
    int beeps = BeepCount();
    panel->GotCardData(Readout(0, 999, {31, 32}));
    EXPECT_EQ(BeepCount(), beeps + 1);
    ASSERT_TRUE(panel->pnlNumberInput->isVisibleTo(panel));
    // No points are shown for a punch while the card has no runner; after the assignment the same
    // cell shows 10.
    EXPECT_EQ(panel->PunchModel().item(0, 2)->text(), QStringLiteral("---"));

    // The official types the runner number, picks the runner and confirms.
    input->SearchBox()->setText(QStringLiteral("2"));
    // There must be exactly one match, because Return is pressed without selecting a row first.
    ASSERT_EQ(input->Matches()->count(), 1);
    EXPECT_TRUE(input->Matches()->item(0)->text().contains(QStringLiteral("Runner 2")));
    beeps = BeepCount();
    QTest::keyClick(input->SearchBox(), Qt::Key_Return);
    // Assigning a runner is not a read and must not beep; the count was taken again just before
    // the key press.
    EXPECT_EQ(BeepCount(), beeps);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->pnlNumberInput->isVisibleTo(panel); }));
    EXPECT_EQ(panel->lblRunnerName->text(), QStringLiteral("Runner 2"));
    EXPECT_EQ(panel->lblRaw->text(), QStringLiteral("30"));
    EXPECT_EQ(panel->PunchModel().item(0, 2)->text(), QStringLiteral("10"));

    // The event holds the readout first as unknown, then with the runner,
    // in one row.
    QString error;
    auto cards = client::CardStore::Open(dir_.filePath(QStringLiteral("score.kavro")), &error);
    ASSERT_TRUE(cards) << error.toStdString();
    QList<client::ScoreResultRow> results;
    // Polls the file, as the runner arrives there after the readout. The list is cleared so that
    // each round counts only its own rows.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        results.clear();
        return cards->ReadScoreResults(&results, &error) && results.size() == 1 &&
               results[0].runner == 2;
    })) << error.toStdString();

    // A name search that finds nobody assigns nothing; cancel closes the input.
    panel->GotCardData(Readout(0, 998));
    input->SearchBox()->setText(QStringLiteral("nobody"));
    EXPECT_EQ(input->Matches()->count(), 0);
    // With no match to take, Choose leaves the input open, so the official can search again.
    input->Choose();
    EXPECT_TRUE(panel->pnlNumberInput->isVisibleTo(panel));
    input->Cancel();
    EXPECT_FALSE(panel->pnlNumberInput->isVisibleTo(panel));

    // The next card being read hides a waiting input and the old result.
    panel->GotCardData(Readout(0, 997));
    int n = 997;
    // Card 997 still has no runner here; the start of the next read clears the panel all the same.
    panel->GettingCardData(n);
    EXPECT_FALSE(panel->pnlNumberInput->isVisibleTo(panel));
    EXPECT_FALSE(panel->picResult->isVisibleTo(panel));
}

TEST_F(RoutingTest, ScorePanelKeepsItsSize) {
    ctlExtScoreCardReader* panel = window_->pnlScoreReader;
    // The panel's size is fixed, so the resize must have no effect. The expected size is given in
    // twips and converted to pixels.
    panel->resize(100, 50);
    EXPECT_EQ(panel->width(), TwipsToPixels(11205));
    EXPECT_EQ(panel->height(), TwipsToPixels(3225));
}

TEST_F(RoutingTest, RowsFollowTheirOwnClient) {
    EXPECT_EQ(window_->lblEventName[1]->text(), QStringLiteral("foot.kavro"));
    EXPECT_EQ(window_->lblEventName[2]->text(), QStringLiteral("score.kavro"));
    EXPECT_TRUE(window_->cmdDisconnect[1]->isEnabled());
    window_->Client1()->Disconnect();
    // The row changes when the client reports the disconnect, not during the call. The event's
    // name stays, and the row of the other client must not change.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->cmdDisconnect[1]->isEnabled(); }));
    EXPECT_TRUE(window_->cmdConnect[1]->isEnabled());
    EXPECT_EQ(window_->lblEventName[1]->text(), QStringLiteral("foot.kavro"));
    EXPECT_TRUE(window_->cmdDisconnect[2]->isEnabled());
}

// Uses a bare window without the fixture, so no client is attached and no row may offer an action
// yet.
TEST(MainWindowTest, BeforeInitBothRowsAreDisabled) {
    frmCardpairMain window;
    for (int k : {1, 2}) {
        EXPECT_FALSE(window.cmdConnect[k]->isEnabled());
        EXPECT_FALSE(window.cmdDisconnect[k]->isEnabled());
        EXPECT_FALSE(window.cmdResults[k]->isEnabled());
        EXPECT_EQ(window.lblEventName[k]->text(), QStringLiteral("---"));
    }
    EXPECT_EQ(window.windowTitle(), QStringLiteral("カード読み取り"));
    EXPECT_TRUE(window.optType[0]->isChecked());
    EXPECT_EQ(window.cmdConnect[1]->text(), QStringLiteral("接続"));
    EXPECT_EQ(window.cmdDisconnect[2]->text(), QStringLiteral("切断"));
}

} // namespace
} // namespace kavro::test
