// Code input of the relay order window, driven as a scanner drives it: four
// characters typed into the box that has the focus.

#include "DeskWindowSupport.h"
#include "WindowHelpers.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::test;

namespace {

// Types codes into whichever box has the focus and checks where the window moves it next. A
// complete code in a head box opens its row, an accepted one passes the focus on, and the last one
// ends on the row's register button. A rejected code beeps and stays selected for the next scan.
// Since Scan follows the focus, a test sets it once per row and then depends on the window to
// advance it.
class CodeInput : public RelayOrderWindowFixture {
protected:
    void SetUp() override {
        RelayOrderWindowFixture::SetUp();
        Connect();
    }
    // Box 0 takes the team code and 1 to 4 the legs, 5 the sprint runner and 6 its entry, 7 the
    // entry to cancel. The labels use the same numbers. The register buttons are 0 for the relay,
    // 1 for the sprint and 2 for the cancel row.
    QLineEdit* Box(int index) { return Window().txtData[static_cast<std::size_t>(index)]; }
    QString Label(int index) { return Window().lblData[static_cast<std::size_t>(index)]->text(); }
    QPushButton* Button(int index) { return Window().cmdRegister[static_cast<std::size_t>(index)]; }
    bool Freshmen() { return Window().chkFreshmen->isChecked(); }
    bool OverAge() { return Window().chkOverAge->isChecked(); }
    // Scans a team code and the given legs from the team code box on.
    void ScanRelay(const QString& teamCode, const QStringList& legs) {
        // The focus is set just here. If a code is rejected the focus stays, and the next leg in
        // the list replaces it instead of going to the following box.
        Box(0)->setFocus();
        Scan(teamCode);
        for (const QString& leg : legs)
            Scan(leg);
    }
};

TEST_F(CodeInput, TheConnectedWindowWaitsForATeamCode) {
    EXPECT_EQ(Focus(), Box(0));
    EXPECT_TRUE(VisibleLegs().isEmpty());
    for (QPushButton* button : Window().cmdRegister)
        EXPECT_TRUE(button->isHidden());
    EXPECT_TRUE(Window().chkFreshmen->isHidden());
    // The sprint entry box stays hidden until a runner has been accepted.
    EXPECT_TRUE(Box(frmICRelayOrder::kSprintEntryBox)->isHidden());
}

TEST_F(CodeInput, TeamCodesAreCheckedAndLookedUp) {
    struct Case {
        QString code;
        QString teamName; // empty: rejected
        QList<int> legs;
    };
    // The check digit is the last digit of the weighted sum of the first three. 0055 gives 3*5 =
    // 15, so 5 is right. 9994 gives 9 + 18 + 27 = 54, so it passes the check and fails in the
    // lookup, which is a different path from 1235.
    const Case cases[] = {
        {"1234", "Alpha", {1, 2, 3, 4}}, // 1 + 2*2 + 3*3 = 14: check digit 4
        {"1235", "", {}},                // wrong check digit
        {"123*", "Alpha", {1, 2, 3, 4}}, // "*" skips the check
        {"0055", "North", {1, 2, 3}},    // team 5, check digit 5
        {"A2B*", "Twenty", {1, 2}},      // letters read as 0: team 20
        {"9994", "", {}},                // valid check digit, no such team
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // Emptying the box takes back what the previous case left, and the beeps are reset after
        // it, so that just the scan itself is counted.
        Box(0)->clear();
        Box(0)->setFocus();
        ResetBeepCount();
        Scan(c.code);
        EXPECT_EQ(Label(0), c.teamName);
        EXPECT_EQ(VisibleLegs(), c.legs);
        if (c.teamName.isEmpty()) {
            EXPECT_EQ(BeepCount(), 1);
            EXPECT_EQ(Box(0)->selectedText(), c.code) << "the next scan replaces the code";
            EXPECT_EQ(Focus(), Box(0));
            EXPECT_TRUE(Button(0)->isHidden());
        } else {
            EXPECT_EQ(BeepCount(), 0);
            EXPECT_EQ(Focus(), Box(1));
            EXPECT_FALSE(Button(0)->isHidden());
            EXPECT_FALSE(Window().chkFreshmen->isHidden());
            EXPECT_FALSE(Window().chkOverAge->isHidden());
        }
    }
}

TEST_F(CodeInput, AFourLegRelayIsScannedWithoutAKeyPress) {
    Box(0)->setFocus();
    Scan("1234");
    const QStringList legs = {"0001", "0002", "0003", "0004"};
    for (int leg = 1; leg <= 4; ++leg) {
        SCOPED_TRACE(leg);
        // Asserted before each scan, because with the focus elsewhere the characters would go into
        // another box and later failures would mislead.
        ASSERT_EQ(Focus(), Box(leg));
        Scan(legs[leg - 1]);
    }
    EXPECT_EQ(Label(1), "AokiKen 1");
    EXPECT_EQ(Label(4), "DoiMai 1");
    EXPECT_EQ(Focus(), Button(0));
    EXPECT_TRUE(Freshmen());
    EXPECT_FALSE(OverAge());
    EXPECT_EQ(BeepCount(), 0);
}

TEST_F(CodeInput, FlagsAreComputedOnTheLastLeg) {
    struct Case {
        QStringList legs;
        bool freshmen, overAge;
    };
    // The first row is the base. Entry 5 on one leg is enough to set the over-age flag and prevent
    // the freshmen flag. Entry 8 prevents the freshmen flag without setting the other, so the two
    // flags are not opposites.
    const Case cases[] = {
        {{"0001", "0002", "0003", "0004"}, true, false},
        {{"0001", "0002", "0005", "0004"}, false, true},
        {{"0001", "0008", "0003", "0004"}, false, false},
        {{"0005", "0006", "0007", "0008"}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legs.join(' ').toStdString());
        // The row is emptied first, so that the flags of the previous case cannot pass for a
        // result of this one.
        Box(0)->clear();
        ScanRelay("1234", c.legs);
        EXPECT_EQ(Freshmen(), c.freshmen);
        EXPECT_EQ(OverAge(), c.overAge);
        EXPECT_EQ(Focus(), Button(0));
    }
}

TEST_F(CodeInput, AThreeLegTeamEndsOnItsThirdLeg) {
    // Team 5 has three legs, so after two scans the last one is still open. The last leg is taken
    // from the team and is not fixed at four.
    ScanRelay("0055", {"0001", "0002"});
    EXPECT_EQ(VisibleLegs(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(Focus(), Box(3));
    EXPECT_FALSE(Window().chkFreshmen->isChecked()) << "flags wait for the last leg";
    Scan("0003");
    EXPECT_EQ(Focus(), Button(0));
    EXPECT_TRUE(Freshmen());
}

TEST_F(CodeInput, AnOverAgeLegSetsTheFlagBeforeTheLastLeg) {
    // Entry 5 on leg 2 sets the over-age flag at once. It does not wait for the last leg as the
    // freshmen flag does.
    ScanRelay("1234", {"0001", "0005"});
    EXPECT_TRUE(OverAge());
    EXPECT_EQ(Focus(), Box(3));
}

TEST_F(CodeInput, AnUnknownLegEntryBeepsAndWaitsForTheNextScan) {
    // 99 is not in the entry list. Unlike a rejected code in a head box, a rejected leg leaves the
    // row open and the other legs in place.
    ScanRelay("1234", {"0001", "0099"});
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_EQ(Focus(), Box(2));
    EXPECT_EQ(Box(2)->selectedText(), "0099");
    EXPECT_EQ(Label(2), "");
    EXPECT_EQ(VisibleLegs(), (QList<int>{1, 2, 3, 4}));
    Scan("0002");
    EXPECT_EQ(Label(2), "BabaJun 1");
    EXPECT_EQ(Focus(), Box(3));
}

TEST_F(CodeInput, EditingALegAfterTheLastClearsOnlyTheFreshmenFlag) {
    ScanRelay("1234", {"0001", "0002", "0005", "0004"});
    ASSERT_TRUE(OverAge());
    Window().chkFreshmen->setChecked(true); // the official's own choice
    Box(2)->setFocus();
    // The box selects its text when it gets the focus. End drops that selection, so Backspace
    // removes one character and not the whole code.
    QTest::keyClick(Box(2), Qt::Key_End);
    QTest::keyClick(Box(2), Qt::Key_Backspace);
    EXPECT_EQ(Box(2)->text(), "000");
    EXPECT_EQ(Label(2), "");
    EXPECT_FALSE(Freshmen());
    EXPECT_TRUE(OverAge()) << "the over-age flag is left alone";

    // Completes 0002 again. The leg is accepted and the focus moves on, but the flags are not
    // computed, as that happens on the last leg.
    QTest::keyClicks(Box(2), "2");
    EXPECT_EQ(Focus(), Box(3)) << "leg 2 is not the last leg";
    // Leg 3 gets a runner in place of entry 5. Leg 4 is emptied so that scanning it again counts
    // as new input and triggers the computation.
    SetBox(3, "0003");
    SetBox(4, "");
    Box(4)->setFocus();
    Scan("0004");
    EXPECT_TRUE(Freshmen()) << "recomputed on the last leg";
    EXPECT_FALSE(OverAge());
}

TEST_F(CodeInput, DeletingACharacterOfAnAcceptedTeamCodeResetsTheInput) {
    // All three rows are filled first, so that the test can tell what a reset clears from what it
    // leaves.
    ScanRelay("1234", {"0001", "0002", "0003", "0004"});
    Box(frmICRelayOrder::kSprintRunnerBox)->setFocus();
    Scan("1001");
    Scan("0007");
    Box(frmICRelayOrder::kCancelEntryBox)->setFocus();
    Scan("0012");
    ASSERT_FALSE(Button(2)->isHidden());

    Box(0)->setFocus();
    // End removes the selection made by the focus, so a single character is deleted and the code
    // becomes 123.
    QTest::keyClick(Box(0), Qt::Key_End);
    QTest::keyClick(Box(0), Qt::Key_Backspace);

    EXPECT_EQ(Box(0)->text(), "123");
    EXPECT_EQ(Label(0), "");
    EXPECT_TRUE(VisibleLegs().isEmpty());
    for (int leg = 1; leg <= 4; ++leg) {
        EXPECT_EQ(Box(leg)->text(), "");
        EXPECT_EQ(Label(leg), "");
    }
    EXPECT_TRUE(Box(6)->isHidden());
    EXPECT_EQ(Box(6)->text(), "");
    EXPECT_EQ(Label(6), "");
    // The cancel button goes as well, although its box keeps 0012. The reset covers the buttons of
    // all rows, but not the text of their head boxes.
    for (QPushButton* button : Window().cmdRegister)
        EXPECT_TRUE(button->isHidden());
    EXPECT_TRUE(Window().chkFreshmen->isHidden());
    EXPECT_FALSE(Freshmen());
    EXPECT_TRUE(Window().chkOverAge->isHidden());
    // The head boxes of the other rows keep what was typed.
    EXPECT_EQ(Box(5)->text(), "1001");
    EXPECT_EQ(Label(5), "Sato");
    EXPECT_EQ(Box(7)->text(), "0012");
}

TEST_F(CodeInput, AnUnknownRunnerCodeAlsoResetsAHalfTypedRelayRow) {
    ScanRelay("1234", {"0001"});
    Box(frmICRelayOrder::kSprintRunnerBox)->setFocus();
    Scan("9999");
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_EQ(Box(5)->selectedText(), "9999");
    // A rejection in the sprint row also closes the relay row and empties its legs, because the
    // input area is reset as a whole.
    EXPECT_TRUE(VisibleLegs().isEmpty());
    EXPECT_EQ(Box(1)->text(), "");
    EXPECT_TRUE(Button(0)->isHidden());
    EXPECT_EQ(Box(0)->text(), "1234") << "the team code box is left as it is";
}

TEST_F(CodeInput, ASprintRowIsScannedToItsRegisterButton) {
    Box(frmICRelayOrder::kSprintRunnerBox)->setFocus();
    Scan("1001");
    EXPECT_EQ(Label(5), "Sato");
    EXPECT_FALSE(Box(6)->isHidden());
    EXPECT_FALSE(Window().lblData[6]->isHidden());
    EXPECT_FALSE(Button(1)->isHidden());
    // The focus skips straight to the entry box, which became visible with the accepted runner, so
    // the second scan needs no click.
    EXPECT_EQ(Focus(), Box(6));
    Scan("0007");
    EXPECT_EQ(Label(6), "GotoYu 2");
    EXPECT_EQ(Focus(), Button(1));
}

TEST_F(CodeInput, EntryNumbersAreReadLeniently) {
    struct Case {
        QString text;
        QString caption; // empty: not found
    };
    // Each text has four characters, since the lookup starts at the fourth. Blanks around the
    // number and text after it are ignored, and 1e1x is read as 1e1, which is 10. 0000 and abcd
    // both give 0, which is no entry, and 41 lies past the last one.
    const Case cases[] = {
        {"0012", "Runner12 2"}, {"12  ", "Runner12 2"}, {"  12", "Runner12 2"},
        {"12ab", "Runner12 2"}, {"1e1x", "Runner10 2"}, {"0000", ""},
        {"abcd", ""},           {"0041", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Box(7)->clear();
        Box(7)->setFocus();
        ResetBeepCount();
        Scan(c.text);
        EXPECT_EQ(Label(7), c.caption);
        EXPECT_EQ(Button(2)->isHidden(), c.caption.isEmpty());
        EXPECT_EQ(BeepCount(), c.caption.isEmpty() ? 1 : 0);
        if (!c.caption.isEmpty()) {
            EXPECT_EQ(Focus(), Button(2));
        }
    }
}

TEST_F(CodeInput, ShorteningTheCancelEntryHidesItsButton) {
    Box(7)->setFocus();
    Scan("0012");
    ASSERT_FALSE(Button(2)->isHidden());
    // The accepted code moved the focus to the button, so it has to return before the box can be
    // edited.
    Box(7)->setFocus();
    QTest::keyClick(Box(7), Qt::Key_End);
    QTest::keyClick(Box(7), Qt::Key_Backspace);
    EXPECT_TRUE(Button(2)->isHidden());
    EXPECT_EQ(Label(7), "");
}

TEST_F(CodeInput, FocusSelectsTheWholeBox) {
    SetBox(7, "0012");
    // The focus has to be elsewhere first, because setting it on a box that already has it sends
    // no focus event.
    Box(0)->setFocus();
    Box(7)->setFocus();
    EXPECT_EQ(Box(7)->selectedText(), "0012");
}

// A team with more legs than the window has leg boxes is rejected like an
// unknown team: no box of the sprint or cancel row is ever taken for a leg.
TEST_F(CodeInput, ATeamWithMoreThanFourLegsIsRejected) {
    // The sprint row is filled beforehand because boxes 5 and 6 come right after the four leg
    // boxes. If a longer team were accepted, they would be taken for legs 5 and 6.
    Box(frmICRelayOrder::kSprintRunnerBox)->setFocus();
    Scan("1001");
    Scan("0007");
    Box(0)->setFocus();
    ResetBeepCount();
    // The weighted sum for 007 is 3*7 = 21, so the check digit 1 is right and the rejection is due
    // to the number of legs.
    Scan("0071");
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_EQ(Label(0), "");
    EXPECT_EQ(Box(0)->selectedText(), "0071");
    EXPECT_TRUE(VisibleLegs().isEmpty());
    EXPECT_TRUE(Button(0)->isHidden());
    // The rejection resets the input area as for any rejected team code.
    EXPECT_TRUE(Box(6)->isHidden());
    EXPECT_EQ(Box(6)->text(), "");

    // The handler is called directly because the button is hidden. Even then, a rejected team must
    // not send anything.
    Window().cmdRegister_Click(frmICRelayOrder::kRelayButton);
    EXPECT_TRUE(CallNames().isEmpty());
    EXPECT_EQ(Changes().commitCount, 0);
}

TEST_F(CodeInput, ATeamWithFewerLegsHidesTheLegsOfTheTeamBefore) {
    ScanRelay("1234", {"0001", "0002"});
    // The box goes from one complete code to another without a shorter text in between, so the
    // reset that follows a deleted character cannot be what hides leg 4. Accepting the new team
    // has to do it.
    SetBox(0, "0055"); // one change from code to code, as a paste gives
    EXPECT_EQ(Label(0), "North");
    EXPECT_EQ(VisibleLegs(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(Focus(), Box(1));
}

} // namespace
