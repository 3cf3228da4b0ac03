// Start-up, connection states, menus and closing of the relay order window,
// and the command-line mode of the start-up module.

#include "DeskWindowSupport.h"
#include "basTeamorder.h"
#include "clsEntryData.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::test;

namespace {

// The word must start with a slash or a hyphen followed by "pgmd:" in small letters, and must
// stand at the start of a word: "/PGMD:x" and "x/pgmd:a" give no mode. The value ends at the next
// space, and the last such word wins, so "/pgmd:a -pgmd:b" gives "B". Only the letters a to z are
// raised, which is why "äb" becomes "äB" and not "ÄB".
TEST(ProgramMode, IsReadFromTheLastPgmdWord) {
    struct Case {
        const char* commandLine;
        const char* mode;
    };
    const Case cases[] = {
        {"", ""},
        {"/pgmd:relayorder", "RELAYORDER"},
        {"-pgmd:Relay", "RELAY"},
        {"/PGMD:x", ""},
        {"-Pgmd:x", ""},
        {"/pgmd:a -pgmd:b", "B"},
        {"/pgmd:a  /other", "A"},
        {"/server:x.kavro  /pgmd:", ""},
        {"/pgmd:äb", "äB"},
        {"x/pgmd:a", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(basTeamorder::ReadProgramMode(QString::fromUtf8(c.commandLine)).toStdString(),
                  c.mode)
            << c.commandLine;
}

class WindowState : public RelayOrderWindowFixture {
protected:
    // The expected states are written as five bare values, so the order of these fields is part of
    // every table below: connect, disconnect, file, edit, input.
    struct Menus {
        bool connect, disconnect, file, edit, input;
    };
    // File and Edit are whole menus and are switched through their menu action. The input area is
    // asked with isHidden(), which tells whether it was itself hidden and does not depend on the
    // window around it being shown.
    Menus State() {
        return {Window().mnuNetworkConnect->isEnabled(), Window().mnuNetworkDisconnect->isEnabled(),
                Window().mnuFile->menuAction()->isEnabled(),
                Window().mnuEdit->menuAction()->isEnabled(), !Window().picMain->isHidden()};
    }
    // Each part is compared separately with its name, so one failure still shows the state of the
    // other four.
    void ExpectState(const Menus& expected) {
        const Menus state = State();
        EXPECT_EQ(state.connect, expected.connect) << "Connect";
        EXPECT_EQ(state.disconnect, expected.disconnect) << "Disconnect";
        EXPECT_EQ(state.file, expected.file) << "File";
        EXPECT_EQ(state.edit, expected.edit) << "Edit";
        EXPECT_EQ(state.input, expected.input) << "input area";
    }
};

// The fixture has already called Init(); the test reads what that left behind. Client, store and
// dialog launcher must all refer to the same client object, and only Connect is open to the user
// before the first connection event.
TEST_F(WindowState, InitBindsTheClientAndStartsDisconnected) {
    EXPECT_EQ(Client().identity, "RelayEntry");
    EXPECT_EQ(Client().ownerForm, &Window());
    EXPECT_EQ(Client().initCalls, 1);
    EXPECT_EQ(Store().ClientSystemObject(), &Client());
    ASSERT_NE(controls_->lastDialog, nullptr);
    EXPECT_EQ(controls_->lastDialog->client, &Client());
    EXPECT_EQ(Window().windowTitle(), "Kavro 2 - Relay Order Entry");
    ExpectState({true, false, false, false, false});
    // Not connected: the message line says how, by the menu's words and keys.
    EXPECT_EQ(Window().DeskMessage(), "to connect: Network > Connect (Alt+N, C)");
}

// The steps run on one window, and each starts from the state the previous one left. That matters
// for Connected, which does not touch the Connect item: it is off there only because Connecting
// came first. The second round shows that a lost connection can be made again.
TEST_F(WindowState, ConnectionEventsSetTheMenusAndTheInputArea) {
    struct Step {
        const char* event;
        Menus expected;
        bool connectHint; // the message line says how to connect
    };
    const Step steps[] = {
        {"Connecting", {false, false, false, false, false}, false},
        {"ConnectFailed", {true, false, false, false, false}, true},
        {"Connecting", {false, false, false, false, false}, false},
        {"Connected", {false, true, true, true, true}, false},
        {"Disconnected", {true, false, false, false, false}, true},
        {"Connecting", {false, false, false, false, false}, false},
        {"Connected", {false, true, true, true, true}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.event);
        // The signal is emitted by its name, which lets the table hold it as text. Window and
        // client live in the same thread, so the connected code has run before the state is
        // checked.
        QMetaObject::invokeMethod(&Client(), step.event);
        ExpectState(step.expected);
        EXPECT_EQ(Window().DeskMessage().startsWith("to connect: "), step.connectHint);
    }
}

TEST_F(WindowState, ConnectingPutsTheFocusInTheTeamCodeBox) {
    Connect();
    EXPECT_EQ(Focus(), Window().txtData[0]);
}

// Losing the connection hides the input area but must not empty it: the official goes on with the
// half-entered order. The four legs of team code 1234 are visible again without a new scan.
TEST_F(WindowState, TheInputIsKeptAcrossADisconnection) {
    Connect();
    Scan("1234");
    Scan("0001");
    emit Client().Disconnected();
    emit Client().Connected();
    EXPECT_EQ(Window().txtData[0]->text(), "1234");
    EXPECT_EQ(Window().txtData[1]->text(), "0001");
    EXPECT_EQ(VisibleLegs(), (QList<int>{1, 2, 3, 4}));
}

// The expected list holds one empty text, meaning one connection without a server name. An empty
// list would mean that no connection was tried.
TEST_F(WindowState, InitializedConnectsAsTheCommandLineSays) {
    emit Client().Initialized();
    EXPECT_EQ(Client().connectCalls, QStringList{""});
}

// The client library of these tests answers the command line with the
// options it was given.
class OptionsLibrary : public FakeClientLibrary {
public:
    // Each call builds a new object from the two members as they are at that moment and hands it
    // to the caller. The members must therefore be set before the window asks for the options.
    std::unique_ptr<CommandLineOptions> NewCommandLineOptions() override {
        auto options = std::make_unique<FakeCommandLineOptions>();
        options->serverName = serverName;
        options->noAutoConnect = noAutoConnect;
        return options;
    }
    QString serverName;
    bool noAutoConnect = false;
};

// A server name decides first: with one given, the window connects to it even when automatic
// connection is turned off. Without a name it connects with an empty name, and only the last case,
// no name and automatic connection off, makes no call at all.
TEST(WindowStartUp, CommandLineOptionsChooseTheConnection) {
    struct Case {
        QString serverName;
        bool noAutoConnect;
        QStringList connects;
    };
    const Case cases[] = {
        {"", false, {""}},
        {"/srv/relay.kavro", false, {"/srv/relay.kavro"}},
        {"/srv/relay.kavro", true, {"/srv/relay.kavro"}},
        {"", true, {}},
    };
    for (const Case& c : cases) {
        // Texts and libraries are declared before the window and so outlive it, since locals are
        // destroyed in reverse order. Each case gets its own set, so no call is carried over from
        // the case before.
        ScopedTestTexts texts(WindowTexts());
        OptionsLibrary library;
        library.serverName = c.serverName;
        library.noAutoConnect = c.noAutoConnect;
        RecordingControlLibrary controls;
        frmICRelayOrder window;
        window.Init();
        auto& client = static_cast<FakeClientSystem&>(*window.mClientSystem);
        emit client.Initialized();
        EXPECT_EQ(client.connectCalls, c.connects) << c.serverName.toStdString();
        // Started with /noauto: the message line says how to connect.
        if (c.connects.isEmpty()) {
            EXPECT_EQ(window.DeskMessage(), "to connect: Network > Connect (Alt+N, C)");
        }
    }
}

TEST_F(WindowState, TheNetworkMenuConnectsAndDisconnects) {
    Window().mnuNetworkConnect->trigger();
    EXPECT_EQ(Client().connectCalls, QStringList{""});
    // The Disconnect item is disabled until the connection stands, and Qt ignores trigger() on a
    // disabled action.
    Connect();
    Window().mnuNetworkDisconnect->trigger();
    EXPECT_EQ(Client().disconnectCalls, 1);
    // The events change the window, not the menu command (Connected leaves
    // the Connect item as it was).
    ExpectState({true, true, true, true, true});
}

// Of the 40 unused entries, entry 1 is given to two runners and so counts as used more than once.
// Entry 2 is cancelled without ever being used, and a cancellation counts as one use. That leaves
// 38 unused.
TEST_F(WindowState, RefreshedUpdatesTheThreeCounts) {
    EXPECT_EQ(Window().lblNoUseCount->text(), "40");
    Record("ENTRY_INDIVIDUAL", {"RUNNER_1001", "ENTRY_1"});
    Record("ENTRY_INDIVIDUAL", {"RUNNER_1002", "ENTRY_1"});
    Record("ENTRY_CANCEL", {"ENTRY_2"});
    EXPECT_EQ(Window().lblNoUseCount->text(), "38");
    EXPECT_EQ(Window().lblOneUseCount->text(), "1");
    EXPECT_EQ(Window().lblOverUseCount->text(), "1");
}

// The window asks the client first. A refusal must leave everything in place, with client and
// store still held and PrepareTerminate not called, so that work can go on. When the client
// agrees, PrepareTerminate is called once and the window lets go of both.
TEST_F(WindowState, ClosingIsRefusedWhileTheClientCannotTerminate) {
    Client().canTerminate = false;
    EXPECT_FALSE(Window().close());
    EXPECT_TRUE(Window().isVisible());
    EXPECT_EQ(Client().prepareTerminateCalls, 0);
    ASSERT_NE(Window().mClientSystem, nullptr);
    EXPECT_NE(Window().mEntryData, nullptr);

    Client().canTerminate = true;
    FakeClientSystem* client = &Client();
    EXPECT_TRUE(Window().close());
    EXPECT_EQ(client->prepareTerminateCalls, 1) << "released only after PrepareTerminate";
    EXPECT_EQ(Window().mClientSystem, nullptr);
    EXPECT_EQ(Window().mEntryData, nullptr);
}

// Print leaves two traces: the request for the output list at the client, and the dialog call,
// which carries the same "start-list". The other two commands go straight to the dialog launcher.
TEST_F(WindowState, PrintExportAndTeamNamesGoToTheDialogLauncher) {
    Connect();
    Window().mnuFilePrint->trigger();
    Window().mnuFileExport->trigger();
    Window().mnuEditTeam->trigger();
    EXPECT_EQ(Client().outputListCalls, QStringList{"print|all|start-list||Standard"});
    EXPECT_EQ(controls_->lastDialog->calls,
              (QStringList{"ShowPrint||start-list", "ShowExport", "EditTeamNames"}));
}

// One caption of each kind is sampled, and mostly not the first of its group, so a text put on the
// wrong index shows up.
TEST_F(WindowState, CaptionsComeFromTheTexts) {
    // The ampersand marks the access key. The connection hint names the same key, Alt+N, so the
    // two have to agree.
    EXPECT_EQ(Window().mnuNetwork->title(), "&Network");
    EXPECT_EQ(Window().mnuEditCancelSprint->text(), "Cancel &Sprint Input");
    EXPECT_EQ(Window().cmdRegister[2]->text(), "Register");
    EXPECT_EQ(Window().cmdShow[1]->text(), "Show");
    EXPECT_EQ(Window().lblEntryList[2]->text(), "2+ uses");
    EXPECT_EQ(Window().chkOverAge->text(), "Over-age");
    EXPECT_EQ(Window().lblRelayHelp->text(), "Team code first, then each leg");
}

TEST_F(WindowState, TabMovesThroughTheControlsInTheirOrder) {
    Connect();
    // Every control of the tab order visible and enabled.
    for (QWidget* widget : Window().picMain->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPushButton*>(widget) ||
            qobject_cast<QCheckBox*>(widget))
            widget->show();
    // The input flow, then the show buttons under the operation list.
    const QList<QWidget*> expected = {
        Window().txtData[0],     Window().txtData[1],     Window().txtData[2],
        Window().txtData[3],     Window().txtData[4],     Window().cmdRegister[0],
        Window().chkFreshmen,    Window().chkOverAge,     Window().txtData[5],
        Window().txtData[6],     Window().cmdRegister[1], Window().txtData[7],
        Window().cmdRegister[2], Window().cmdShow[0],     Window().cmdShow[1],
        Window().cmdShow[2]};
    // The focus chain also holds widgets that are no part of the tab order, so the walk collects
    // only the expected ones, in the order it meets them.
    QList<QWidget*> order;
    QWidget* widget = Window().txtData[0];
    // The chain is a ring and would never end by itself. The limit of 200 steps stops the walk
    // when an expected control is not in it; the comparison then fails with a shorter list.
    for (int step = 0; step < 200 && order.size() < expected.size(); ++step) {
        // A second meeting with the same control is ignored, so going round the ring more than
        // once can't disturb the order found the first time.
        if (expected.contains(widget) && !order.contains(widget))
            order.append(widget);
        widget = widget->nextInFocusChain();
    }
    EXPECT_EQ(order, expected);
}

} // namespace
