// Who has not handed in an order: the desk's window of the relay teams with
// legs whose runner uses no entry and of the sprint runners without one,
// following the change records as the use lists do; and the window and
// kavro-event missing-orders agreeing on a real event.

#include "DeskWindowSupport.h"
#include "MissingOrders.h"
#include "ProgramCommandLine.h"
#include "TextResources.h"
#include "frmMissingOrders.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::test;

namespace {

// Reads the cells from the model in its own row order, so a comparison checks the sorting as well
// as the texts.
QList<QStringList> Rows(const QTableView& grid) {
    const QAbstractItemModel* model = grid.model();
    QList<QStringList> rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells.append(model->data(model->index(row, column)).toString());
        rows.append(cells);
    }
    return rows;
}

class MissingOrdersWindow : public RelayOrderWindowFixture {
protected:
    // The base fixture has to be set up before the client connects, and Open expects the File menu
    // to be enabled by then.
    void SetUp() override {
        RelayOrderWindowFixture::SetUp();
        Connect();
    }
    // Opens the window through the File menu.
    frmMissingOrders* Open() {
        // The menu action returns nothing, so the new window is found as the child that was not
        // there before. The result is null when no window was added, and callers check for that.
        const QList<frmMissingOrders*> before = Window().findChildren<frmMissingOrders*>();
        EXPECT_TRUE(Window().mnuFile->isEnabled());
        Window().mnuFileMissingOrders->trigger();
        for (frmMissingOrders* window : Window().findChildren<frmMissingOrders*>())
            if (!before.contains(window))
                return window;
        return nullptr;
    }
};

TEST_F(MissingOrdersWindow, ListsEveryTeamAndSprintRunnerBeforeAnyOrder) {
    EXPECT_EQ(Window().mnuFileMissingOrders->text(), "&Without an Order...");
    EXPECT_TRUE(Window().mnuFile->actions().contains(Window().mnuFileMissingOrders));
    frmMissingOrders* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->parentWidget(), &Window()) << "owned by the main window";
    EXPECT_EQ(window->windowTitle(), "Without an order");
    const QAbstractItemModel* teams = window->grdTeams->model();
    EXPECT_EQ(teams->headerData(2, Qt::Horizontal).toString(), "Legs without an entry");
    EXPECT_EQ(window->grdRunners->model()->headerData(0, Qt::Horizontal).toString(), "Runner No.");
    EXPECT_EQ(window->lblTeams->text(), "teams without an order: 4");
    // Teams are sorted by number and not as text, which would put 123 and 20 before 5. Each row
    // lists as many legs as its team has, since no runner uses an entry yet.
    EXPECT_EQ(Rows(*window->grdTeams), (QList<QStringList>{{"5", "North", "1, 2, 3"},
                                                           {"7", "Sevens", "1, 2, 3, 4, 5, 6"},
                                                           {"20", "Twenty", "1, 2"},
                                                           {"123", "Alpha", "1, 2, 3, 4"}}));
    EXPECT_EQ(window->lblRunners->text(), "sprinters without an entry: 2");
    EXPECT_EQ(Rows(*window->grdRunners),
              (QList<QStringList>{{"1001", "Sato", ""}, {"1002", "Suzuki", ""}}));
}

TEST_F(MissingOrdersWindow, FollowsTheRecordsAtTheEndOfEachBatch) {
    frmMissingOrders* window = Open();
    ASSERT_NE(window, nullptr);
    // SendEntryRecord does not end the batch, which lets the test look at the window between the
    // records and the signal.
    Changes().SendEntryRecord("ENTRY_RELAY", {"RELAY_TEAM_5", "ENTRY_1", "ENTRY_2", "ENTRY_3"});
    Changes().SendEntryRecord("ENTRY_INDIVIDUAL", {"RUNNER_1001", "ENTRY_4"});
    // A record with fewer entries than legs: the legs without one stay open.
    Changes().SendEntryRecord("ENTRY_RELAY", {"RELAY_TEAM_123", "ENTRY_5", "ENTRY_6"});
    EXPECT_EQ(window->Listed().teams.size(), 4) << "nothing changes before the end of the batch";
    // The window builds its lists again on this signal. Entries 5 and 6 went to legs 1 and 2 of
    // team 123, so legs 3 and 4 are what is left.
    emit Client().eventSystem.FinishRefreshEvent();
    EXPECT_EQ(Rows(*window->grdTeams), (QList<QStringList>{{"7", "Sevens", "1, 2, 3, 4, 5, 6"},
                                                           {"20", "Twenty", "1, 2"},
                                                           {"123", "Alpha", "3, 4"}}));
    EXPECT_EQ(Rows(*window->grdRunners), (QList<QStringList>{{"1002", "Suzuki", ""}}));
    EXPECT_EQ(window->lblTeams->text(), "teams without an order: 3");

    // An entry cancelled, or a relation removed, opens the runner's leg again.
    Record("ENTRY_CANCEL", {"ENTRY_2"});
    Record("ENTRY_REMOVE_RELATION", {"RUNNER_1001", "ENTRY_4"});
    EXPECT_EQ(Rows(*window->grdTeams).first(), (QStringList{"5", "North", "2"}));
    EXPECT_EQ(Rows(*window->grdRunners),
              (QList<QStringList>{{"1001", "Sato", ""}, {"1002", "Suzuki", ""}}));
}

TEST_F(MissingOrdersWindow, ALegPlaceWithoutARunnerNeedsNoEntry) {
    // The list counts from 0, so index 1 is leg 2. It is emptied before the window opens, so the
    // first listing already has to cope with it.
    twenty_->members[1] = nullptr; // leg 2 of team 20 has no runner
    Record("ENTRY_RELAY", {"RELAY_TEAM_20", "ENTRY_7", "ENTRY_8"});
    frmMissingOrders* window = Open();
    ASSERT_NE(window, nullptr);
    const QList<QStringList> teams = Rows(*window->grdTeams);
    // If the empty place counted as an open leg, team 20 would still be listed with leg 2.
    EXPECT_FALSE(std::any_of(teams.cbegin(), teams.cend(),
                             [](const QStringList& row) { return row.first() == "20"; }));
}

TEST_F(MissingOrdersWindow, ClosesWhenTheClientDisconnects) {
    // The pointer turns null when the window is deleted, so the test can wait for the deletion
    // without touching a dead object.
    QPointer<frmMissingOrders> window = Open();
    ASSERT_NE(window, nullptr);
    emit Client().Disconnected();
    // The wait keeps the event loop running, so a deletion that is put off until later can take
    // place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
    EXPECT_TRUE(Window().isVisible());
}

// A desk on the demo event with the linked client library, and the tool on
// the same event, after orders sent as another desk would.
class MissingOrdersAgree : public ::testing::Test {
protected:
    // The tool writes the demo event first, and the texts and the program argument are set before
    // the desk is built. Only then can Init open that event.
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        event_ = folder_.filePath(QStringLiteral("relay.kavro"));
        ASSERT_EQ(Tool({"demo", event_}).exitCode(), 0);
        texts_ = std::make_unique<ScopedTestTexts>(WindowTexts());
        SetProgramArgumentsOverride(QStringLiteral("/server:") + event_);
        desk_ = std::make_unique<frmICRelayOrder>();
        desk_->show();
        QApplication::processEvents();
        desk_->Init();
        // Loading goes on after Init returns. The count of 500 unused entries shows that the list
        // has arrived and that no order exists yet.
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return desk_->lblNoUseCount->text() == "500"; }, kWaitMs))
            << "the desk did not load the demo event";
    }
    // Runs even when SetUp stopped early, so the desk may not exist. It goes first, while its
    // texts and program argument are still in place.
    void TearDown() override {
        if (desk_)
            desk_->close();
        desk_.reset();
        texts_.reset();
        SetProgramArgumentsOverride(std::nullopt);
    }
    struct Run {
        int code = -1;
        QString out;
        int exitCode() const { return code; }
    };
    // Expects exit code 0 itself, so callers that only send need not look at the result. The event
    // is named by its full path, so no working directory is set.
    Run Tool(const QStringList& arguments) {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", folder_.filePath("config"));
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(KAVRO_EVENT_TOOL), arguments);
        EXPECT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput())};
    }
    // What the window lists, in the tool's form.
    static QString AsToolPrints(const frmMissingOrders& window) {
        // Builds the exact text of the tool: a heading with the count, the rows with tabs, an
        // empty line, then the same for the runners. The final line break belongs to it, because
        // Tool returns the output untrimmed.
        QStringList lines{QStringLiteral("Relay teams without an order: %1")
                              .arg(window.grdTeams->model()->rowCount())};
        for (const QStringList& row : Rows(*window.grdTeams))
            lines.append(row.join(u'\t'));
        lines.append(QString());
        lines.append(QStringLiteral("Sprint runners without an entry: %1")
                         .arg(window.grdRunners->model()->rowCount()));
        for (const QStringList& row : Rows(*window.grdRunners))
            lines.append(row.join(u'\t'));
        return lines.join(u'\n') + u'\n';
    }

    static constexpr int kWaitMs = 10000;
    // Declared first and so destroyed last, which keeps the folder there for as long as the other
    // members live.
    QTemporaryDir folder_;
    QString event_;
    std::unique_ptr<ScopedTestTexts> texts_;
    std::unique_ptr<frmICRelayOrder> desk_;
};

TEST_F(MissingOrdersAgree, TheWindowAndTheToolListTheSame) {
    desk_->mnuFileMissingOrders->trigger();
    const QList<frmMissingOrders*> windows = desk_->findChildren<frmMissingOrders*>();
    ASSERT_EQ(windows.size(), 1);
    frmMissingOrders& window = *windows.first();
    const int teamsBefore = window.grdTeams->model()->rowCount();
    const int runnersBefore = window.grdRunners->model()->rowCount();
    // No order has been sent, so these are all the relay teams and sprint runners of the demo
    // event.
    EXPECT_EQ(teamsBefore, 64);
    EXPECT_EQ(runnersBefore, 200);
    EXPECT_EQ(AsToolPrints(window), Tool({"missing-orders", event_}).out);

    // Orders of another desk: a whole team, a sprint runner, then an entry
    // of the team cancelled (its leg opens again) and a second team.
    const QList<QStringList> sends = {
        {"ENTRY_RELAY", "RELAY_TEAM_1", "ENTRY_1", "ENTRY_2", "ENTRY_3", "ENTRY_4"},
        {"ENTRY_INDIVIDUAL", "RUNNER_1001", "ENTRY_20"},
        {"ENTRY_CANCEL", "ENTRY_2"},
        {"ENTRY_RELAY", "RELAY_TEAM_2", "ENTRY_5", "ENTRY_6", "ENTRY_7", "ENTRY_8"},
    };
    // Each command must be stored before the next starts, because the cancel of entry 2 is meant
    // to undo part of the first order.
    for (const QStringList& words : sends)
        Tool(QStringList{"send", event_, "ENTRY"} + words);
    // The records may come in more than one batch: the window is compared
    // once it has them all.
    const QString printed = Tool({"missing-orders", event_}).out;
    EXPECT_TRUE(QTest::qWaitFor([&] { return AsToolPrints(window) == printed; }, kWaitMs))
        << AsToolPrints(window).toStdString() << "\n" << printed.toStdString();
    // Team 1 left the list and came back when entry 2 was cancelled, so only team 2 is gone and 64
    // becomes 63. Runner 1001 has entry 20, which takes the runners from 200 to 199.
    EXPECT_EQ(window.grdTeams->model()->rowCount(), teamsBefore - 1);
    EXPECT_EQ(window.grdRunners->model()->rowCount(), runnersBefore - 1);
    // The team name is read from the window's own data, so what this row really checks is team 1
    // in first place with only leg 2 open.
    EXPECT_EQ(Rows(*window.grdTeams).first(),
              (QStringList{"1", window.Listed().teams.first().team->TeamName(), "2"}));
}

} // namespace
