// The controls on a real client system connected to a temporary demo event
// made by the event tool.

#include "ControlsTestSupport.h"
#include "DialogLauncher.h"
#include "EventChooserDialog.h"
#include "EventInfo.h"
#include "EventSystem.h"
#include "ExtraDataSystem.h"
#include "MessageLabel.h"
#include "ModalSeam.h"
#include "NetworkLabel.h"
#include "OperationView.h"
#include "QtPrinters.h"
#include "RelayTeam.h"
#include "RelayTeams.h"
#include "StartListPreview.h"
#include "TeamNameDialog.h"
#include "impl/ClientSystemImpl.h"
#include "settings/ClientSettings.h"

#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace kavro::controls {
namespace {

using kavro::client::ClientSystemImpl;

// Upper limit in milliseconds for the waits that poll a condition. qWaitFor returns as soon as its
// condition holds, so a larger value costs time just in failing runs.
constexpr int kWaitMs = 5000;

// Gives a test its own event file, a real client and four controls attached to that client. Tests
// that need a second program on the same event create another ClientSystemImpl themselves and pass
// it to ConnectTo.
class DemoEventTest : public kavro::testing::ControlsFixture {
protected:
    // Lets the event tool build the event file in a process of its own, attaches the controls,
    // then initialises the client. A fatal failure here skips the test body, but TearDown still
    // runs, so Disconnect is then reached on a client whose Init was not called.
    void SetUp() override {
        ControlsFixture::SetUp();
        eventPath = Root() + "/relay.kavro";
        QProcess tool;
        tool.start(QStringLiteral(KAVRO_EVENT_TOOL), {QStringLiteral("demo"), eventPath});
        // False if the tool could not be started or ran longer than 30 seconds. The exit code
        // below has a meaning only once the process has finished.
        ASSERT_TRUE(tool.waitForFinished(30000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        // The controls get the client before Init and before a connection starts, so they are in
        // place for its first state change.
        label.SetClientSystem(&client);
        message.SetClientSystem(&client);
        view.SetClientSystem(&client);
        launcher.SetClientSystem(&client);
        // The name given here is also the key under which
        // ChoosingAnEventConnectsAndMakesItTheDefault reads the default event back from
        // ClientSettings.
        client.Init(nullptr, QStringLiteral("RelayEntry"), true);
    }
    // Disconnects first, while the controls still exist; they are members and live until the
    // fixture object is destroyed after this method.
    void TearDown() override {
        client.Disconnect();
        ControlsFixture::TearDown();
    }
    // Starts a connection and runs the event loop until the state is no longer connecting. A
    // failed connection ends the wait as well, so a return does not mean connected; a test that
    // depends on that checks the state itself. The ASSERT leaves just this helper, and the calling
    // test goes on.
    void ConnectTo(ClientSystemImpl& system, const QString& path) {
        system.Connect(path);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return system.State() != ClientSystem::kStateConnecting; }, kWaitMs));
    }
    // Reads the name from the client's own event data, not from a dialog, so it shows what the
    // client really holds. Number 1 looks up RELAY_TEAM_1. The calls are chained without null
    // checks, so the client must be connected and the team must exist.
    QString TeamName(int number) {
        return client.EventSystem()
            ->RelayTeams()
            ->RelayTeam(QStringLiteral("RELAY_TEAM_%1").arg(number))
            ->TeamName();
    }

    QString eventPath;
    // Declared before the controls, so it is destroyed after them; they were given its address in
    // SetUp.
    ClientSystemImpl client;
    NetworkLabel label;
    MessageLabel message;
    OperationView view;
    DialogLauncher launcher;
};

TEST_F(DemoEventTest, NetworkLabelShowsConnectingConnectedAndDisconnected) {
    // Collects the label's state at the moment of each signal. The label got the client in SetUp,
    // before these lambdas are connected, and Qt calls slots in the order of connection, so a slot
    // of the label has already run when State() is read.
    QList<NetworkState> seen;
    QObject::connect(&client, &ClientSystem::Connecting, &label,
                     [&] { seen.append(label.State()); });
    QObject::connect(&client, &ClientSystem::Connected, &label,
                     [&] { seen.append(label.State()); });
    ConnectTo(client, eventPath);
    // The whole list is compared, so a repeated or additional signal fails the test too.
    EXPECT_EQ(seen, (QList<NetworkState>{NetworkState::Connecting, NetworkState::Connected}));
    EXPECT_EQ(label.Text(), QStringLiteral("Online"));

    client.Disconnect();
    // Polled instead of checked directly, so the test holds whether the label changes at once or
    // through the event loop.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return label.State() == NetworkState::Disconnected; }, kWaitMs));
    EXPECT_EQ(label.Text(), QStringLiteral("Offline"));
}

TEST_F(DemoEventTest, FailedConnectionShowsFailedAndTheReason) {
    // No file of this name is created. ConnectTo still succeeds, because failing also ends the
    // connecting state.
    ConnectTo(client, Root() + "/no-such-event.kavro");
    ASSERT_TRUE(QTest::qWaitFor([&] { return label.State() == NetworkState::Failed; }, kWaitMs));
    EXPECT_EQ(label.Text(), QStringLiteral("Failed"));
    // Without this check the two comparisons below would also hold if all three texts were empty.
    EXPECT_FALSE(client.LastMessage().isEmpty());
    EXPECT_EQ(message.Text(), client.LastMessage());
    EXPECT_EQ(label.toolTip(), client.LastMessage());
}

TEST_F(DemoEventTest, OperationViewWithoutACodeOfItsOwnNamesTheConnectedEvent) {
    // Hides the fixture's NetworkLabel of the same name. The search gives no object name, so a
    // further QLabel in the view could become the one found.
    const auto* label = view.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Event:"));
    ConnectTo(client, eventPath);
    const QString code = client.ExtraDataSystem()->EventDefinition()->EventCode();
    // With an empty code the next check could not tell a shown code from a missing one.
    ASSERT_FALSE(code.isEmpty());
    EXPECT_EQ(label->text(), QStringLiteral("Event: ") + code);
    // A code set on the view takes precedence over that of the connected event, even while the
    // connection stays up.
    view.SetEventCode(QStringLiteral("OWN"));
    EXPECT_EQ(label->text(), QStringLiteral("Event: OWN"));
}

TEST_F(DemoEventTest, OperationViewShowsNewLinesOfThisAndAnotherClientNewestFirst) {
    ConnectTo(client, eventPath);
    // Needed because ConnectTo also returns after a failed connection.
    ASSERT_EQ(client.State(), ClientSystem::kStateConnected);
    // The event may already hold lines, so the counts below are relative to this one.
    const int before = view.LineCount();

    client.OperationLog()->Add(1, QStringLiteral("X"), QStringLiteral("registered team 5"));
    EXPECT_EQ(view.LineCount(), before); // listed once the event holds it
    client.OperationLog()->Flush();
    ASSERT_EQ(view.LineCount(), before + 1); // stored lines show at once
    EXPECT_EQ(view.LineText(0), QStringLiteral("registered team 5"));
    // There is no condition to poll for when something must not happen; the fixed wait gives a
    // second copy of the line time to arrive.
    QTest::qWait(500); // the copy read back from the event is not listed again
    EXPECT_EQ(view.LineCount(), before + 1);

    // A second program on this workstation writes to the same event.
    ClientSystemImpl other;
    // The view was given the fixture's client and not this one, so a line added here has to reach
    // it through the shared event.
    other.Init(nullptr, QStringLiteral("RelayEntry"), true);
    ConnectTo(other, eventPath);
    other.OperationLog()->Add(1, QStringLiteral("Y"), QStringLiteral("registered team 6"));
    other.OperationLog()->Flush();
    // Here a wait is needed, unlike after the client's own Flush, because the line first has to be
    // read from the event. Newest first then puts team 6 at index 0 and moves team 5 to index 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.LineCount() == before + 2; }, kWaitMs));
    EXPECT_EQ(view.LineText(0), QStringLiteral("registered team 6"));
    EXPECT_EQ(view.LineText(1), QStringLiteral("registered team 5"));
    EXPECT_FALSE(view.TimeText(0).isEmpty());
    other.Disconnect();
}

TEST_F(DemoEventTest, TeamNameDialogCommitsTheChangedNameToTheEvent) {
    ConnectTo(client, eventPath);
    // Taken before the edit, to show later that renaming team 1 left team 2 alone.
    const QString unchanged = TeamName(2);
    // Registered before EditTeamNames, since that call opens the dialog; the lambda then plays the
    // user.
    kavro::testing::WhenModalOpens([&](QWidget* modal) {
        auto* dialog = dynamic_cast<TeamNameDialog*>(modal);
        // Another modal, such as a message, is closed so that the test does not hang in it. No
        // name is changed then, and the wait for the new name fails.
        if (!dialog) {
            modal->close();
            return;
        }
        // The row is looked up by team number, so the test does not depend on the order of the
        // table.
        const int row = dialog->Edits().IndexOfTeam(1);
        dialog->Table()
            ->item(row, TeamNameDialog::kNameColumn)
            ->setText(QStringLiteral("新しい名前"));
        dialog->Save();
    });
    launcher.EditTeamNames();
    // Checked straight after the launcher returns: the change must have left the pending list by
    // then. The new name in the client's data may follow later, hence the wait below.
    EXPECT_EQ(client.EventSystem()->ChangesData()->PendingCount(), 0);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return TeamName(1) == QStringLiteral("新しい名前"); }, kWaitMs));
    EXPECT_EQ(TeamName(2), unchanged);

    // Another client of the event sees the new name.
    ClientSystemImpl other;
    other.Init(nullptr, QStringLiteral("RelayEntry"), true);
    ConnectTo(other, eventPath);
    // This client connected after the change and took no part in it, so it can know the name only
    // from the event. That shows the name was stored and not just kept in the first client's
    // memory.
    EXPECT_EQ(other.EventSystem()->RelayTeams()->RelayTeam("RELAY_TEAM_1")->TeamName(),
              QStringLiteral("新しい名前"));
    other.Disconnect();
}

TEST_F(DemoEventTest, PrintShowsTheListPreparedByOutputList) {
    ConnectTo(client, eventPath);
    {
        // Lives in a block of its own so that the scripted answers are gone before the preview
        // further down opens as a real dialog. The one recorded question shows that ShowPrint
        // spoke up about the missing list.
        kavro::ScopedModalAnswers answers; // nothing prepared yet
        launcher.ShowPrint(QString(), QStringLiteral("start-list"));
        EXPECT_EQ(answers.Questions().size(), 1u);
    }
    client.OutputList(QStringLiteral("print"), QStringLiteral("all"), QStringLiteral("start-list"),
                      QString(), QStringLiteral("Standard"));
    // Has to follow OutputList, which prepares the list; the pointer is dereferenced without a
    // check.
    const kavro::StartList& prepared = *client.PreparedList();
    ASSERT_FALSE(prepared.teams.isEmpty());
    ASSERT_FALSE(prepared.sprintRunners.isEmpty());
    QString shown;
    // The text is copied while the preview is open, and closing it lets ShowPrint return. If
    // another modal opens, shown stays empty and the checks below fail.
    kavro::testing::WhenModalOpens([&](QWidget* modal) {
        if (auto* preview = dynamic_cast<StartListPreview*>(modal))
            shown = preview->Document().toPlainText();
        modal->close();
    });
    launcher.ShowPrint(QString(), QStringLiteral("start-list"));
    EXPECT_TRUE(shown.contains(prepared.eventName));
    // The first team and the last sprint runner mark both ends of the list, so a print that stops
    // early is noticed.
    EXPECT_TRUE(shown.contains(prepared.teams.first().name));
    EXPECT_TRUE(shown.contains(prepared.sprintRunners.last().name1));
}

TEST_F(DemoEventTest, ExportWritesTheWholeEventAsIofXml) {
    ConnectTo(client, eventPath);
    const QString path = Root() + "/start.xml";
    kavro::ScopedModalAnswers answers;
    // Must be queued before ShowExport, which takes it as the answer to its file question. The
    // .xml ending selects the format.
    answers.QueueFileName(path);
    launcher.ShowExport();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    // The second argument turns on namespace processing; without it namespaceURI() would be empty.
    ASSERT_TRUE(document.setContent(&file, true));
    const QDomElement root = document.documentElement();
    EXPECT_EQ(root.namespaceURI(), QStringLiteral("http://www.orienteering.org/datastandard/3.0"));
    const QList<RelayTeamPtr> teams = client.EventSystem()->RelayTeams()->AllTeams();
    // Counts the places of the teams from the event itself. Teams with 4, 4 and 6 members, for
    // example, would need 3 TeamStart and 14 TeamMemberStart elements.
    int places = 0;
    for (const RelayTeamPtr& team : teams)
        places += team->MemberCount();
    EXPECT_EQ(root.elementsByTagName(QStringLiteral("TeamStart")).size(), teams.size());
    EXPECT_EQ(root.elementsByTagName(QStringLiteral("TeamMemberStart")).size(), places);
    // A fixed count, unlike the two above, so it has to change together with the demo event the
    // tool builds.
    EXPECT_EQ(root.elementsByTagName(QStringLiteral("PersonStart")).size(), 200);
}

// Choosing another event connects the client to it and makes it the
// identity's default event and the first of its recent events.
TEST_F(DemoEventTest, ChoosingAnEventConnectsAndMakesItTheDefault) {
    const QString other = Root() + "/other.kavro";
    QProcess tool;
    tool.start(
        QStringLiteral(KAVRO_EVENT_TOOL),
        {QStringLiteral("create"), other, QStringLiteral("--name"), QStringLiteral("Other")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    // The client is connected to the first event before the choice, so the test covers a switch
    // between events, and eventPath is among the recent ones later.
    ConnectTo(client, eventPath);

    kavro::testing::WhenModalOpens([&](QWidget* modal) {
        auto* dialog = dynamic_cast<EventChooserDialog*>(modal);
        ASSERT_TRUE(dialog);
        dialog->EventBox()->setText(other);
        // click() does nothing on a disabled button, so the box must be filled first to enable it.
        dialog->ConnectButton()->click();
    });
    launcher.ChooseEvent();
    // Both parts are needed: the state alone could still be that of the first event. The state is
    // tested first, so the event data is read only while connected.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return client.State() == ClientSystem::kStateConnected &&
                   client.EventSystem()->EventInfo()->EventName() == QStringLiteral("Other");
        },
        kWaitMs))
        << client.LastMessage().toStdString();
    EXPECT_EQ(client::ClientSettings::Value(QStringLiteral("RelayEntry"), QStringLiteral("Event")),
              other);
    EXPECT_EQ(client.RecentEvents().value(0), other);

    // The dialog offers the recent events; a recent one picked fills the box.
    QStringList offered;
    kavro::testing::WhenModalOpens([&](QWidget* modal) {
        auto* dialog = dynamic_cast<EventChooserDialog*>(modal);
        ASSERT_TRUE(dialog);
        for (int row = 0; row < dialog->RecentList()->count(); ++row)
            offered.append(dialog->RecentList()->item(row)->text());
        // indexOf gives -1 if the path is not offered, which leaves no row selected; the contains
        // check after the dialog then shows the cause.
        dialog->RecentList()->setCurrentRow(offered.indexOf(eventPath));
        EXPECT_EQ(dialog->ChosenEvent(), eventPath);
        dialog->reject();
    });
    launcher.ChooseEvent();
    EXPECT_EQ(offered.value(0), other);
    EXPECT_TRUE(offered.contains(eventPath));
    // Gives an unwanted reconnection time to show itself: picking a recent event and then
    // rejecting the dialog must leave the client where it was.
    QTest::qWait(100);
    EXPECT_EQ(client.EventSystem()->EventInfo()->EventName(), QStringLiteral("Other"));
}

TEST_F(DemoEventTest, TheEventChooserNeedsAnEventAndBrowsesForFiles) {
    EventChooserDialog dialog({});
    EXPECT_EQ(dialog.RecentList()->count(), 0);
    EXPECT_FALSE(dialog.ConnectButton()->isEnabled());
    // Blanks alone count as no event, so the button stays disabled.
    dialog.EventBox()->setText(QStringLiteral("   "));
    EXPECT_FALSE(dialog.ConnectButton()->isEnabled());
    kavro::ScopedModalAnswers answers;
    answers.QueueFileName(eventPath);
    dialog.Browse();
    EXPECT_EQ(dialog.ChosenEvent(), eventPath);
    EXPECT_TRUE(dialog.ConnectButton()->isEnabled());
    // The event need not be a file path. ChosenEvent drops the blanks around the text, as the next
    // check shows.
    dialog.EventBox()->setText(QStringLiteral(" postgresql://desk@server/relay "));
    EXPECT_EQ(dialog.ChosenEvent(), QStringLiteral("postgresql://desk@server/relay"));
}

} // namespace
} // namespace kavro::controls
