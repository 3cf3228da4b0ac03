// The event choice dialog by keyboard: it says which events know the card
// and has the choice made for a card of both (the page on show), Return
// takes it, Escape puts the question away with the readout kept pending in
// the journal and asked for again from the main window, and the question can
// be answered while the station's print or file dialog is open.

#include "Controls.h"
#include "ResultListWindow.h"
#include "StationTestSupport.h"
#include "TextResources.h"
#include "WindowHelpers.h"
#include "frmSelectEvent.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace kavro::test {
namespace {

constexpr int kWaitMs = 20000;

class EventChoiceTest : public StationTest {
protected:
    void SetUp() override {
        LoadTextResourceLines({QStringLiteral("RES_SCORE_PENDING_COUNT\tpending: %1"),
                               QStringLiteral("RES_SELECT_KNOWN_BOTH\tboth"),
                               QStringLiteral("RES_SELECT_KNOWN_ONE\tonly %1"),
                               QStringLiteral("RES_SELECT_KNOWN_NONE\tneither"),
                               QStringLiteral("RES_SELECT_NOT_KNOWN\tnot here"),
                               QStringLiteral("RES_SELECT_WAITING\t%1 waiting for their event"),
                               QStringLiteral("RES_SELECT_ASK_AGAIN\task again: %1")});
        StationTest::SetUp();
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    void TearDown() override {
        StationTest::TearDown();
        ResetTextResourcesForTest();
    }

    // The dialog of the card just read, on screen.
    frmSelectEvent* Asked() {
        const QList<frmSelectEvent*> open = window_->OpenChoices();
        frmSelectEvent* dialog = open.isEmpty() ? nullptr : open.last();
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        }
        return dialog;
    }
    // A key pressed on the dialog's window, as the window system delivers
    // it: a window that a modal dialog blocks does not get it.
    static void Press(QWidget* window, Qt::Key key) {
        QTest::keyClick(window->windowHandle(), key);
        QApplication::processEvents();
    }
    int Undecided() {
        return static_cast<int>(
            window_->pnlScoreReader->Journal().Pending(StationEvent::Undecided, QString()).size());
    }
};

TEST_F(EventChoiceTest, TheQuestionSaysWhichEventsKnowTheCardAndWhatIsChosen) {
    struct Case {
        const char* what;
        int card;
        bool scorePage; // the Score-O page on show
        int chosen;     // 0 none, 1 Foot-O, 2 Score-O
        QString known;
        QString foot;
        QString score;
    };
    const Case cases[] = {
        {"both, Foot-O page", 300, false, 1, "both", "Runner 3", "Runner 3"},
        {"both, Score-O page", 300, true, 2, "both", "Runner 3", "Runner 3"},
        {"Foot-O only", 100, true, 1, "only フットO", "Runner 1", "not here"},
        {"neither", 400, false, 0, "neither", "not here", "not here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emit(c.scorePage ? window_->CmdScore : window_->cmdFoot)->Click();
        window_->ManageCardData(Readout(0, c.card), 0);
        frmSelectEvent* dialog = Asked();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->DefaultChoice(), c.chosen);
        EXPECT_EQ(dialog->optType[1]->isChecked(), c.chosen == 1);
        EXPECT_EQ(dialog->optType[2]->isChecked(), c.chosen == 2);
        // The focus is on the choice made, or on the first one.
        EXPECT_EQ(dialog->focusWidget(), dialog->optType[c.chosen == 2 ? 2 : 1]);
        EXPECT_EQ(dialog->lblKnownBy->text(), c.known);
        EXPECT_EQ(dialog->lblRunner[1]->text(), c.foot);
        EXPECT_EQ(dialog->lblRunner[2]->text(), c.score);
        // A card of neither event looks different.
        const bool red =
            dialog->Shape1->palette().color(QPalette::Window) == ColorFromBgr(0x00D8D8FF);
        EXPECT_EQ(red, c.card == 400);
        EXPECT_EQ(dialog->lblKnownBy->font().bold(), c.card == 400);
        const QPointer<frmSelectEvent> closing = dialog;
        Press(dialog, Qt::Key_Escape);
        EXPECT_TRUE(closing.isNull() || !closing->isVisible());
    }
}

TEST_F(EventChoiceTest, ReturnTakesTheChoiceMadeForACardOfBothEvents) {
    emit window_->CmdScore->Click();
    window_->comReader_CardRead(Readout(0, 300));
    frmSelectEvent* dialog = Asked();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->optType[2]->isChecked());
    Press(dialog, Qt::Key_Return);
    EXPECT_TRUE(window_->OpenChoices().isEmpty());
    EXPECT_EQ(window_->pnlScoreReader->lblRunnerName->text(), QStringLiteral("Runner 3"));
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return window_->pnlScoreReader->Journal().PendingCount() == 0; }, kWaitMs));
    EXPECT_EQ(Undecided(), 0);

    // The arrow keys move the choice; Return takes it.
    window_->comReader_CardRead(Readout(0, 300, {31}));
    dialog = Asked();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->optType[2]->isChecked()); // the Score-O page is on show
    Press(dialog, Qt::Key_Left);
    EXPECT_TRUE(dialog->optType[1]->isChecked());
    Press(dialog, Qt::Key_Return);
    EXPECT_TRUE(window_->OpenChoices().isEmpty());
    EXPECT_TRUE(window_->picFootReader->isVisibleTo(window_.get()));
}

TEST_F(EventChoiceTest, EscapeLeavesTheReadoutPendingUntilItIsAskedForAgain) {
    window_->comReader_CardRead(Readout(0, 400));
    frmSelectEvent* dialog = Asked();
    ASSERT_NE(dialog, nullptr);
    // A card of neither event has no choice made: Return only beeps.
    ResetBeepCount();
    Press(dialog, Qt::Key_Return);
    EXPECT_EQ(BeepCount(), 1);
    ASSERT_TRUE(dialog->isVisible());

    Press(dialog, Qt::Key_Escape);
    EXPECT_TRUE(window_->OpenChoices().isEmpty());
    EXPECT_EQ(Undecided(), 1);
    EXPECT_EQ(window_->pnlScoreReader->Journal().PendingCount(), 1);
    EXPECT_EQ(window_->lblPending->text(), QStringLiteral("pending: 1"));
    EXPECT_TRUE(window_->lblPending->toolTip().contains(QStringLiteral("1 waiting")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return window_->cmdAskAgain->isVisible(); }));
    EXPECT_EQ(window_->cmdAskAgain->text(), QStringLiteral("ask again: 1"));

    // Asked again: the same readout, chosen by keyboard.
    window_->cmdAskAgain->click();
    dialog = Asked();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(window_->OpenChoices().size(), 1);
    EXPECT_FALSE(window_->cmdAskAgain->isVisible());
    EXPECT_EQ(dialog->lblCardNumber->text(), QStringLiteral("<0400>"));
    Press(dialog, Qt::Key_Right); // from the first choice to the second
    EXPECT_FALSE(dialog->optType[2]->isChecked()) << "nothing is chosen for the official";
    Press(dialog, Qt::Key_Space);
    ASSERT_TRUE(dialog->optType[2]->isChecked());
    Press(dialog, Qt::Key_Return);
    EXPECT_TRUE(window_->OpenChoices().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return window_->pnlScoreReader->Journal().PendingCount() == 0; }, kWaitMs));
    EXPECT_EQ(Undecided(), 0);
    EXPECT_FALSE(window_->cmdAskAgain->isVisible());
    EXPECT_EQ(window_->pnlScoreReader->Journal().All().size(), 1);
}

TEST_F(EventChoiceTest, TheChoiceIsAnsweredWhileAPrintOrFileDialogIsOpen) {
    controls::ResultListWindow results(nullptr, window_.get());
    ResultList list;
    list.kind = ResultList::Kind::Score;
    list.prepared = QDateTime::currentDateTime();
    results.ShowList(list);
    results.show();
    emit window_->CmdScore->Click();
    struct Case {
        const char* what;
        std::function<bool()> open;
        QList<int> punches; // a readout of its own for each case
    };
    const Case cases[] = {
        {"print dialog", [&] { return results.Print(); }, {31}},
        {"file dialog", [&] { return results.SavePdf(); }, {32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool asked = false;
        bool answered = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible())
                return;
            poll.stop();
            window_->comReader_CardRead(Readout(0, 300, c.punches));
            frmSelectEvent* dialog = Asked();
            asked = dialog != nullptr && Undecided() == 1;
            if (dialog)
                Press(dialog, Qt::Key_Return);
            // Routed to the Score-O event while the modal dialog is open.
            answered = window_->OpenChoices().isEmpty() && Undecided() == 0 &&
                       window_->picScoreReader->isVisibleTo(window_.get());
            for (frmSelectEvent* open : window_->OpenChoices())
                open->CloseWithOwner();
            modal->close();
        });
        poll.start(10);
        EXPECT_FALSE(c.open()); // closed without printing or saving
        EXPECT_TRUE(asked);
        EXPECT_TRUE(answered);
    }
}

} // namespace
} // namespace kavro::test
