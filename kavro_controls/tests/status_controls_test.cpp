/*
 * Checks the desk controls that show the state, messages and operation log of a client, then the
 * library that makes such controls and the walk that sets their fonts. A test sets fields of a
 * FakeClientSystem, emits one of its signals and reads the control straight afterwards. No event
 * loop runs in between, so a control has to update itself within the emit. Fields are set before
 * the signal because a control may read them while it handles it.
 */
#include "ControlLibrary.h"
#include "ControlsTestSupport.h"
#include "FakeEvent.h"
#include "FloatButton.h"
#include "FontHelpers.h"
#include "MessageLabel.h"
#include "NetworkLabel.h"
#include "OperationView.h"

#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace kavro::controls {
namespace {

using kavro::testing::FakeClientSystem;

// GoogleTest makes a new fixture object for each test, so no client state carries over. The client
// is a member and the controls are locals of the test bodies, so it outlives them; a test about a
// deleted client makes its own.
class StatusControlsTest : public kavro::testing::ControlsFixture {
protected:
    void SetUp() override {
        // Only the override is called by GoogleTest, so the base setup has to be run from here.
        ControlsFixture::SetUp();
        client.state = ClientSystem::kStateDisconnected;
    }
    FakeClientSystem client;
};

TEST_F(StatusControlsTest, NetworkLabelFollowsEveryStateOfItsClient) {
    NetworkLabel label;
    EXPECT_EQ(label.Text(), QStringLiteral("Offline")); // no client yet
    label.SetClientSystem(&client);

    // One change of the client and what the label must show after it. The signal is held as a
    // member function pointer so that the loop can emit a different one each time.
    struct Step {
        void (ClientSystem::*signal)();
        int clientState;
        NetworkState shown;
        const char* text;
        QColor back;
    };
    // The order matters, as one label goes through all steps and starts each from the state the
    // last one left. ConnectFailed and Disconnected both come with kStateDisconnected but must
    // show Failed and Disconnected, so the client's state alone is not enough to choose the
    // display. The second Connecting shows that a new attempt clears a failure.
    const QList<Step> steps = {
        {&ClientSystem::Connecting, ClientSystem::kStateConnecting, NetworkState::Connecting,
         "Connecting", QColor(0xFF, 0xFF, 0)},
        {&ClientSystem::ConnectFailed, ClientSystem::kStateDisconnected, NetworkState::Failed,
         "Failed", QColor(0xC0, 0, 0)},
        {&ClientSystem::Connecting, ClientSystem::kStateConnecting, NetworkState::Connecting,
         "Connecting", QColor(0xFF, 0xFF, 0)},
        {&ClientSystem::Connected, ClientSystem::kStateConnected, NetworkState::Connected, "Online",
         QColor(0, 0x80, 0)},
        {&ClientSystem::Disconnected, ClientSystem::kStateDisconnected, NetworkState::Disconnected,
         "Offline", QColor(0xC0, 0xC0, 0xC0)},
    };
    for (const Step& step : steps) {
        client.state = step.clientState;
        // emit expands to nothing; this is a plain call through the member pointer, and the
        // parentheses are needed because a call binds tighter than .* does.
        emit(client.*step.signal)();
        EXPECT_EQ(label.State(), step.shown) << step.text;
        EXPECT_EQ(label.Text(), QString::fromUtf8(step.text));
        EXPECT_EQ(label.BackgroundColor(), step.back) << step.text;
    }
}

TEST_F(StatusControlsTest, NetworkLabelReadsTheStateWhenGivenItsClient) {
    const std::vector<std::pair<int, NetworkState>> cases = {
        {ClientSystem::kStateDisconnected, NetworkState::Disconnected},
        {ClientSystem::kStateConnecting, NetworkState::Connecting},
        {ClientSystem::kStateConnected, NetworkState::Connected}};
    for (const auto& [state, shown] : cases) {
        // Set before the label gets its client, and no signal follows, so the label has to read
        // the state within SetClientSystem. A new label for each case keeps the previous result
        // from hiding a missed read.
        client.state = state;
        NetworkLabel label;
        label.SetClientSystem(&client);
        EXPECT_EQ(label.State(), shown) << state;
    }
}

TEST_F(StatusControlsTest, NetworkLabelKeepsTheFailureUntilTheNextAttemptAndShowsWhy) {
    NetworkLabel label;
    label.SetClientSystem(&client);
    // ConnectFailed carries no text, so the reason has to be in the client before the signal is
    // emitted.
    client.message = QStringLiteral("The event file was not found.");
    emit client.ConnectFailed();
    emit client.Initialized(); // re-reading the (disconnected) state keeps the failure
    EXPECT_EQ(label.State(), NetworkState::Failed);
    EXPECT_EQ(label.toolTip(), client.message);
}

// A failed connection that the client tries again by itself says so, in
// orange, until it connects or gives up.
TEST_F(StatusControlsTest, NetworkLabelShowsAFailedConnectionBeingTriedAgain) {
    NetworkLabel label;
    label.SetClientSystem(&client);
    // This flag alone separates Retrying from Failed; the signal and the client's state are the
    // same as for a final failure.
    client.retrying = true;
    client.message = QStringLiteral("Connection failed, trying again every 2 seconds: refused");
    emit client.ConnectFailed();
    EXPECT_EQ(label.State(), NetworkState::Retrying);
    EXPECT_EQ(label.Text(), QStringLiteral("Retrying"));
    EXPECT_EQ(label.BackgroundColor(), QColor(0xFF, 0x80, 0));
    EXPECT_EQ(label.toolTip(), client.message);
    emit client.Initialized(); // re-reading the state keeps it
    EXPECT_EQ(label.State(), NetworkState::Retrying);

    // Given up (the event is refused for good): a failure.
    client.retrying = false;
    client.message = QStringLiteral("Connection failed: not an event.");
    // No second ConnectFailed comes when the client gives up, so the change of message has to make
    // the label look at retrying again and move from Retrying to Failed.
    emit client.MessageChanged(client.message);
    EXPECT_EQ(label.State(), NetworkState::Failed);
    EXPECT_EQ(label.toolTip(), client.message);

    // Connected by itself.
    client.retrying = true;
    // Brings the label from Failed back to Retrying, so that the connection below starts from a
    // retry.
    emit client.ConnectFailed();
    client.retrying = false;
    client.state = ClientSystem::kStateConnecting;
    emit client.Connecting();
    client.state = ClientSystem::kStateConnected;
    emit client.Connected();
    EXPECT_EQ(label.State(), NetworkState::Connected);
}

TEST_F(StatusControlsTest, NetworkLabelLeavesAReplacedOrDeletedClient) {
    NetworkLabel label;
    {
        FakeClientSystem first;
        first.state = ClientSystem::kStateConnected;
        label.SetClientSystem(&first);
        EXPECT_EQ(label.State(), NetworkState::Connected);
    }
    // The first client was destroyed at the end of the block while the label lives on. The label
    // must notice this by itself and fall back to Disconnected without keeping a pointer to it.
    EXPECT_EQ(label.State(), NetworkState::Disconnected);
    FakeClientSystem old;
    label.SetClientSystem(&old);
    // Replacing the client has to cut the connections to the old one, or its signal below would
    // still reach the label.
    label.SetClientSystem(&client);
    emit old.Connected(); // no longer followed
    EXPECT_EQ(label.State(), NetworkState::Disconnected);
}

TEST_F(StatusControlsTest, MessageLabelShowsTheLatestMessageOnOneLine) {
    MessageLabel label;
    client.message = QStringLiteral("Ready.");
    label.SetClientSystem(&client);
    // The message was set before the label got its client, so it is shown without any signal.
    EXPECT_EQ(label.Text(), QStringLiteral("Ready."));
    emit client.MessageChanged(QStringLiteral("Connecting to the event\r\nSecond line"));
    // The CR and LF together become one space, not two, while the tooltip keeps the message with
    // its line break.
    EXPECT_EQ(label.Text(), QStringLiteral("Connecting to the event Second line"));
    EXPECT_EQ(label.toolTip(), QStringLiteral("Connecting to the event\r\nSecond line"));
    client.message = QStringLiteral("The event server did not answer.");
    // MessageChanged is not emitted here, so the label also has to fetch the client's message when
    // a connection fails.
    emit client.ConnectFailed();
    EXPECT_EQ(label.Text(), client.message);
}

TEST_F(StatusControlsTest, OperationViewListsNewestFirstAndFollowsNewLines) {
    OperationView view;
    // These lines are logged before the view has a client, so they test the first read; the third
    // line below tests following the log.
    client.log.Add(0, "A", QStringLiteral("first"));
    client.log.Add(0, "B", QStringLiteral("second"));
    view.SetClientSystem(&client);
    ASSERT_EQ(view.LineCount(), 2);
    // The log appends at its end and the view shows it reversed: with n lines, row i is log line n
    // - 1 - i. Of two lines, row 0 is "second".
    EXPECT_EQ(view.LineText(0), QStringLiteral("second"));
    EXPECT_EQ(view.LineText(1), QStringLiteral("first"));
    EXPECT_EQ(view.TimeText(0), OperationView::FormatTime(client.log.lines.last().time));

    client.log.Add(0, "C", QStringLiteral("third"));
    ASSERT_EQ(view.LineCount(), 3);
    EXPECT_EQ(view.LineText(0), QStringLiteral("third"));
    EXPECT_EQ(view.LineText(2), QStringLiteral("first"));
}

TEST_F(StatusControlsTest, OperationViewReadsAnewWhenTheLogIsNotJustLonger) {
    OperationView view;
    view.SetClientSystem(&client);
    client.log.Add(0, "A", QStringLiteral("old event 1"));
    client.log.Add(0, "A", QStringLiteral("old event 2"));
    ASSERT_EQ(view.LineCount(), 2);
    // Another event: other lines, other sequence numbers.
    client.log.lines.clear();
    kavro::OperationLine line;
    line.sequence = 40;
    line.time = QDateTime(QDate(2024, 5, 12), QTime(10, 11, 12));
    line.text = QStringLiteral("new event");
    // Has to be this workstation's name, as lines of other terminals are not shown.
    line.terminal = QStringLiteral("TEST-PC");
    client.log.lines.append(line);
    // The lines were changed directly, so the signal is emitted by hand, once, and the view sees
    // clearing and adding as a single change.
    emit client.log.LinesChanged();
    ASSERT_EQ(view.LineCount(), 1);
    EXPECT_EQ(view.LineText(0), QStringLiteral("new event"));
    EXPECT_EQ(view.TimeText(0), QStringLiteral("10:11:12"));
}

TEST_F(StatusControlsTest, OperationViewShowsOnlyTheLinesOfThisWorkstation) {
    OperationView view;
    view.SetClientSystem(&client);
    client.log.Add(0, "A", QStringLiteral("mine 1"));
    // Makes the next line another workstation's. Three lines are logged but two are shown, and the
    // rows are counted without the hidden one.
    client.log.terminal = QStringLiteral("OTHER-PC");
    client.log.Add(0, "A", QStringLiteral("theirs"));
    client.log.terminal = QStringLiteral("TEST-PC");
    client.log.Add(0, "A", QStringLiteral("mine 2"));
    ASSERT_EQ(view.LineCount(), 2);
    EXPECT_EQ(view.LineText(0), QStringLiteral("mine 2"));
    EXPECT_EQ(view.LineText(1), QStringLiteral("mine 1"));
}

TEST_F(StatusControlsTest, OperationViewShowsItsEventCode) {
    OperationView view;
    view.SetEventCode(QStringLiteral("EV2024"));
    EXPECT_EQ(view.EventCode(), QStringLiteral("EV2024"));
    // Takes the first QLabel found in the view, so a label placed before the event code would
    // break this test.
    const auto* label = view.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Event: EV2024"));
}

TEST_F(StatusControlsTest, LibraryMakesEveryDeskControlUnderItsContractName) {
    QWidget window;
    ControlLibrary& library = DefaultControlLibrary();
    // The window is the parent of the controls and deletes them. Keep the dialog at index 3, which
    // the visibility check below uses.
    const std::vector<std::pair<QWidget*, const char*>> made = {
        {library.NewNetworkLabel(&window), "kavro::ctlNetworkLabel"},
        {library.NewMessageLabel(&window), "kavro::ctlMessageLabel"},
        {library.NewOperationView(&window), "kavro::ctlOperationView"},
        {library.NewDialog(&window), "kavro::ctlDialog"},
        {library.NewFloatButton(&window), "kavro::ctlFloatButton"},
    };
    for (const auto& [widget, name] : made) {
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_STREQ(widget->metaObject()->className(), name);
        EXPECT_EQ(widget->parentWidget(), &window);
    }
    // Children of a window that is not shown are never visible, so without this the check below
    // would pass for a control that is not hidden.
    window.show();
    EXPECT_FALSE(made.at(3).first->isVisible()); // the dialog launcher stays hidden
}

TEST_F(StatusControlsTest, FontWalkGivesTheFloatButtonBothFonts) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new FloatButton;
    auto* label = new NetworkLabel;
    // Adding to the layout makes the window the parent, which puts both controls in the widget
    // tree for the font walk and hands over their ownership.
    layout->addWidget(button);
    layout->addWidget(label);
    // Both fonts start with a family and sizes other than the expected ones, so a walk that misses
    // either of them is noticed.
    button->SetFont1(QFont(QStringLiteral("Serif"), 30));
    button->SetFontOnMouse1(QFont(QStringLiteral("Serif"), 31));
    // Taken after the layout has set the parent and just before the walk, so that a difference can
    // only come from the walk.
    const QFont plainBefore = button->font();

    ApplyFontToControls(&window);

    EXPECT_EQ(button->Font1().family(), QStringLiteral("IPAGothic"));
    EXPECT_EQ(button->Font1().pointSize(), 11);
    EXPECT_EQ(button->FontOnMouse1().family(), QStringLiteral("IPAGothic"));
    EXPECT_EQ(button->FontOnMouse1().pointSize(), 11);
    EXPECT_EQ(button->font(), plainBefore); // never the plain font
    EXPECT_EQ(label->font().family(), QStringLiteral("IPAGothic"));
    EXPECT_EQ(label->font().pointSize(), 11);
}

} // namespace
} // namespace kavro::controls
