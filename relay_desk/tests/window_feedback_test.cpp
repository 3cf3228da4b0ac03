// What the official sees besides the beep: the colour of a code box, the
// desk's message line, the selection of a box clicked with the mouse, and
// the notices of entries used more than once, of an event without an entry
// list and of command-line words that no part understands.

#include "DeskWindowSupport.h"
#include "TextResources.h"
#include "WindowHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::test;

namespace {

using Mark = frmICRelayOrder::BoxMark;
using Kind = frmICRelayOrder::DeskMessageKind;

// Checks marks, colours and messages after the same scans and clicks an official would make. A
// rejection marks the box, writes its reason to the desk's line and beeps, while an entry already
// in use gets a mark and a notice without a beep and can still be registered. The next accepted
// scan or a registration takes the feedback away again. Box colours are compared with the palette
// of picMain, so no fixed normal colour is assumed.
class Feedback : public RelayOrderWindowFixture {
protected:
    void SetUp() override {
        RelayOrderWindowFixture::SetUp();
        Connect();
    }
    QLineEdit* Box(int index) { return Window().txtData[static_cast<std::size_t>(index)]; }
    QColor BoxColor(int index) { return Box(index)->palette().color(QPalette::Base); }
    QColor NormalBoxColor() { return Window().picMain->palette().color(QPalette::Base); }
    // The click lands near the upper left corner, inside the box but away from the middle, which
    // QTest would use by default.
    void Click(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }
};

TEST_F(Feedback, AMouseClickSelectsTheWholeCodeSoTheNextScanReplacesIt) {
    QLineEdit* cancel = Box(frmICRelayOrder::kCancelEntryBox);
    QLineEdit* runner = Box(frmICRelayOrder::kSprintRunnerBox);
    // A rejected code in the cancel box; the official clicks elsewhere and
    // back into it with the mouse before the next scan.
    cancel->setFocus();
    // 45 is not in the entry list, so the code is rejected and stays in the box.
    Scan("0045");
    Click(runner);
    ASSERT_EQ(Focus(), runner);
    Click(cancel);
    ASSERT_EQ(Focus(), cancel);
    // A mouse press normally places the caret and drops the selection made by the focus. The whole
    // code must be selected even so, or the next scan would meet a full box.
    EXPECT_EQ(cancel->selectedText(), "0045");
    // A second click in the focused box places the caret as usual.
    Click(cancel);
    EXPECT_TRUE(cancel->selectedText().isEmpty());
    // Focused with the mouse again, the next scan replaces the whole code.
    Click(runner);
    Click(cancel);
    Scan("0007");
    EXPECT_EQ(cancel->text(), "0007");
    EXPECT_EQ(Window().lblData[frmICRelayOrder::kCancelEntryBox]->text(), "GotoYu 2");
}

TEST_F(Feedback, BoxesTakeAtMostTheFourCharactersOfACode) {
    for (QLineEdit* box : Window().txtData)
        EXPECT_EQ(box->maxLength(), frmICRelayOrder::kCodeLength);
    QLineEdit* cancel = Box(frmICRelayOrder::kCancelEntryBox);
    cancel->setFocus();
    Scan("0045");
    // The caret after the code, nothing selected: a fifth character is refused.
    QTest::keyClick(cancel, Qt::Key_End);
    Scan("1007");
    EXPECT_EQ(cancel->text(), "0045");
    // Setting the text from code is limited too: QLineEdit cuts it to the maximum length, so
    // 00451007 becomes 0045.
    SetBox(frmICRelayOrder::kCancelEntryBox, "00451007");
    EXPECT_EQ(cancel->text(), "0045");
}

TEST_F(Feedback, EachRejectionColoursItsBoxAndSaysWhy) {
    struct Case {
        const char* what;
        int box;
        QStringList scans; // the last one is rejected
        QString message;
        QString accepted; // a code the box accepts
    };
    // In each case the last scan is the one that fails. The ones before it open the row, as a leg
    // or sprint entry box cannot be reached otherwise.
    const std::vector<Case> cases = {
        {"wrong check digit", 0, {"1235"}, "check digit of 1235", "1234"},
        {"unknown team", 0, {"9994"}, "no team 9994", "1234"},
        {"team with more than four legs", 0, {"0071"}, "team 0071 has 6 legs, at most 4", "1234"},
        {"unknown leg entry", 2, {"1234", "0001", "0999"}, "no entry 0999", "0002"},
        {"unknown runner", 5, {"9999"}, "no runner 9999", "1001"},
        {"unknown sprint entry", 6, {"1001", "0999"}, "no entry 0999", "0001"},
        {"unknown entry to cancel", 7, {"0999"}, "no entry 0999", "0001"},
    };
    // Gives for each box the head box of its row, where the scans have to start: 0 for the legs, 5
    // for the sprint entry. For box 2 the three scans therefore go to boxes 0, 1 and 2.
    const int head[] = {0, 0, 0, 0, 0, 5, 5, 7};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three head boxes are emptied, since the rows of earlier cases would otherwise still
        // be open or marked.
        Box(0)->clear();
        Box(5)->clear();
        Box(7)->clear();
        Box(head[c.box])->setFocus();
        ResetBeepCount();
        for (const QString& scan : c.scans)
            Scan(scan);
        // Exactly one beep also shows that the scans leading up to the rejected one were accepted.
        EXPECT_EQ(BeepCount(), 1) << "the beep stays";
        const int rejectedBox = c.box;
        EXPECT_EQ(Window().BoxMarkOf(rejectedBox), Mark::Rejected);
        EXPECT_NE(BoxColor(rejectedBox), NormalBoxColor());
        EXPECT_EQ(Window().DeskMessage(), c.message);
        EXPECT_EQ(Window().DeskMessageKindShown(), Kind::Rejection);
        EXPECT_EQ(Window().lblDeskMessage->palette().color(QPalette::Window),
                  ColorFromBgr(0x00D8D8FF));
        EXPECT_EQ(Box(rejectedBox)->selectedText(), c.scans.last()) << "still selected";
        // The next scan replaces the code, and the mark goes with it.
        Scan(c.accepted);
        EXPECT_EQ(Window().BoxMarkOf(rejectedBox), Mark::None);
        EXPECT_EQ(BoxColor(rejectedBox), NormalBoxColor());
        // Just the rejection has to be gone. The test leaves open whether the accepted code brings
        // a notice of its own.
        EXPECT_NE(Window().DeskMessageKindShown(), Kind::Rejection);
    }
}

TEST_F(Feedback, AnEntryInUseIsMarkedAndStillRegistered) {
    // Runner 1001 holds entry 8 before the relay row is typed, so its use on a leg of team 5 is a
    // second one.
    Record("ENTRY_INDIVIDUAL", {"RUNNER_1001", "ENTRY_8"});
    Box(0)->setFocus();
    Scan("0055");
    Scan("0008");
    EXPECT_EQ(Window().BoxMarkOf(1), Mark::OverUse);
    EXPECT_EQ(Window().DeskMessageKindShown(), Kind::Notice);
    EXPECT_TRUE(Window().DeskMessage().startsWith("entry 0008 used by "));
    EXPECT_TRUE(Window().DeskMessage().contains("Sato"));
    EXPECT_EQ(BeepCount(), 0);
    // Legs 2 and 3 complete the three-leg team, which brings the focus to the register button. Leg
    // 1 must keep its mark meanwhile, as its entry is still in use elsewhere.
    Scan("0009");
    Scan("0010");
    EXPECT_EQ(Window().BoxMarkOf(1), Mark::OverUse) << "the mark stays while the row is typed";
    EXPECT_EQ(Window().BoxMarkOf(2), Mark::None);
    EXPECT_EQ(Focus(), Window().cmdRegister[0]);
    QTest::keyClick(Focus(), Qt::Key_Return);
    EXPECT_TRUE(CallNames().contains("AddExtraCommand")) << "registered, not refused";
    // Registering empties the feedback together with the row: the mark and the notice both go.
    EXPECT_EQ(Window().BoxMarkOf(1), Mark::None);
    EXPECT_TRUE(Window().DeskMessage().isEmpty());
}

TEST_F(Feedback, AnEntryGivenForTwoLegsMarksBothLegs) {
    Box(0)->setFocus();
    Scan("0055");
    // No record uses these entries, so the marks come from comparing the legs of the row with each
    // other.
    Scan("0011");
    Scan("0012");
    Scan("0011");
    EXPECT_EQ(Window().BoxMarkOf(1), Mark::OverUse);
    EXPECT_EQ(Window().BoxMarkOf(2), Mark::None);
    EXPECT_EQ(Window().BoxMarkOf(3), Mark::OverUse);
    EXPECT_EQ(Window().DeskMessage(), "entry 0011 on legs 1 and 3");
    // Correcting leg 3 takes both marks away.
    Box(3)->setFocus();
    Scan("0013");
    // Leg 1 was not edited and still loses its mark, so a change to one leg has to update the
    // marks of the others.
    EXPECT_EQ(Window().BoxMarkOf(1), Mark::None);
    EXPECT_EQ(Window().BoxMarkOf(3), Mark::None);
}

TEST_F(Feedback, ReregisteringTheSameRunnerIsNoOverUse) {
    Record("ENTRY_INDIVIDUAL", {"RUNNER_1001", "ENTRY_8"});
    Box(5)->setFocus();
    Scan("1001");
    Scan("0008");
    // The one recorded use of entry 8 is by this same runner, and a runner's own use does not
    // count against him.
    EXPECT_EQ(Window().BoxMarkOf(6), Mark::None);
    // Clears the runner so that the same entry is tried for another one. For runner 1002 the
    // recorded use is someone else's, and the mark appears.
    Box(5)->clear();
    Box(5)->setFocus();
    Scan("1002");
    Scan("0008");
    EXPECT_EQ(Window().BoxMarkOf(6), Mark::OverUse);
    EXPECT_TRUE(Window().DeskMessage().contains("Sato"));
}

TEST_F(Feedback, AnEventWithoutAnEntryListSaysSo) {
    LoadEntries({});
    EXPECT_EQ(Window().DeskMessage(), "no entry list");
    EXPECT_EQ(Window().DeskMessageKindShown(), Kind::Notice);
    // Feedback comes and goes; the notice stays.
    Box(7)->setFocus();
    Scan("0001");
    EXPECT_EQ(Window().DeskMessage(), "no entry 0001");
    LoadEntries(TestEntries());
    Box(7)->setFocus();
    Scan("0002");
    EXPECT_TRUE(Window().DeskMessage().isEmpty());
    LoadEntries({});
    emit Client().Disconnected();
    EXPECT_EQ(Window().DeskMessage(), "to connect: Network > Connect (Alt+N, C)")
        << "only how to connect is said while disconnected";
}

TEST_F(Feedback, ARefusedRegistrationSaysWhyAndKeepsTheRow) {
    // The fake refuses the commit, and the desk adds the client's last message as the reason after
    // its own words.
    Changes().commitResult = false;
    Client().lastMessage = "the event file is read-only";
    Box(5)->setFocus();
    Scan("1001");
    Scan("0008");
    QTest::keyClick(Focus(), Qt::Key_Return);
    EXPECT_EQ(Window().DeskMessage(), "not saved: the event file is read-only");
    EXPECT_EQ(Window().DeskMessageKindShown(), Kind::Rejection);
    // The row stays filled, so the official can try again without scanning the codes a second
    // time.
    EXPECT_EQ(Box(6)->text(), "0008");
}

TEST_F(Feedback, TheClientsMessagesShowInTheMessageLabelUnderTheDesksLine) {
    ASSERT_NE(Window().lblMessage, nullptr);
    const QRect desk = Window().lblDeskMessage->geometry();
    const QRect client = Window().lblMessage->geometry();
    // geometry() is relative to a widget's own parent. Mapping the corner of the network label to
    // the window puts it in the coordinates the comparison needs.
    const QRect network =
        QRect(Window().lblNetwork->mapTo(&Window(), QPoint(0, 0)), Window().lblNetwork->size());
    EXPECT_GE(desk.top(), network.bottom()) << "below the network label";
    EXPECT_GE(client.top(), desk.bottom());
    EXPECT_LE(client.bottom(), Window().height());
    // A long message does not widen the window.
    const int width = Window().width();
    Client().lastMessage = QString(400, u'x');
    emit Client().MessageChanged(Client().lastMessage);
    Window().lblDeskMessage->setText(QString(400, u'y'));
    // Layout changes are carried out through posted events. Without this the width would be read
    // before a long text could have had its effect.
    QApplication::processEvents();
    EXPECT_EQ(Window().width(), width);
}

TEST(WindowArguments, WordsThatNoPartUnderstandsAreReported) {
    ScopedTestTexts texts(WindowTexts());
    FakeClientLibrary library;
    RecordingControlLibrary controls;
    SetProgramArgumentsOverride(QStringLiteral("/pgmd:relay \"--servr=/my events/a.kavro\""));
    auto* options = new FakeCommandLineOptions();
    // What the client library does not understand; the desk knows /pgmd:.
    options->unknownWords = {"/pgmd:relay", "--servr=/my events/a.kavro"};
    library.nextCommandLineOptions.reset(options);
    frmICRelayOrder window;
    window.show();
    window.Init();
    emit window.mClientSystem->Initialized();
    // With how to connect, since the fake client does not connect.
    EXPECT_EQ(window.DeskMessage(), "not understood: \"--servr=/my events/a.kavro\"  to connect: "
                                    "Network > Connect (Alt+N, C)");
    SetProgramArgumentsOverride(std::nullopt);
}

} // namespace
