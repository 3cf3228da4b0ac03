// Two relay order desks on one event file, with the linked client library:
// what one desk registers, both desks see.

#include "DeskWindowSupport.h"
#include "ProgramCommandLine.h"
#include "TextResources.h"
#include "clsEntryData.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <array>

using namespace kavro;
using namespace kavro::test;

namespace {

// An upper limit, not a fixed delay: qWaitFor returns as soon as its condition holds, so the full
// ten seconds pass just when a check fails.
constexpr int kWaitMs = 10000;

// Holds the label texts as they are shown, so an expected state is written as three strings. The
// defaulted comparison needs all three to match.
struct Counts {
    QString noUse, oneUse, overUse;
    bool operator==(const Counts&) const = default;
};

Counts CountsOf(const frmICRelayOrder& desk) {
    return {desk.lblNoUseCount->text(), desk.lblOneUseCount->text(), desk.lblOverUseCount->text()};
}

// Gives the counts in the form "491/8/1" for failure messages.
std::string Text(const Counts& counts) {
    return (counts.noUse + u'/' + counts.oneUse + u'/' + counts.overUse).toStdString();
}

// Both desks work on one event file in a temporary folder. folder_ is declared first and so
// destroyed last, after the desks that have the file open.
class TwoDesks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        event_ = folder_.path() + QStringLiteral("/relay.kavro");
        QProcess tool;
        tool.start(QStringLiteral(KAVRO_EVENT_TOOL), {QStringLiteral("demo"), event_});
        // The desks open this file at once, so the tool must have finished. A failed ASSERT here
        // skips the test body, but TearDown still runs.
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

        texts_ = std::make_unique<ScopedTestTexts>(WindowTexts());
        // Both desks open the event named on the command line.
        SetProgramArgumentsOverride(QStringLiteral("/server:") + event_);
        for (auto& desk : desks_) {
            desk = std::make_unique<frmICRelayOrder>();
            desk->show();
            QApplication::processEvents();
            desk->Init();
        }
        // Waiting starts after both desks are initialized. qWaitFor keeps the event loop running,
        // so both go on loading while one is checked. 500 is the number of unused entries in the
        // fresh demo event.
        for (auto& desk : desks_)
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return desk->lblNoUseCount->text() == "500"; }, kWaitMs))
                << "the desk did not load the demo event";
    }
    void TearDown() override {
        for (auto& desk : desks_) {
            // A desk is null here if SetUp stopped before creating it.
            if (desk)
                desk->close();
            // The desks go before texts_, so no desk outlives the language texts it uses.
            desk.reset();
        }
        texts_.reset();
    }

    // Sends real key events instead of setting the text, so the box's own input handling runs as
    // it does for a user.
    void Type(frmICRelayOrder& desk, int box, const QString& code) {
        QTest::keyClicks(desk.txtData[static_cast<std::size_t>(box)], code);
    }
    // Box 0 takes the team code and box n the entry for leg n. An emptied team box is taken as the
    // sign that the registration was accepted.
    void Relay(frmICRelayOrder& desk, const QString& team, const QStringList& legs) {
        Type(desk, 0, team);
        for (int leg = 1; leg <= legs.size(); ++leg)
            Type(desk, leg, legs[leg - 1]);
        desk.cmdRegister_Click(frmICRelayOrder::kRelayButton);
        EXPECT_EQ(desk.txtData[0]->text(), "") << "registered";
    }
    // Both desks must show the expected counts at the same moment. The result is false if that
    // does not happen within the waiting time.
    bool BothShow(const Counts& expected) {
        return QTest::qWaitFor(
            [&] { return CountsOf(*desks_[0]) == expected && CountsOf(*desks_[1]) == expected; },
            kWaitMs);
    }

    QTemporaryDir folder_;
    QString event_;
    std::unique_ptr<ScopedTestTexts> texts_;
    std::array<std::unique_ptr<frmICRelayOrder>, 2> desks_;
};

TEST_F(TwoDesks, BothDesksCountWhatEitherRegisters) {
    frmICRelayOrder& a = *desks_[0];
    frmICRelayOrder& b = *desks_[1];

    Relay(a, "001*", {"0001", "0002", "0003", "0004"});
    Type(b, 5, "1001");
    Type(b, 6, "0005");
    b.cmdRegister_Click(frmICRelayOrder::kSprintButton);
    // Entry 6 is cancelled without ever having been given to a runner, and a cancelled entry
    // counts as used once.
    Type(a, 7, "0006");
    a.cmdRegister_Click(frmICRelayOrder::kCancelButton);
    // Entry 1 once more, on another team: used twice.
    Relay(b, "002*", {"0001", "0007", "0008", "0009"});

    // Nine of the 500 entries are touched, which leaves 491. Entry 1 is in two teams and so
    // over-used; entries 2, 3, 4, 5, 7, 8 and 9 and the cancelled 6 make the eight used once.
    const Counts expected{"491", "8", "1"};
    EXPECT_TRUE(BothShow(expected))
        << "desk A " << Text(CountsOf(a)) << ", desk B " << Text(CountsOf(b));

    // The runners got the entries' personal data, on both desks.
    const EntryItemPtr first = a.mEntryData->EntryItem("ENTRY_1");
    ASSERT_NE(first, nullptr);
    for (frmICRelayOrder* desk : {&a, &b}) {
        const RunnerPtr leg = desk->mClientSystem->EventSystem()->DataSystem()->Runner("RUNNER_11");
        ASSERT_NE(leg, nullptr);
        EXPECT_EQ(leg->RunnerName(), first->RunnerName1());
        // Runner 1001 was registered on desk B with entry 5, and desk A must have the same link.
        EXPECT_EQ(desk->mEntryData->EntryItemFromRunner("RUNNER_1001"),
                  desk->mEntryData->EntryItem("ENTRY_5"));
    }

    // Cancelling the over-used entry on desk B clears it on desk A too.
    Type(b, 7, "0001");
    b.cmdRegister_Click(frmICRelayOrder::kCancelButton);
    EXPECT_TRUE(BothShow({"491", "9", "0"}))
        << "desk A " << Text(CountsOf(a)) << ", desk B " << Text(CountsOf(b));
    EXPECT_TRUE(a.mClientSystem->CanTerminate());
}

} // namespace

namespace {

// The event named on the command line as the program was started, with a
// space in its path, in each form of the server option.
TEST(DeskCommandLine, AServerPathWithASpaceOpensThatEvent) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("my events")));
    const QString event = folder.path() + QStringLiteral("/my events/relay.kavro");
    QProcess tool;
    tool.start(QStringLiteral(KAVRO_EVENT_TOOL), {QStringLiteral("demo"), event});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    ScopedTestTexts texts(WindowTexts());
    // An override left by an earlier test would hide the arguments captured below, so it is
    // cleared first.
    SetProgramArgumentsOverride(std::nullopt);
    // The path is joined with an equals sign, given as a word of its own, and joined with a colon
    // before a second option. The last form shows that the path ends where its own argument ends.
    const std::vector<QStringList> forms = {
        {QStringLiteral("--server=") + event},
        {QStringLiteral("--server"), event},
        {QStringLiteral("/server:") + event, QStringLiteral("/pgmd:relayorder")},
    };
    for (const QStringList& arguments : forms) {
        SCOPED_TRACE(JoinCommandLine(arguments).toStdString());
        // The first word is the program name, as in a real argv. These byte arrays own the memory
        // that argv points into, so they must stay alive and unchanged during the capture.
        std::vector<QByteArray> bytes{QByteArray("KavroTeamorder2")};
        for (const QString& argument : arguments)
            bytes.push_back(argument.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& word : bytes)
            argv.push_back(word.data());
        // The capture has to come before Init, which opens the event named in the arguments.
        CaptureProgramArguments(static_cast<int>(argv.size()), argv.data());
        frmICRelayOrder desk;
        desk.show();
        QApplication::processEvents();
        desk.Init();
        EXPECT_TRUE(QTest::qWaitFor([&] { return desk.lblNoUseCount->text() == "500"; }, kWaitMs))
            << "the desk did not open the event with the space in its path";
        EXPECT_TRUE(desk.DeskMessage().isEmpty()) << desk.DeskMessage().toStdString();
        desk.close();
    }
    // Later tests in the same process would otherwise still see the last event path.
    ResetCapturedProgramArgumentsForTest();
}

} // namespace

namespace {

// Started on an event named on the command line, with no default event for
// the identity: after Network > Disconnect, Network > Connect opens the same
// event again.
TEST(DeskCommandLine, ConnectAfterDisconnectReopensTheEventInUse) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedEvent = qgetenv("KAVRO_EVENT");
    // An empty configuration folder and no KAVRO_EVENT mean that no default event can be found, so
    // Connect can succeed only by remembering the event in use.
    qputenv("XDG_CONFIG_HOME", (folder.path() + QStringLiteral("/config")).toUtf8());
    qunsetenv("KAVRO_EVENT");
    const QString event = folder.path() + QStringLiteral("/relay.kavro");
    QProcess tool;
    tool.start(QStringLiteral(KAVRO_EVENT_TOOL), {QStringLiteral("demo"), event});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    ScopedTestTexts texts(WindowTexts());
    SetProgramArgumentsOverride(QStringLiteral("--server=") + event);
    {
        // The desk lives in an inner block so that it is destroyed before the environment and the
        // override are put back.
        frmICRelayOrder desk;
        desk.show();
        QApplication::processEvents();
        desk.Init();
        ASSERT_TRUE(QTest::qWaitFor([&] { return desk.lblNoUseCount->text() == "500"; }, kWaitMs));
        desk.mnuNetworkDisconnect_Click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !desk.picMain->isVisible(); }, kWaitMs));
        // The label could still show 500 from the first load, which would satisfy the wait below
        // before anything was loaded again.
        desk.lblNoUseCount->clear();
        desk.mnuNetworkConnect_Click();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return desk.picMain->isVisible() && desk.lblNoUseCount->text() == "500"; },
            kWaitMs))
            << desk.mClientSystem->LastMessage().toStdString();
        EXPECT_EQ(desk.mClientSystem->State(), ClientSystem::kStateConnected);
        EXPECT_TRUE(desk.mClientSystem->LastMessage().contains(event))
            << desk.mClientSystem->LastMessage().toStdString();
        desk.close();
    }
    SetProgramArgumentsOverride(std::nullopt);
    qputenv("XDG_CONFIG_HOME", savedConfig);
    // qgetenv returns an empty array for an unset variable too, so empty is restored as unset.
    if (savedEvent.isEmpty())
        qunsetenv("KAVRO_EVENT");
    else
        qputenv("KAVRO_EVENT", savedEvent);
}

} // namespace
