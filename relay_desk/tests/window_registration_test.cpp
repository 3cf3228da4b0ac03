// The three register buttons of the relay order window: the exact calls
// sent to the client library, in order, and what is not sent.

#include "DeskWindowSupport.h"
#include "WindowHelpers.h"
#include "clsEntryData.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace kavro;
using namespace kavro::test;

namespace {

using Call = FakeChangesData::Call;

// Arguments are joined without spaces and empty ones keep their place, so an empty phone number
// shows as "ChangeRunnerPhoneNumber(RUNNER_1233,)". The expected texts below depend on this exact
// form.
QString CallText(const Call& call) {
    return call.name + u'(' + call.args.join(u',') + u')';
}

QStringList CallTexts(const std::vector<Call>& calls) {
    QStringList texts;
    for (const Call& call : calls)
        texts.append(CallText(call));
    return texts;
}

// One line per text, for readable failure messages.
std::string Lines(const QStringList& texts) {
    return texts.join(u'\n').toStdString();
}

// The personal and card changes of a runner given an entry of TestEntries().
QStringList CopyCalls(const QString& runnerId, const TestEntry& entry) {
    // The three strings go in with a single arg() call, which fills %1 to %3 in one pass; text
    // inside a name is therefore never taken for a place marker. The two later calls fill %4 and
    // then %5, the lowest markers left. The bare commas stand for arguments that must be sent
    // empty.
    return {QStringLiteral("ChangeRunnerPersonal(%1,%2,,%3,,,,%4,%5)")
                .arg(runnerId, entry.name, entry.club)
                .arg(entry.age)
                .arg(entry.sex),
            QStringLiteral("ChangeRunnerCard(%1,%2,)").arg(runnerId).arg(entry.card)};
}

// Clearing uses the same two calls as copying, with empty texts and zeros in place of the entry's
// values. Phone and memo are left out here, because they are sent only when they change; a test
// adds them itself.
QStringList ClearCalls(const QString& runnerId) {
    return {QStringLiteral("ChangeRunnerPersonal(%1,,,,,,,0,0)").arg(runnerId),
            QStringLiteral("ChangeRunnerCard(%1,0,)").arg(runnerId)};
}

// Entry numbers start at 1 and the list at 0, so entry 7 is read from index 6. The number must lie
// within TestEntries(); it is not checked here.
TestEntry EntryNumbered(int number) {
    return TestEntries()[static_cast<std::size_t>(number - 1)];
}

// What the client library had seen when the changes were committed.
struct CommitMoment {
    // Both counts start at -1 so that a commit whose callback never ran can't pass for one that
    // saw 0 flushes.
    int logLines = -1;
    int flushes = -1;
};

class Registration : public RelayOrderWindowFixture {
protected:
    // Each test starts connected, with the commit callback in place. A test that calls SetUp()
    // again gets a new window and must have the callback installed anew, which happens here.
    void SetUp() override {
        RelayOrderWindowFixture::SetUp();
        Connect();
        // Committed entry commands come back as records, so the tests can check the use counts
        // after a registration as well as the calls.
        Changes().echoOnCommit = true;
        // The log is measured before FinishRefreshEvent is emitted, so nothing the window or the
        // store does in answer to that event can alter the two numbers.
        Changes().endOfBatch = [this] {
            moment_.logLines = static_cast<int>(Client().operationLog.lines.size());
            moment_.flushes = Client().operationLog.flushCount;
            emit Client().eventSystem.FinishRefreshEvent();
        };
    }
    QLineEdit* Box(int index) { return Window().txtData[static_cast<std::size_t>(index)]; }
    QPushButton* Button(int index) { return Window().cmdRegister[static_cast<std::size_t>(index)]; }
    // Only the team code box is focused by hand. The leg codes carry no box number, so the helper
    // relies on the window moving the focus on after each accepted code; after a refused code, the
    // remaining boxes have to be filled with SetBox().
    void ScanRelay(const QString& teamCode, const QStringList& legs) {
        Box(0)->setFocus();
        Scan(teamCode);
        for (const QString& leg : legs)
            Scan(leg);
    }
    // A line without a code starts with the bar, as in "|Entry cancel Runner 12"; a line about one
    // runner has the runner id before it. The cast is there because Client() is called from a
    // const method.
    QStringList LogTexts() const {
        QStringList texts;
        for (const OperationLine& line :
             const_cast<Registration*>(this)->Client().operationLog.lines)
            texts.append(line.code + u'|' + line.text);
        return texts;
    }
    // The commit count is checked besides the calls, since a commit of an empty batch would leave
    // no call behind. The log must be untouched too: neither a line nor a flush.
    void ExpectNothingSent() {
        EXPECT_TRUE(CallNames().isEmpty()) << CallNames().join(' ').toStdString();
        EXPECT_EQ(Changes().commitCount, 0);
        EXPECT_TRUE(Client().operationLog.lines.isEmpty());
        EXPECT_EQ(Client().operationLog.flushCount, 0);
    }
    // Overwritten at each commit, so it describes the latest one.
    CommitMoment moment_;
};

// Phone and memo are compared for each runner and sent only where they differ. Two differences are
// planted, the memo of leg 1 and the phone of leg 3, so exactly two such calls may appear, each
// right after the card change of its own runner. The changes of the legs come first, then the team
// flags, and the entry command closes the batch.
TEST_F(Registration, ARelayOrderSendsItsCallsInOrder) {
    std::static_pointer_cast<FakeRunner>(alpha_->members[0])->memo =
        "old memo"; // differs from entry 1's empty memo
    std::static_pointer_cast<FakeRunner>(alpha_->members[2])->phone =
        "03-1"; // differs from entry 3's empty phone
    ScanRelay("1234", {"0001", "0002", "0003", "0004"});
    ASSERT_EQ(Focus(), Button(0));
    QTest::keyClick(Button(0), Qt::Key_Return);

    QStringList expected;
    expected += CopyCalls("RUNNER_1231", EntryNumbered(1));
    expected += "ChangeRunnerMemo(RUNNER_1231,)";
    expected += CopyCalls("RUNNER_1232", EntryNumbered(2));
    expected += CopyCalls("RUNNER_1233", EntryNumbered(3));
    expected += "ChangeRunnerPhoneNumber(RUNNER_1233,)";
    expected += CopyCalls("RUNNER_1234", EntryNumbered(4));
    // Entries 1 to 4 make a freshmen team that is not over-age. The team did not have the freshmen
    // flag yet, so a flag change is due, and it names the unchanged flag as well. B fields stand
    // before A fields.
    expected += "ChangeTeamFlags(RELAY_TEAM_123,B:OVER_AGE_TEAM=0,A:FRESHMEN_TEAM=1)";
    expected += "AddExtraCommand(ENTRY,ENTRY_RELAY,RELAY_TEAM_123/zq2wd/ENTRY_1/zq2wd/ENTRY_2/"
                "zq2wd/ENTRY_3/zq2wd/ENTRY_4)";
    // Comparing one joined text checks the order, the number and the arguments of the calls
    // together, and a failure shows both lists line by line.
    EXPECT_EQ(Lines(CallTexts(Changes().committed)), Lines(expected));
    EXPECT_TRUE(Changes().queued.empty());
    EXPECT_EQ(Changes().commitCount, 1);
    EXPECT_EQ(LogTexts(),
              QStringList{"|Relay entry [123] Alpha - AokiKen  BabaJun  ChibaRei  DoiMai  "});
    EXPECT_EQ(Client().operationLog.lines.front().kind, 1);
    EXPECT_EQ(moment_.logLines, 1) << "the log line is written before the commit";
    EXPECT_EQ(moment_.flushes, 0) << "the log is flushed after the commit";
    EXPECT_EQ(Client().operationLog.flushCount, 1);

    // Ready for the next order.
    EXPECT_EQ(Box(0)->text(), "");
    EXPECT_EQ(Window().lblData[0]->text(), "");
    EXPECT_TRUE(VisibleLegs().isEmpty());
    EXPECT_TRUE(Button(0)->isHidden());
    EXPECT_EQ(Focus(), Box(0));
    // The echoed command reached the store.
    EXPECT_EQ(Store().OneUseEntryTable().Count(), 4);
    EXPECT_EQ(Window().lblOneUseCount->text(), "4");
}

// The same four entries as in the full order, but the team already has the freshmen flag they lead
// to, and over-age is off on both sides. With no difference left, neither the flags nor the field
// lists are sent, while the entry command still goes out once.
TEST_F(Registration, FlagsEqualToTheTeamsSendNoFlagChange) {
    alpha_->flagsA["FRESHMEN_TEAM"] = true;
    ScanRelay("1234", {"0001", "0002", "0003", "0004"});
    Window().cmdRegister_Click(0);
    EXPECT_FALSE(CallNames().contains("ChangeTeamFlags"));
    EXPECT_FALSE(CallNames().contains("SetTeamFlagFieldsA"));
    EXPECT_FALSE(CallNames().contains("SetTeamFlagFieldsB"));
    EXPECT_EQ(CallNames().count("AddExtraCommand"), 1);
}

// A flag change carries every field of the team, not just the two with a check box. WOMEN_TEAM and
// VETERAN have no box in this window, so their value 1 must be read from the team and sent again.
// The fields keep the order of the client's lists.
TEST_F(Registration, FlagsSetByHandAreSentWithTheOtherFieldsKept) {
    Client().Teams().flagFieldsA = {"WOMEN_TEAM", "FRESHMEN_TEAM"};
    Client().Teams().flagFieldsB = {"OVER_AGE_TEAM", "VETERAN"};
    alpha_->flagsA["WOMEN_TEAM"] = true;
    alpha_->flagsB["VETERAN"] = true;
    // Entry 8 in leg 3 is what leaves the freshmen box unchecked; with entry 3 there it would be
    // checked.
    ScanRelay("1234", {"0001", "0002", "0008", "0004"});
    ASSERT_FALSE(Window().chkFreshmen->isChecked());
    Window().chkOverAge->setChecked(true); // the official's choice
    Window().cmdRegister_Click(0);
    const auto calls = AllCalls();
    QStringList flagCalls;
    for (const Call& call : calls)
        if (call.name.contains("Flag"))
            flagCalls.append(CallText(call));
    // The filter also lets SetTeamFlagFieldsA and SetTeamFlagFieldsB through, so a list of one
    // call proves that no field list was sent when both fields already exist.
    EXPECT_EQ(flagCalls, QStringList{"ChangeTeamFlags(RELAY_TEAM_123,B:OVER_AGE_TEAM=1,B:VETERAN=1,"
                                     "A:WOMEN_TEAM=1,A:FRESHMEN_TEAM=0)"});
}

// The client knows neither FRESHMEN_TEAM nor OVER_AGE_TEAM at first. Each is appended to its own
// list, behind the fields already there, and the lists must go out before the change that uses the
// new names. Entry 5 in leg 4 makes the team over-age and not freshmen.
TEST_F(Registration, MissingFlagFieldsAreAddedBeforeTheFlagChange) {
    Client().Teams().flagFieldsA = {"WOMEN_TEAM"};
    Client().Teams().flagFieldsB = {};
    alpha_->flagsA["WOMEN_TEAM"] = true;
    ScanRelay("1234", {"0001", "0002", "0003", "0005"});
    Window().cmdRegister_Click(0);
    QStringList flagCalls;
    for (const Call& call : AllCalls())
        if (call.name.contains("Flag"))
            flagCalls.append(CallText(call));
    EXPECT_EQ(flagCalls,
              (QStringList{"SetTeamFlagFieldsA(WOMEN_TEAM,FRESHMEN_TEAM)",
                           "SetTeamFlagFieldsB(OVER_AGE_TEAM)",
                           "ChangeTeamFlags(RELAY_TEAM_123,B:OVER_AGE_TEAM=1,A:WOMEN_TEAM=1,"
                           "A:FRESHMEN_TEAM=0)"}));
    // Adjacent positions: no other call may come between the flag change and the entry command.
    EXPECT_EQ(CallNames().indexOf("ChangeTeamFlags") + 1, CallNames().indexOf("AddExtraCommand"));
}

// A leg with no runner has nobody to change, so leg 2 gets no personal call and no name in the log
// line. Its entry still has to stand second in the command, because the entries there are listed
// by leg; dropping ENTRY_7 would move ENTRY_3 to leg 2.
TEST_F(Registration, ALegWithoutARunnerKeepsItsEntryInTheCommand) {
    north_->members[1] = nullptr; // leg 2 has no runner
    ScanRelay("0055", {"0001", "0007", "0003"});
    Window().cmdRegister_Click(0);
    QStringList personal;
    for (const Call& call : AllCalls())
        if (call.name == "ChangeRunnerPersonal")
            personal.append(call.args[0]);
    EXPECT_EQ(personal, (QStringList{"RUNNER_51", "RUNNER_53"}));
    EXPECT_TRUE(CallTexts(AllCalls())
                    .contains("AddExtraCommand(ENTRY,ENTRY_RELAY,RELAY_TEAM_5/zq2wd/ENTRY_1/zq2wd/"
                              "ENTRY_7/zq2wd/ENTRY_3)"));
    EXPECT_EQ(LogTexts(), QStringList{"|Relay entry [05] North - AokiKen  ChibaRei  "});
}

// Phone and memo are made equal to those of entry 7 beforehand, so only the personal and card
// changes remain before the command. The keypad's Enter key is pressed here and Return in the
// relay test; the button must answer to both.
TEST_F(Registration, ASprintEntrySendsItsCallsInOrder) {
    sato_->phone = "090-1"; // equal to entry 7's
    sato_->memo = "needs a card";
    Box(frmICRelayOrder::kSprintRunnerBox)->setFocus();
    Scan("1001");
    Scan("0007");
    ASSERT_EQ(Focus(), Button(1));
    QTest::keyClick(Button(1), Qt::Key_Enter);

    QStringList expected = CopyCalls("RUNNER_1001", EntryNumbered(7));
    expected += "AddExtraCommand(ENTRY,ENTRY_INDIVIDUAL,RUNNER_1001/zq2wd/ENTRY_7)";
    EXPECT_EQ(Lines(CallTexts(Changes().committed)), Lines(expected));
    EXPECT_EQ(Changes().commitCount, 1);
    // A sprint registration writes two log lines, a general one without a code and one filed under
    // the runner's id. Both must be there at the commit.
    EXPECT_EQ(LogTexts(),
              (QStringList{"|Individual entry (1001) Sato - Goto Yu", "RUNNER_1001|Goto Yu"}));
    EXPECT_EQ(moment_.logLines, 2);
    EXPECT_EQ(moment_.flushes, 0);
    EXPECT_EQ(Client().operationLog.flushCount, 1);
    EXPECT_EQ(Box(5)->text(), "");
    EXPECT_TRUE(Box(6)->isHidden());
    EXPECT_EQ(Focus(), Box(5));
}

// The runner keeps the fixture's phone and memo, which differ from entry 7's. Both changes follow
// the card change, phone before memo.
TEST_F(Registration, ASprintEntryWithOtherPhoneAndMemoChangesThem) {
    Box(frmICRelayOrder::kSprintRunnerBox)->setFocus();
    Scan("1001");
    Scan("0007");
    Window().cmdRegister_Click(1);
    QStringList expected = CopyCalls("RUNNER_1001", EntryNumbered(7));
    expected += "ChangeRunnerPhoneNumber(RUNNER_1001,090-1)";
    expected += "ChangeRunnerMemo(RUNNER_1001,needs a card)";
    expected += "AddExtraCommand(ENTRY,ENTRY_INDIVIDUAL,RUNNER_1001/zq2wd/ENTRY_7)";
    EXPECT_EQ(Lines(CallTexts(Changes().committed)), Lines(expected));
}

// Entry 12 is given to two runners, 1002 before 1001. The clearing follows the order of these
// records and not that of the runner numbers. Only runner 1001 has a memo, so only that runner
// gets a memo change.
TEST_F(Registration, AnEntryCancelClearsItsRunnersInListOrder) {
    Record("ENTRY_INDIVIDUAL", {"RUNNER_1002", "ENTRY_12"});
    Record("ENTRY_INDIVIDUAL", {"RUNNER_1001", "ENTRY_12"});
    sato_->memo = "memo";
    Box(frmICRelayOrder::kCancelEntryBox)->setFocus();
    Scan("0012");
    ASSERT_EQ(Focus(), Button(2));
    QTest::keyClick(Button(2), Qt::Key_Return);

    QStringList expected = ClearCalls("RUNNER_1002");
    expected += ClearCalls("RUNNER_1001");
    expected += "ChangeRunnerMemo(RUNNER_1001,)";
    expected += "AddExtraCommand(ENTRY,ENTRY_CANCEL,ENTRY_12)";
    EXPECT_EQ(Lines(CallTexts(Changes().committed)), Lines(expected));
    EXPECT_EQ(LogTexts(), QStringList{"|Entry cancel Runner 12"});
    EXPECT_EQ(moment_.logLines, 1);
    EXPECT_EQ(moment_.flushes, 0);
    EXPECT_EQ(Client().operationLog.flushCount, 1);
    EXPECT_EQ(Box(7)->text(), "");
    EXPECT_EQ(Focus(), Box(7));
    // Two uses put entry 12 among the entries used more than once. After the cancel command comes
    // back, it leaves that count and is counted under one use instead.
    EXPECT_EQ(Window().lblOverUseCount->text(), "0");
    EXPECT_EQ(Window().lblOneUseCount->text(), "1") << "the cancelled entry";
}

// With no runner on the entry there is nothing to clear, but the cancellation itself is still
// logged and sent.
TEST_F(Registration, CancellingAnUnusedEntrySendsOnlyTheCommand) {
    Box(frmICRelayOrder::kCancelEntryBox)->setFocus();
    Scan("0012");
    Window().cmdRegister_Click(2);
    EXPECT_EQ(CallTexts(Changes().committed),
              QStringList{"AddExtraCommand(ENTRY,ENTRY_CANCEL,ENTRY_12)"});
    EXPECT_EQ(LogTexts(), QStringList{"|Entry cancel Runner 12"});
}

// The codes are looked up again when the button is pressed, so a team or runner that vanished
// after its code was accepted is caught too. An unknown entry leaves the row as it is and puts the
// focus on the failing box; a vanished team or runner resets the row and returns to its first box.
TEST_F(Registration, NothingIsSentWhenALookupFails) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        int button;
        int focusBox;
        bool reset;
    };
    const Case cases[] = {
        {"unknown leg entry",
         [this] {
             // Legs 3 and 4 are filled directly with known entries, so leg 2 is the only one that
             // can fail and must receive the focus.
             ScanRelay("1234", {"0001", "0099"});
             SetBox(3, "0003");
             SetBox(4, "0004");
         },
         0, 2, false},
        {"team gone since the code was accepted",
         [this] {
             ScanRelay("1234", {"0001", "0002", "0003", "0004"});
             Client().Teams().teams.remove(123);
         },
         0, 0, true},
        {"unknown sprint entry",
         [this] {
             Box(5)->setFocus();
             Scan("1001");
             Scan("0099");
         },
         1, 6, false},
        {"sprint runner gone",
         [this] {
             Box(5)->setFocus();
             Scan("1001");
             Scan("0007");
             Client().Runners().runners.remove(1001);
         },
         1, 5, true},
        {"unknown entry to cancel", [this] { SetBox(7, "0099"); }, 2, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test starts with a fixture already set up, so each case first takes that down and
        // then builds a new one. The last one is left for the test framework to take down. The
        // prepare functions reach the window through the fixture, so they work on the new one.
        TearDown();
        SetUp();
        c.prepare();
        // Entering the unknown codes may beep as well; only the beep of the button press is to be
        // counted.
        ResetBeepCount();
        Window().cmdRegister_Click(c.button);
        EXPECT_EQ(BeepCount(), 1);
        ExpectNothingSent();
        EXPECT_EQ(Focus(), Box(c.focusBox));
        // A reset row hides its register button. In the cancel case neither of the other rows was
        // filled, so both buttons are hidden whatever happens to the cancel row.
        EXPECT_EQ(Button(0)->isHidden() && Button(1)->isHidden(), c.reset || c.button == 2);
    }
}

// After a refusal the queued changes are dropped but the row and the focus stay, so a second press
// builds the whole batch again from the boxes.
TEST_F(Registration, ARefusedCommitKeepsTheRowForAnotherTry) {
    Changes().commitResult = false;
    Box(frmICRelayOrder::kSprintRunnerBox)->setFocus();
    Scan("1001");
    Scan("0007");
    ResetBeepCount();
    Window().cmdRegister_Click(1);
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_EQ(Changes().commitCount, 1);
    EXPECT_TRUE(Changes().queued.empty()) << "a second press must not send the changes twice";
    EXPECT_EQ(Box(5)->text(), "1001");
    EXPECT_EQ(Box(6)->text(), "0007");
    EXPECT_EQ(Focus(), Button(1));

    Changes().commitResult = true;
    Window().cmdRegister_Click(1);
    // Two presses but one command: the refused batch left nothing behind that the second commit
    // could have sent along.
    EXPECT_EQ(CallNames().count("AddExtraCommand"), 1);
    EXPECT_EQ(Box(5)->text(), "");
}

// The relay row is complete, so an index wrongly treated as button 0 would send an order and be
// noticed.
TEST_F(Registration, AnyOtherButtonIndexDoesNothing) {
    ScanRelay("1234", {"0001", "0002", "0003", "0004"});
    for (int index : {-1, 3, 99})
        Window().cmdRegister_Click(index);
    ExpectNothingSent();
    EXPECT_EQ(Box(0)->text(), "1234");
}

} // namespace
