// The relay order window by keyboard, with the keys an official presses:
// Tab along the input flow, Escape abandoning the row with the focus (and
// closing a use-list window), a registration that leaves the other rows as
// typed, feedback that goes when the code it is about is corrected, and an
// empty use list without a selected row.

#include "DeskWindowSupport.h"
#include "frmEntryUseList.h"

#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::test;

namespace {

TEST(MenuTexts, TitlesShowThemWithoutTheirAccessKeys) {
    const std::pair<const char*, const char*> cases[] = {
        {"&Network", "Network"},
        {"Cancel Relay &Input", "Cancel Relay Input"},
        {"Choose &Event...", "Choose Event..."},
        {"編集(&E)", "編集"},
        {"リレー入力の取消(&I)", "リレー入力の取消"},
        {"Tom && Jerry", "Tom & Jerry"},
        {"Plain", "Plain"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(frmICRelayOrder::WithoutAccessKey(QString::fromUtf8(text)),
                  QString::fromUtf8(shown))
            << text;
}

class Keyboard : public RelayOrderWindowFixture {
protected:
    void SetUp() override {
        RelayOrderWindowFixture::SetUp();
        Connect();
    }
    QLineEdit* Box(int index) { return Window().txtData[static_cast<std::size_t>(index)]; }
    QPushButton* Button(int index) { return Window().cmdRegister[static_cast<std::size_t>(index)]; }
    // A key pressed on the control that has the focus.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
    }
    // Where the focus goes on each of `count` presses of the key.
    QList<QWidget*> Walk(Qt::Key key, int count, Qt::KeyboardModifiers modifiers = {}) {
        QList<QWidget*> visited;
        for (int i = 0; i < count; ++i) {
            Press(key, modifiers);
            visited.append(Focus());
        }
        return visited;
    }
    bool NothingSent() { return Changes().committed.empty() && Changes().queued.empty(); }
};

TEST_F(Keyboard, TabFollowsTheInputFlow) {
    // No team code yet: from the team code box to the sprint row, then the
    // cancel row, past the hidden boxes and buttons.
    ASSERT_EQ(Focus(), Box(0));
    EXPECT_EQ(Walk(Qt::Key_Tab, 2), (QList<QWidget*>{Box(5), Box(7)}));

    // A team of four legs: the legs in order, then Register and the flags,
    // then the sprint row.
    Box(0)->setFocus();
    Scan("1234");
    ASSERT_EQ(Focus(), Box(1));
    EXPECT_EQ(Walk(Qt::Key_Tab, 7),
              (QList<QWidget*>{Box(2), Box(3), Box(4), Button(0), Window().chkFreshmen,
                               Window().chkOverAge, Box(5)}));
    // Shift+Tab walks back.
    Box(2)->setFocus();
    EXPECT_EQ(Walk(Qt::Key_Backtab, 2, Qt::ShiftModifier), (QList<QWidget*>{Box(1), Box(0)}));

    // A team of three legs: Register right after the third.
    Scan("0055");
    ASSERT_EQ(Focus(), Box(1));
    EXPECT_EQ(Walk(Qt::Key_Tab, 3), (QList<QWidget*>{Box(2), Box(3), Button(0)}));
}

TEST_F(Keyboard, EscapeAbandonsTheRowWithTheFocusAndLeavesTheOthers) {
    // Something typed in every row.
    Box(5)->setFocus();
    Scan("1001");
    Box(7)->setFocus();
    Scan("0012");
    Box(0)->setFocus();
    Scan("1234");
    Scan("0001");
    Scan("0099"); // unknown: rejected, said in the message line
    ASSERT_EQ(Window().DeskMessage(), "no entry 0099");

    // Escape in the relay row: the relay order goes, and what was said of it.
    ASSERT_EQ(Focus(), Box(2));
    Press(Qt::Key_Escape);
    EXPECT_EQ(Box(0)->text(), "");
    EXPECT_EQ(Window().lblData[0]->text(), "");
    EXPECT_TRUE(VisibleLegs().isEmpty());
    EXPECT_EQ(Box(1)->text(), "");
    EXPECT_TRUE(Button(0)->isHidden());
    EXPECT_TRUE(Window().chkFreshmen->isHidden());
    EXPECT_EQ(Focus(), Box(0));
    EXPECT_NE(Window().DeskMessage(), "no entry 0099");
    EXPECT_EQ(Window().BoxMarkOf(2), frmICRelayOrder::BoxMark::None);
    // The other rows as they were.
    EXPECT_EQ(Box(5)->text(), "1001");
    EXPECT_FALSE(Box(6)->isHidden());
    EXPECT_FALSE(Button(1)->isHidden());
    EXPECT_EQ(Box(7)->text(), "0012");
    EXPECT_FALSE(Button(2)->isHidden());

    // Escape on the register button of the cancel row, then in the sprint
    // entry box.
    Button(2)->setFocus();
    Press(Qt::Key_Escape);
    EXPECT_EQ(Box(7)->text(), "");
    EXPECT_TRUE(Button(2)->isHidden());
    EXPECT_EQ(Focus(), Box(7));
    Box(6)->setFocus();
    Press(Qt::Key_Escape);
    EXPECT_EQ(Box(5)->text(), "");
    EXPECT_TRUE(Box(6)->isHidden());
    EXPECT_TRUE(Button(1)->isHidden());
    EXPECT_EQ(Focus(), Box(5));
    EXPECT_TRUE(NothingSent());
}

TEST_F(Keyboard, ARegistrationLeavesWhatIsTypedInTheOtherRows) {
    Box(0)->setFocus();
    Scan("1234");
    Scan("0001");
    Scan("0002");
    // An entry cancelled meanwhile, by keyboard.
    Box(7)->setFocus();
    Scan("0012");
    ASSERT_EQ(Focus(), Button(2));
    Press(Qt::Key_Return);
    ASSERT_EQ(CallNames().count("AddExtraCommand"), 1);
    EXPECT_EQ(Box(7)->text(), "");
    EXPECT_EQ(Focus(), Box(7));
    // The relay order is as it was typed.
    EXPECT_EQ(Box(0)->text(), "1234");
    EXPECT_EQ(Window().lblData[0]->text(), "Alpha");
    EXPECT_EQ(VisibleLegs(), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(Box(1)->text(), "0001");
    EXPECT_EQ(Box(2)->text(), "0002");
    EXPECT_FALSE(Button(0)->isHidden());

    // A sprint entry registered: the relay order stays too, and is
    // registered whole afterwards.
    Box(5)->setFocus();
    Scan("1001");
    Scan("0007");
    Press(Qt::Key_Return);
    ASSERT_EQ(CallNames().count("AddExtraCommand"), 2);
    EXPECT_EQ(Box(2)->text(), "0002");
    Box(3)->setFocus();
    Scan("0003");
    Scan("0004");
    ASSERT_EQ(Focus(), Button(0));
    Press(Qt::Key_Return);
    ASSERT_EQ(CallNames().count("AddExtraCommand"), 3);
    EXPECT_TRUE(VisibleLegs().isEmpty());
    EXPECT_EQ(Focus(), Box(0));
}

TEST_F(Keyboard, FeedbackGoesWhenTheCodeItIsAboutIsCorrected) {
    Record("ENTRY_INDIVIDUAL", {"RUNNER_1001", "ENTRY_12"}); // Sato uses entry 12
    const QString inUse = "entry 0012 used by (1001) Sato";
    Box(0)->setFocus();
    Scan("1234");
    Scan("0012");
    ASSERT_EQ(Window().DeskMessage(), inUse);
    ASSERT_EQ(Window().BoxMarkOf(1), frmICRelayOrder::BoxMark::OverUse);
    // The leg scanned again with the right entry: no warning is left.
    Box(1)->setFocus();
    Scan("0001");
    EXPECT_EQ(Window().DeskMessage(), "");
    EXPECT_EQ(Window().BoxMarkOf(1), frmICRelayOrder::BoxMark::None);

    // Two warnings: the later one on show; once it is fixed the earlier one,
    // still true, is said again.
    Box(1)->setFocus();
    Scan("0012");
    Scan("0002");
    Scan("0002");
    ASSERT_EQ(Window().DeskMessage(), "entry 0002 on legs 2 and 3");
    Box(3)->setFocus();
    Scan("0003");
    EXPECT_EQ(Window().DeskMessage(), inUse);
    EXPECT_EQ(Window().BoxMarkOf(2), frmICRelayOrder::BoxMark::None);
    EXPECT_EQ(Window().BoxMarkOf(1), frmICRelayOrder::BoxMark::OverUse);
    // The entry of a leg deleted: what was said of it goes with it.
    Box(1)->setFocus();
    Press(Qt::Key_Backspace);
    EXPECT_EQ(Window().DeskMessage(), "");
}

TEST_F(Keyboard, AnEmptyUseListHasNoSelectedRowAndEscapeClosesIt) {
    QTest::mouseClick(Window().cmdShow[2], Qt::LeftButton); // used more than once: none
    const QList<frmEntryUseList*> lists = Window().findChildren<frmEntryUseList*>();
    ASSERT_EQ(lists.size(), 1);
    QPointer<frmEntryUseList> list = lists.first();
    list->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    QTableView* grid = list->grdObject;
    ASSERT_EQ(grid->model()->rowCount(), 1); // the one empty row
    grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_FALSE(grid->currentIndex().isValid());
    EXPECT_FALSE(grid->selectionModel()->hasSelection());

    // A list with entries has its current cell as before.
    QTest::mouseClick(Window().cmdShow[0], Qt::LeftButton);
    frmEntryUseList* unused = nullptr;
    for (frmEntryUseList* other : Window().findChildren<frmEntryUseList*>())
        if (other != list)
            unused = other;
    ASSERT_NE(unused, nullptr);
    EXPECT_TRUE(unused->grdObject->currentIndex().isValid());

    // Escape in the active list window closes it, and only it.
    list->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    QTest::keyClick(grid, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull() || !list->isVisible());
    EXPECT_TRUE(unused->isVisible());
}

} // namespace
