/*
 * Checks the editing of relay team names at three levels: the list of edits, the dialog over it
 * and the launcher that opens the dialog. The tests share a fake client holding a small event with
 * two teams, and they judge the outcome by what reaches its fake changes data. Names are first
 * queued and then committed as one batch, so the tests look at the batches, the number of commits
 * and whether the queue is empty afterwards. Fakes can be told to refuse the commit, which covers
 * the failure path.
 */
#include "ControlsTestSupport.h"
#include "DialogLauncher.h"
#include "FakeEvent.h"
#include "ModalSeam.h"
#include "TeamNameDialog.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace kavro::controls {
namespace {

using kavro::testing::FakeChangesData;
using kavro::testing::FakeClientSystem;
using NameChange = FakeChangesData::NameChange;

class TeamNameTest : public kavro::testing::ControlsFixture {
protected:
    // The event is filled after the base set-up and before any test loads its teams: number 1 is
    // "Forest Foxes", number 2 has quotes and a comma in its name.
    void SetUp() override {
        ControlsFixture::SetUp();
        kavro::testing::FillSmallEvent(client.events);
    }
    FakeChangesData& Changes() { return client.events.changes; }

    FakeClientSystem client;
};

// IndexOfTeam takes a team number and gives a row, so team 2 is at row 1; a number not in the list
// gives -1.
TEST_F(TeamNameTest, EditsListTeamsByNumberWithTheirNames) {
    TeamNameEdits edits;
    edits.Load(client.events.relayTeams);
    ASSERT_EQ(edits.Count(), 2);
    EXPECT_EQ(edits.Row(0).number, 1);
    EXPECT_EQ(edits.Row(0).teamId, QStringLiteral("RELAY_TEAM_1"));
    EXPECT_EQ(edits.Row(0).name, QStringLiteral("Forest Foxes"));
    EXPECT_EQ(edits.IndexOfTeam(2), 1);
    EXPECT_EQ(edits.IndexOfTeam(3), -1);
}

// Save compares each final name with the loaded one. In the case with both teams, team 1 goes to
// "x" and then "Foxes", so only "Foxes" is sent, and the batch follows row order rather than the
// order of the edits. An empty name counts as a change, and so does a difference in letter case.
// With nothing to send, Save succeeds without committing.
TEST_F(TeamNameTest, SaveQueuesExactlyTheChangedNamesAndCommitsOnce) {
    struct Case {
        const char* what;
        QList<QPair<int, QString>> edits; // team number, new name
        QList<NameChange> expected;
        int commits;
    };
    const QList<Case> cases = {
        {"nothing changed", {}, {}, 0},
        {"set back to the same name", {{1, QStringLiteral("Forest Foxes")}}, {}, 0},
        {"one of two", {{2, QStringLiteral("Hill B")}}, {{"RELAY_TEAM_2", "Hill B"}}, 1},
        {"both, one changed twice",
         {{1, QStringLiteral("x")}, {2, QStringLiteral("")}, {1, QStringLiteral("Foxes")}},
         {{"RELAY_TEAM_1", "Foxes"}, {"RELAY_TEAM_2", ""}},
         1},
        {"letter case counts",
         {{1, QStringLiteral("forest foxes")}},
         {{"RELAY_TEAM_1", "forest foxes"}},
         1},
    };
    for (const Case& c : cases) {
        // Every case gets its own changes data and edits, so the counts start from zero and each
        // comparison is with the loaded names.
        FakeChangesData changes;
        TeamNameEdits edits;
        edits.Load(client.events.relayTeams);
        for (const auto& [number, name] : c.edits)
            edits.SetName(edits.IndexOfTeam(number), name);
        EXPECT_TRUE(edits.Save(changes)) << c.what;
        EXPECT_EQ(changes.commitCalls, c.commits) << c.what;
        // No batch exists when nothing was committed, and first() must not be called on an empty
        // list.
        const QList<NameChange> sent =
            changes.committed.isEmpty() ? QList<NameChange>() : changes.committed.first();
        EXPECT_EQ(sent, c.expected) << c.what;
        EXPECT_TRUE(changes.queue.isEmpty()) << c.what;
        EXPECT_EQ(changes.otherCalls, 0) << c.what;
    }
}

// The refused names are discarded from the queue, since they would otherwise go out with the next
// commit.
TEST_F(TeamNameTest, FailedCommitDropsTheQueuedNamesAndSaysSo) {
    TeamNameEdits edits;
    edits.Load(client.events.relayTeams);
    edits.SetName(0, QStringLiteral("New"));
    Changes().failCommit = true;
    EXPECT_FALSE(edits.Save(Changes()));
    EXPECT_EQ(Changes().commitCalls, 1);
    EXPECT_EQ(Changes().discardCalls, 1);
    EXPECT_TRUE(Changes().queue.isEmpty());
}

TEST_F(TeamNameTest, DialogShowsTheTeamsWithOnlyTheNameEditable) {
    TeamNameDialog dialog(client);
    QTableWidget* table = dialog.Table();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, TeamNameDialog::kNumberColumn)->text(), QStringLiteral("1"));
    EXPECT_EQ(table->item(1, TeamNameDialog::kNameColumn)->text(),
              QStringLiteral("Hill \"Runners\", B"));
    EXPECT_FALSE(table->item(0, TeamNameDialog::kNumberColumn)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(table->item(0, TeamNameDialog::kNameColumn)->flags() & Qt::ItemIsEditable);
}

// Only row 1 was edited, so the batch holds team 2 alone even though the table shows both teams.
TEST_F(TeamNameTest, DialogSaveButtonSendsTheEditedCellsInOneCommitAndCloses) {
    TeamNameDialog dialog(client);
    dialog.Table()->item(1, TeamNameDialog::kNameColumn)->setText(QStringLiteral("Hill B"));
    dialog.SaveButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Changes().commitCalls, 1);
    ASSERT_EQ(Changes().committed.size(), 1);
    EXPECT_EQ(Changes().committed.first(), (QList<NameChange>{{"RELAY_TEAM_2", "Hill B"}}));
}

// The cell editor is still open when Save runs, and Enter is never pressed. Save must therefore
// take over the editor's text itself, or the typed name would be lost.
TEST_F(TeamNameTest, DialogTakesANameStillBeingTyped) {
    TeamNameDialog dialog(client);
    dialog.show();
    // The editor gets the keyboard focus only in an active window, and the test finds it through
    // that focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTableWidget* table = dialog.Table();
    table->setCurrentCell(0, TeamNameDialog::kNameColumn);
    table->editItem(table->item(0, TeamNameDialog::kNameColumn));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    // If the table itself has the focus, no editor was opened and the keys would go to the wrong
    // widget.
    ASSERT_NE(editor, table);
    // Selecting the whole text first makes the typing replace "Forest Foxes" instead of adding to
    // it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("Typed"));
    dialog.Save();
    EXPECT_EQ(Changes().committed.value(0), (QList<NameChange>{{"RELAY_TEAM_1", "Typed"}}));
}

TEST_F(TeamNameTest, DialogCancelSendsNothing) {
    TeamNameDialog dialog(client);
    dialog.Table()->item(0, TeamNameDialog::kNameColumn)->setText(QStringLiteral("Changed"));
    dialog.CancelButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(Changes().commitCalls, 0);
    EXPECT_TRUE(Changes().queue.isEmpty());
}

// The failed save empties the queue but leaves the edits in the dialog, so a second click can
// queue and commit the same name again.
TEST_F(TeamNameTest, DialogStaysOpenWithTheReasonWhenTheCommitFails) {
    // This object answers the failure message in place of a user and records its text; it must
    // exist before the button is clicked.
    kavro::ScopedModalAnswers answers;
    client.message = QStringLiteral("The event server is not reachable.");
    Changes().failCommit = true;
    TeamNameDialog dialog(client);
    dialog.show();
    dialog.Table()->item(0, TeamNameDialog::kNameColumn)->setText(QStringLiteral("Changed"));
    dialog.SaveButton()->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(answers.Questions().size(), 1u);
    EXPECT_TRUE(answers.Questions().front().text.contains(QStringLiteral("Not saved.")));
    EXPECT_TRUE(answers.Questions().front().text.contains(client.message));
    EXPECT_TRUE(Changes().queue.isEmpty());

    Changes().failCommit = false; // the second try goes through with the same edits
    dialog.SaveButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Changes().committed.value(0), (QList<NameChange>{{"RELAY_TEAM_1", "Changed"}}));
}

TEST_F(TeamNameTest, LauncherOpensTheDialogModallyAndSavesOnce) {
    DialogLauncher launcher;
    launcher.SetClientSystem(&client);
    bool sawDialog = false;
    // The handler is set up before the launcher is called, because EditTeamNames does not return
    // until the modal dialog is closed.
    kavro::testing::WhenModalOpens([&](QWidget* modal) {
        auto* dialog = dynamic_cast<TeamNameDialog*>(modal);
        sawDialog = dialog != nullptr;
        if (!dialog) {
            // Some other modal window is closed at once, so the test fails on sawDialog rather
            // than hanging.
            modal->close();
            return;
        }
        dialog->Table()->item(0, TeamNameDialog::kNameColumn)->setText(QStringLiteral("A"));
        dialog->Table()->item(1, TeamNameDialog::kNameColumn)->setText(QStringLiteral("B"));
        dialog->SaveButton()->click();
    });
    launcher.EditTeamNames();
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(Changes().commitCalls, 1);
    EXPECT_EQ(Changes().committed.value(0),
              (QList<NameChange>{{"RELAY_TEAM_1", "A"}, {"RELAY_TEAM_2", "B"}}));
}

// An attempt still in progress counts as not connected, just like no connection and no client at
// all. Each pass has its own recorder, so exactly one message is expected each time.
TEST_F(TeamNameTest, LauncherWithoutConnectionOpensNothing) {
    for (const int state : {ClientSystem::kStateDisconnected, ClientSystem::kStateConnecting}) {
        kavro::ScopedModalAnswers answers;
        client.state = state;
        DialogLauncher launcher;
        launcher.SetClientSystem(&client);
        launcher.EditTeamNames();
        ASSERT_EQ(answers.Questions().size(), 1u) << state;
        EXPECT_EQ(answers.Questions().front().text, QStringLiteral("Not connected."));
    }
    kavro::ScopedModalAnswers answers;
    DialogLauncher withoutClient;
    withoutClient.EditTeamNames();
    EXPECT_EQ(answers.Questions().size(), 1u);
    EXPECT_EQ(Changes().commitCalls, 0);
}

} // namespace
} // namespace kavro::controls
