// Edit menu: cancel relay input and cancel sprint input, answered through
// the modal seam.

#include "DeskWindowSupport.h"
#include "ModalSeam.h"
#include "WindowHelpers.h"

#include <QAction>

#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::test;

namespace {

// Runs the two cancel commands of the Edit menu and checks both the questions they ask and the
// calls they send. A test queues its answers in ScopedModalAnswers before it triggers the action,
// since the dialogs run inside the trigger. A command asks for a number, looks it up, asks for
// confirmation, then sends its changes and commits them once. Calls are flattened to texts of the
// form name(arg,arg), so a whole sequence is compared together with its order.
QString CallText(const FakeChangesData::Call& call) {
    return call.name + u'(' + call.args.join(u',') + u')';
}

// One string with a line per call makes a failing comparison print as a line-by-line difference
// instead of two long lists.
std::string Lines(const QStringList& texts) {
    return texts.join(u'\n').toStdString();
}

// Connects the window before each test and offers the two menu actions as plain calls. Sent
// returns the recorded calls as texts, in the order AllCalls gives them.
class CancelInput : public RelayOrderWindowFixture {
protected:
    void SetUp() override {
        RelayOrderWindowFixture::SetUp();
        Connect();
    }
    QStringList Sent() const {
        QStringList texts;
        for (const FakeChangesData::Call& call : AllCalls())
            texts.append(CallText(call));
        return texts;
    }
    void CancelRelay() { Window().mnuEditCancelRelay->trigger(); }
    void CancelSprint() { Window().mnuEditCancelSprint->trigger(); }
};

TEST_F(CancelInput, AnswersBelowOneEndWithoutAQuestion) {
    // Besides plain 0 and a negative number these are a text without a number, an empty answer,
    // 0.4, which rounds to 0, and nullopt, which stands for the Cancel button.
    const std::optional<QString> answers[] = {QString("0"), QString("-3"),  QString("abc"),
                                              QString(""),  QString("0.4"), std::nullopt};
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer ? answer->toStdString() : "Cancel");
        for (bool relay : {true, false}) {
            // A new set of answers for each pass keeps the count of questions to this one trigger.
            ScopedModalAnswers modal;
            modal.QueueInput(answer);
            relay ? CancelRelay() : CancelSprint();
            // A single question means that neither a confirmation nor a second request for a
            // number followed. That is the difference from an unknown number, which is asked for
            // again.
            ASSERT_EQ(modal.Questions().size(), 1u);
            EXPECT_EQ(modal.Questions()[0].kind, ModalQuestion::Kind::Input);
            EXPECT_EQ(modal.Questions()[0].text, relay ? "Team number:" : "Runner number:");
            EXPECT_EQ(modal.Questions()[0].title,
                      relay ? "Cancel Relay Input" : "Cancel Sprint Input");
            EXPECT_EQ(modal.Questions()[0].defaultValue, "");
        }
    }
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_EQ(Changes().commitCount, 0);
}

TEST_F(CancelInput, HalvesRoundToTheEvenNumber) {
    Client().AddTeam(6, "Six", 2);
    Client().AddTeam(8, "Eight", 2);
    struct Case {
        QString answer, question;
    };
    // 6.5 is the telling case: rounding halves up would give 7, but the expected team is 6. 7.5
    // gives 8 under either rule. The last answer shows that leading blanks are skipped and text
    // after the number is ignored.
    const Case cases[] = {{"7.5", "Clear the input of [08] Eight"},
                          {"6.5", "Clear the input of [06] Six"},
                          {" 8 teams", "Clear the input of [08] Eight"}};
    for (const Case& c : cases) {
        ScopedModalAnswers modal;
        modal.QueueInput(c.answer).QueueMessage(MessageBoxResult::No);
        CancelRelay();
        // The number and the confirmation. A third question would mean that the number was not
        // found.
        ASSERT_EQ(modal.Questions().size(), 2u) << c.answer.toStdString();
        EXPECT_EQ(modal.Questions()[1].text, c.question);
        EXPECT_EQ(modal.Questions()[1].buttons, MessageButtons::YesNo);
        EXPECT_EQ(modal.Questions()[1].icon, MessageIcon::Information);
        EXPECT_EQ(modal.Questions()[1].title, "Cancel Relay Input");
    }
    EXPECT_TRUE(Sent().isEmpty()) << "a No sends nothing";
}

TEST_F(CancelInput, AnUnknownNumberAsksAgain) {
    ScopedModalAnswers modal;
    // 99 and 98 belong to no team, so the input is repeated until 5 names one. Three inputs and
    // one confirmation make the four questions, with the confirmation at index 3.
    modal.QueueInput(QString("99")).QueueInput(QString("98")).QueueInput(QString("5"));
    modal.QueueMessage(MessageBoxResult::Yes);
    CancelRelay();
    ASSERT_EQ(modal.Questions().size(), 4u);
    EXPECT_EQ(modal.Questions()[2].kind, ModalQuestion::Kind::Input);
    EXPECT_EQ(modal.Questions()[3].text, "Clear the input of [05] North");
    EXPECT_EQ(Changes().commitCount, 1);
}

TEST_F(CancelInput, CancelRelayEmptiesTheRunnersAndResetsTheFlags) {
    // The third leg gets no entry, which is why no relation is removed for RUNNER_53 below.
    Record("ENTRY_RELAY", {"RELAY_TEAM_5", "ENTRY_1", "ENTRY_2", ""});
    auto leg2 = std::static_pointer_cast<FakeRunner>(north_->members[1]);
    auto leg3 = std::static_pointer_cast<FakeRunner>(north_->members[2]);
    // A phone number on leg 2 and a memo on leg 3 show that these two fields are emptied just
    // where they hold something. Members count from 0, so index 1 is leg 2.
    leg2->phone = "03-1";
    leg3->memo = "memo";
    Client().Teams().flagFieldsA = {"FRESHMEN_TEAM", "WOMEN_TEAM"};
    ScopedModalAnswers modal;
    modal.QueueInput(QString("5")).QueueMessage(MessageBoxResult::Yes);
    CancelRelay();

    // The order matters: leg by leg come the personal data, the card, then a phone number or memo
    // if there is one, then the relation to the entry. The team's flags follow after the last leg,
    // list B before list A, all set to 0.
    const QStringList expected = {
        "ChangeRunnerPersonal(RUNNER_51,,,,,,,0,0)",
        "ChangeRunnerCard(RUNNER_51,0,)",
        "AddExtraCommand(ENTRY,ENTRY_REMOVE_RELATION,RUNNER_51/zq2wd/ENTRY_1)",
        "ChangeRunnerPersonal(RUNNER_52,,,,,,,0,0)",
        "ChangeRunnerCard(RUNNER_52,0,)",
        "ChangeRunnerPhoneNumber(RUNNER_52,)",
        "AddExtraCommand(ENTRY,ENTRY_REMOVE_RELATION,RUNNER_52/zq2wd/ENTRY_2)",
        "ChangeRunnerPersonal(RUNNER_53,,,,,,,0,0)",
        "ChangeRunnerCard(RUNNER_53,0,)",
        "ChangeRunnerMemo(RUNNER_53,)",
        "ChangeTeamFlags(RELAY_TEAM_5,B:OVER_AGE_TEAM=0,A:FRESHMEN_TEAM=0,A:WOMEN_TEAM=0)",
    };
    EXPECT_EQ(Lines(Sent()), Lines(expected));
    EXPECT_EQ(Changes().commitCount, 1);
    // The accepted commit has taken the changes, so nothing is left over for a later one.
    EXPECT_TRUE(Changes().queued.empty());
    EXPECT_TRUE(Client().operationLog.lines.isEmpty()) << "no log line";
}

TEST_F(CancelInput, EmptyFlagListsGiveFourEmptyLists) {
    Client().Teams().flagFieldsA.clear();
    Client().Teams().flagFieldsB.clear();
    twenty_->members[1] = nullptr; // a leg without a runner is skipped
    ScopedModalAnswers modal;
    modal.QueueInput(QString("20")).QueueMessage(MessageBoxResult::Yes);
    CancelRelay();
    // The flags call is still sent, just without a flag in it. The leg without a runner leaves no
    // trace, and the one after the card of RUNNER_201 is already the team's call.
    const QStringList expected = {
        "ChangeRunnerPersonal(RUNNER_201,,,,,,,0,0)",
        "ChangeRunnerCard(RUNNER_201,0,)",
        "ChangeTeamFlags(RELAY_TEAM_20)",
    };
    EXPECT_EQ(Lines(Sent()), Lines(expected));
}

TEST_F(CancelInput, CancelSprintEmptiesTheRunnerAndRemovesItsEntry) {
    Record("ENTRY_INDIVIDUAL", {"RUNNER_1001", "ENTRY_7"});
    // Gives the runner a phone number so that the call which empties it appears in the sequence.
    sato_->phone = "090";
    ScopedModalAnswers modal;
    modal.QueueInput(QString("1001")).QueueMessage(MessageBoxResult::Yes);
    CancelSprint();
    ASSERT_EQ(modal.Questions().size(), 2u);
    EXPECT_EQ(modal.Questions()[1].text, "Clear the input of (1001) Sato");
    EXPECT_EQ(modal.Questions()[1].title, "Cancel Sprint Input");
    // The same steps as for one leg of a relay, but without a flags call at the end, as no team is
    // involved.
    const QStringList expected = {
        "ChangeRunnerPersonal(RUNNER_1001,,,,,,,0,0)",
        "ChangeRunnerCard(RUNNER_1001,0,)",
        "ChangeRunnerPhoneNumber(RUNNER_1001,)",
        "AddExtraCommand(ENTRY,ENTRY_REMOVE_RELATION,RUNNER_1001/zq2wd/ENTRY_7)",
    };
    EXPECT_EQ(Lines(Sent()), Lines(expected));
    EXPECT_EQ(Changes().commitCount, 1);
}

TEST_F(CancelInput, NoInTheConfirmationSendsNothing) {
    ScopedModalAnswers modal;
    modal.QueueInput(QString("1002")).QueueMessage(MessageBoxResult::No);
    CancelSprint();
    // The input and the confirmation were both shown, so it is the No that stops the command, and
    // it stops before any commit.
    EXPECT_EQ(modal.Questions().size(), 2u);
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_EQ(Changes().commitCount, 0);
}

TEST_F(CancelInput, ARefusedCommitDropsTheChanges) {
    Changes().commitResult = false;
    ScopedModalAnswers modal;
    modal.QueueInput(QString("1002")).QueueMessage(MessageBoxResult::Yes);
    // Reset right before the trigger, so the one beep counted below belongs to the refused commit.
    ResetBeepCount();
    CancelSprint();
    EXPECT_EQ(Changes().commitCount, 1);
    EXPECT_TRUE(Changes().queued.empty()) << "nothing left to go out with a later commit";
    EXPECT_EQ(BeepCount(), 1);
}

} // namespace
