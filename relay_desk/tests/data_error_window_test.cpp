/*
 * Checks the window that lists data load errors, first built directly with a fake extra data
 * system, then opened by the entry store after a load with bad lines. The windows are held through
 * QPointer because closing may delete them, and a null pointer is how a test sees that the
 * deletion happened. Qt defers such deletions, so a test that looks for them has to send the
 * deferred delete events itself. Questions put to the user go to a ScopedModalAnswers object,
 * which has to exist before the window is closed.
 */
#include "DeskTestSupport.h"
#include "ModalSeam.h"
#include "TextResources.h"
#include "WindowHelpers.h"
#include "frmDataError.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::test;

namespace {

// Numbers start at 1, so a count of 3 gives "Error 1" to "Error 3" and a count of 0 gives an empty
// list. The expected texts below are built with the same numbering.
QStringList Errors(int count) {
    QStringList errors;
    for (int i = 1; i <= count; ++i)
        errors.append("Error " + QString::number(i));
    return errors;
}

// texts_ is constructed before SetUp creates the window and destroyed after TearDown deletes it,
// so the language texts exist for the window's whole life.
class DataErrorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = new frmDataError();
        mainWindow_ = new QWidget();
        // Without this attribute close() would just hide the widget, and the test for the OK
        // answer could not see from mainWindow_ that it was unloaded.
        mainWindow_->setAttribute(Qt::WA_DeleteOnClose);
        mainWindow_->show();
        extra_.mainWindow = mainWindow_;
    }
    void TearDown() override {
        // QPointer is null if a test has already closed the window, and deleting null does
        // nothing, so this works for both outcomes.
        delete window_.data();
        delete mainWindow_.data();
        QApplication::processEvents();
    }
    // Closes the window and lets the deferred deletes run.
    void CloseWindow() {
        window_->close();
        // A null receiver covers all objects, so a main window closed along with the error window
        // is deleted here too.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ScopedTestTexts texts_;
    FakeExtraDataSystem extra_;
    QPointer<frmDataError> window_;
    QPointer<QWidget> mainWindow_;
};

// The cases sit on both sides of the limit: 20 errors fit exactly and get no dots, while 21 give
// twenty lines and a final line of dots, as 50 do.
TEST_F(DataErrorWindow, ShowsAtMostTwentyErrorsEachEndingInALineBreak) {
    struct Case {
        int errors;
        int lines;
        bool dots;
    };
    for (const Case c : {Case{0, 0, false}, Case{1, 1, false}, Case{20, 20, false},
                         Case{21, 20, true}, Case{50, 20, true}}) {
        SCOPED_TRACE(c.errors);
        const QString text = frmDataError::ErrorListText(Errors(c.errors));
        QString expected;
        for (int i = 1; i <= c.lines; ++i)
            expected += "Error " + QString::number(i) + "\r\n";
        if (c.dots)
            expected += "...\r\n";
        EXPECT_EQ(text, expected);
        window_->SetErrorList(Errors(c.errors));
        EXPECT_EQ(window_->ErrorText(), expected);
        // With 21 errors this is 20 + 1 + 1 = 22 blocks. With none it is 1, because an empty
        // document still has one block.
        EXPECT_EQ(window_->txtDataError->document()->blockCount(), c.lines + (c.dots ? 1 : 0) + 1)
            << "one block per line and the empty one after the last line break";
        // toPlainText separates blocks with a bare line feed, not "\r\n", so just the start is
        // compared and the full text is checked through ErrorText.
        EXPECT_TRUE(window_->txtDataError->toPlainText().startsWith(c.errors ? "Error 1" : ""));
    }
    // A limit of -1 lifts the cap: 30 errors give 30 line breaks, where the default limit would
    // give 21, the dots included.
    EXPECT_EQ(frmDataError::ErrorListText(Errors(30), -1).count("\r\n"), 30);
}

TEST_F(DataErrorWindow, CaptionsComeFromTheLanguageTexts) {
    EXPECT_EQ(window_->windowTitle(), ResourceText("RES_CLIENT_DATA_ERROR"));
    EXPECT_EQ(window_->cmdClose->text(), ResourceText("RES_CLIENT_CLOSE"));
    EXPECT_EQ(window_->lblNeedRestart->text(),
              ResourceText("RES_CLIENT_DATA_ERROR_NEED_DISCONNECT"));
    // The comparisons above would also pass if both sides were empty, so this makes sure that a
    // text was really found.
    EXPECT_FALSE(window_->windowTitle().isEmpty());
}

TEST_F(DataErrorWindow, LayoutFollowsTheTwipsOfTheDesign) {
    EXPECT_EQ(window_->size(), QSize(TwipsToPixels(7650), TwipsToPixels(3735)));
    // Equal minimum and maximum sizes are what keep a Qt window from being resized.
    EXPECT_EQ(window_->minimumSize(), window_->maximumSize()) << "fixed border";
    EXPECT_EQ(window_->shpTitle->geometry(), TwipsRect(60, 60, 7515, 255));
    EXPECT_EQ(window_->lblNeedRestart->pos(), QPoint(TwipsToPixels(120), TwipsToPixels(105)));
    EXPECT_EQ(window_->Shape1->geometry(), TwipsRect(60, 300, 7515, 2955));
    EXPECT_EQ(window_->txtDataError->geometry(), TwipsRect(180, 420, 7275, 2715));
    EXPECT_EQ(window_->cmdClose->geometry(), TwipsRect(3180, 3315, 1215, 375));
    EXPECT_EQ(window_->shpTitle->palette().color(QPalette::Window), ColorFromBgr(0x00404060));
    EXPECT_EQ(window_->lblNeedRestart->palette().color(QPalette::WindowText), Qt::white);
    EXPECT_FALSE(window_->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window_->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(DataErrorWindow, InFileErrorModeClosingAsksNothing) {
    // The mode is set before the window receives the system, because SetExtraDataSystem chooses
    // the label text from it.
    extra_.fileErrorMode = true;
    window_->SetExtraDataSystem(&extra_);
    EXPECT_EQ(window_->lblNeedRestart->text(), ResourceText("RES_MESSAGE_DATA_FILE_ERROR"));
    // No answer is queued, since this mode must close without a question.
    ScopedModalAnswers answers;
    window_->show();
    CloseWindow();
    EXPECT_TRUE(answers.Questions().empty());
    EXPECT_EQ(extra_.closeOnErrorCount, 0);
    EXPECT_FALSE(window_) << "the window is released when it closes";
    EXPECT_TRUE(mainWindow_ && mainWindow_->isVisible());
}

TEST_F(DataErrorWindow, ClosingEndsTheConnectionAndOffersToCloseTheMainWindow) {
    // Cancel has to come first: it leaves the main window alive for the OK pass, which then
    // unloads it.
    for (const MessageBoxResult answer : {MessageBoxResult::Cancel, MessageBoxResult::Ok}) {
        SCOPED_TRACE(answer == MessageBoxResult::Ok ? "OK" : "Cancel");
        // The first pass ends with the window deleted, so the second needs a new one.
        if (!window_)
            window_ = new frmDataError();
        // extra_ is shared by both passes, so the count restarts to let each pass expect exactly
        // 1.
        extra_.closeOnErrorCount = 0;
        window_->SetExtraDataSystem(&extra_);
        EXPECT_EQ(window_->lblNeedRestart->text(),
                  ResourceText("RES_CLIENT_DATA_ERROR_NEED_DISCONNECT"));
        ScopedModalAnswers answers;
        // The question is asked while close() runs, so the answer must be waiting before
        // CloseWindow is called.
        answers.QueueMessage(answer);
        window_->show();
        CloseWindow();
        EXPECT_EQ(extra_.closeOnErrorCount, 1);
        ASSERT_EQ(answers.Questions().size(), 1u);
        const ModalQuestion& q = answers.Questions()[0];
        EXPECT_EQ(q.text, ResourceText("RES_UNLOAD_MAIN_FORM_CONFIRM"));
        EXPECT_EQ(q.title, ResourceText("RES_CLIENT_DATA_ERROR"));
        EXPECT_EQ(q.buttons, MessageButtons::OkCancel);
        EXPECT_EQ(q.icon, MessageIcon::Information);
        EXPECT_FALSE(window_) << "the window closes with either answer";
        if (answer == MessageBoxResult::Cancel)
            EXPECT_TRUE(mainWindow_ && mainWindow_->isVisible());
        else
            EXPECT_FALSE(mainWindow_) << "OK unloads the main window";
    }
}

TEST_F(DataErrorWindow, TheCloseButtonClosesTheWindow) {
    window_->SetExtraDataSystem(&extra_);
    ScopedModalAnswers answers;
    window_->show();
    // The click has to do the closing here, so CloseWindow is not used and the deferred deletes
    // are sent separately.
    QTest::mouseClick(window_->cmdClose, Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window_);
    EXPECT_EQ(extra_.closeOnErrorCount, 1);
    EXPECT_EQ(answers.Questions().size(), 1u);
}

TEST_F(DataErrorWindow, WithoutAnExtraDataSystemTheQuestionIsStillAsked) {
    ScopedModalAnswers answers;
    answers.QueueMessage(MessageBoxResult::Ok);
    // The window reaches the main window through the extra data system, so even the OK answer
    // leaves the fixture's main window open.
    window_->SetExtraDataSystem(nullptr);
    window_->show();
    CloseWindow();
    EXPECT_EQ(answers.Questions().size(), 1u);
    EXPECT_TRUE(mainWindow_ && mainWindow_->isVisible()) << "there is nothing to unload";
}

// The window as the entry store opens it after a load with errors.
class DataErrorWindowFromALoad : public EntryStoreFixture {
protected:
    void SetUp() override {
        EntryStoreFixture::SetUp();
        Store().SetShowDataErrorWindow(true);
        owner_ = new QWidget();
        owner_->show();
        Client().ownerForm = owner_;
    }
    void TearDown() override {
        // Windows opened with this owner as their parent are deleted with it, so the tests that
        // keep the owner need not delete them.
        delete owner_.data();
        EntryStoreFixture::TearDown();
    }
    QPointer<QWidget> owner_;
};

TEST_F(DataErrorWindowFromALoad, ALoadWithErrorsOpensAnOwnedWindow) {
    QSignalSpy opened(&Store(), &clsEntryData::DataErrorWindowOpened);
    QStringList lines{"No"};
    // An entry number of 0 is rejected, so these 25 lines give 25 errors. The window then shows 20
    // of them and the dots, which makes the 21 line breaks expected below.
    for (int i = 0; i < 25; ++i)
        lines.append("0");
    Load(lines);
    ASSERT_EQ(opened.count(), 1);
    auto* window = opened.at(0).at(0).value<frmDataError*>();
    ASSERT_TRUE(window);
    EXPECT_EQ(Store().LastDataErrorWindow(), window);
    EXPECT_TRUE(window->isVisible());
    // A widget with a parent is normally embedded in it. This one must be owned by the parent and
    // still be a window of its own.
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->parentWidget(), owner_.data());
    EXPECT_EQ(window->ErrorText(), frmDataError::ErrorListText(Store().DataErrorList()));
    EXPECT_EQ(window->ErrorText().count("\r\n"), 21);

    // The window got the client's extra data system: closing it ends the connection.
    ScopedModalAnswers answers;
    window->close();
    EXPECT_EQ(Client().extraDataSystem.closeOnErrorCount, 1);
}

TEST_F(DataErrorWindowFromALoad, EveryLoadWithErrorsOpensAnotherWindow) {
    QSignalSpy opened(&Store(), &clsEntryData::DataErrorWindowOpened);
    Load({"No", "1"});
    EXPECT_EQ(opened.count(), 0) << "a load without errors opens nothing";
    EXPECT_EQ(Store().LastDataErrorWindow(), nullptr);
    Load({"No", "x"});
    Load({"No", "y"});
    ASSERT_EQ(opened.count(), 2);
    EXPECT_NE(opened.at(0).at(0).value<frmDataError*>(), opened.at(1).at(0).value<frmDataError*>());
}

TEST_F(DataErrorWindowFromALoad, WithoutAnOwnerTheWindowStandsAlone) {
    Client().ownerForm = nullptr;
    QSignalSpy opened(&Store(), &clsEntryData::DataErrorWindowOpened);
    Load({"No", "x"});
    ASSERT_EQ(opened.count(), 1);
    QPointer<frmDataError> window = opened.at(0).at(0).value<frmDataError*>();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->parentWidget(), nullptr);
    // Without a parent nothing else deletes this window, so the test does it.
    delete window.data();
}

} // namespace
