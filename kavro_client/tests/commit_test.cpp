// ChangesData: queued changes, all-or-nothing commits, the echo of extra
// commands, and the operation log.

#include "ClientTestSupport.h"
#include "DataSystem.h"
#include "OperationLog.h"
#include "RelayTeam.h"
#include "RelayTeams.h"
#include "Runner.h"
#include "sync/EventFollower.h"

#include <QSignalSpy>

namespace kavro::client::test {
namespace {

// A client connected to a new event of the test's backend.
class CommitBase : public ClientTest {
protected:
    // Needs the backend to be chosen and ClientTest::SetUp to have run. changes_ and runners_ are
    // plain pointers obtained through client_, so they must not be used once client_ is replaced
    // or gone.
    void ConnectToNewEvent() {
        path_ = CreateEvent();
        client_ = ConnectedClient(path_);
        changes_ = client_->EventSystem()->ChangesData();
        runners_ = client_->EventSystem()->DataSystem();
    }
    // The event as a new connection reads it.
    ChangeSet Stored() {
        // Opens a second store on the same event and reads from default marks, that is from the
        // beginning. The client's own copy is not involved, so a value found here was really
        // stored. A failed read marks the test as failed but still returns, so callers check sizes
        // before indexing.
        QString error;
        auto store = OpenEventStore(path_, &error);
        ChangeSet all;
        EXPECT_TRUE(store && store->ReadChanges(StoreMarks(), &all, &error)) << error.toStdString();
        return all;
    }
    // Returns a pointer into the given change set, or null if the number is absent. The set must
    // stay alive while the pointer is used, which is why tests keep the result of Stored() in a
    // local variable.
    static const RunnerRow* FindRunner(const ChangeSet& all, int number) {
        for (const RunnerRow& row : all.runners) {
            if (row.number == number)
                return &row;
        }
        return nullptr;
    }

    QString path_;
    std::unique_ptr<ClientSystemImpl> client_;
    ChangesData* changes_ = nullptr;
    DataSystem* runners_ = nullptr;
};

// The test parameter is kept out of CommitBase because AtomicCommitTest needs a different one, a
// backend together with a case number.
class CommitTest : public CommitBase, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        // The backend has to be selected before the event is created. GTEST_SKIP returns from
        // here, so nothing is connected when there is no server to test against.
        if (!UseBackend(GetParam()))
            GTEST_SKIP() << "no test server";
        ClientTest::SetUp();
        ConnectToNewEvent();
    }
};

TEST_P(CommitTest, ARelayRegistrationIsMirroredAndEchoed) {
    // Attached before the commit so that it sees every event the commit leads to.
    EventRecorder recorder(*client_);
    const RunnerPtr runner = runners_->Runner(QStringLiteral("RUNNER_51"));
    ASSERT_TRUE(runner);
    changes_->ChangeRunnerPersonal(QStringLiteral("RUNNER_51"), QStringLiteral("Taro"),
                                   QStringLiteral("TARO"), QStringLiteral("Club"),
                                   QStringLiteral("CLUB"), QStringLiteral("JPN"),
                                   QStringLiteral("Japan"), 1, 1);
    changes_->ChangeRunnerCard(QStringLiteral("RUNNER_51"), 123456, QStringLiteral("rental"));
    changes_->ChangeRunnerPhoneNumber(QStringLiteral("RUNNER_51"), QStringLiteral("090"));
    changes_->ChangeRunnerMemo(QStringLiteral("RUNNER_51"), QStringLiteral("late"));
    // One string carries several words, divided by the /zq2wd/ separator. Here they are
    // RELAY_TEAM_5, ENTRY_12 and ENTRY_7.
    changes_->AddExtraCommand(QStringLiteral("ENTRY"), QStringLiteral("ENTRY_RELAY"),
                              QStringLiteral("RELAY_TEAM_5/zq2wd/ENTRY_12/zq2wd/ENTRY_7"));
    // Queued changes block termination until they are committed or discarded.
    EXPECT_FALSE(client_->CanTerminate());
    ASSERT_TRUE(changes_->CommitChanges()) << client_->LastMessage().toStdString();
    EXPECT_EQ(changes_->PendingCount(), 0);
    EXPECT_TRUE(client_->CanTerminate());

    // The same object shows the new values at once.
    EXPECT_EQ(runner->RunnerName(), QStringLiteral("Taro"));
    EXPECT_EQ(runner->DisplayName(), QStringLiteral("Taro"));
    EXPECT_EQ(runner->CountryName2(), QStringLiteral("Japan"));
    EXPECT_EQ(runner->Age(), 1);
    EXPECT_EQ(runner->CardNumber(), 123456);
    EXPECT_EQ(runner->CardMemo(), QStringLiteral("rental"));
    EXPECT_EQ(runner->PhoneNumber(), QStringLiteral("090"));
    EXPECT_EQ(runner->Memo(), QStringLiteral("late"));
    // The lookup by card number must follow the change too. value(0) gives a null runner for an
    // empty list, so a miss fails the comparison instead of reading past the end.
    EXPECT_EQ(runners_->RunnersByCardNumber(123456).value(0), runner);

    // The record comes back from the event loop, not inside CommitChanges.
    EXPECT_TRUE(recorder.events.isEmpty());
    ASSERT_TRUE(WaitFor([&] { return recorder.Count(QStringLiteral("FinishRefreshEvent")) == 1; }));
    ASSERT_EQ(recorder.events.size(), 2);
    // A recorded line is split at its commas: three leading fields with the terminal second, then
    // the command name, then its words, so three words make seven fields. If there is no line,
    // value(0) is an empty string and the size check stops the test.
    const QStringList fields = recorder.RecordLines().value(0).split(u',');
    ASSERT_EQ(fields.size(), 7);
    EXPECT_EQ(fields[1], client_->EventSystem()->EventInfo()->TerminalName());
    EXPECT_EQ(fields.mid(3),
              (QStringList{QStringLiteral("ENTRY_RELAY"), QStringLiteral("RELAY_TEAM_5"),
                           QStringLiteral("ENTRY_12"), QStringLiteral("ENTRY_7")}));
    EXPECT_TRUE(recorder.events[0].endsWith(QStringLiteral(" new")));

    const ChangeSet stored = Stored();
    ASSERT_TRUE(FindRunner(stored, 51));
    EXPECT_EQ(FindRunner(stored, 51)->name1, QStringLiteral("Taro"));
    ASSERT_EQ(stored.records.size(), 1);
    // The store keeps the words in their joined form; the comma form exists in the echoed line.
    EXPECT_EQ(stored.records[0].data, QStringLiteral("RELAY_TEAM_5/zq2wd/ENTRY_12/zq2wd/ENTRY_7"));
}

// Each case queues a valid change and an extra command first, then one that
// cannot be applied; nothing of the batch may reach the event.
struct FailingBatch {
    // Shown through SCOPED_TRACE, as the test name itself holds just the case number.
    const char* label;
    std::function<void(ChangesData*)> failingCall;
    // A part of the expected message; the test looks for it anywhere in the text.
    const char* messagePart;
};

// The parameter pairs a backend with an index into FailingBatches().
class AtomicCommitTest : public CommitBase,
                         public ::testing::WithParamInterface<std::tuple<Backend, int>> {
protected:
    void SetUp() override {
        if (!UseBackend(std::get<0>(GetParam())))
            GTEST_SKIP() << "no test server";
        ClientTest::SetUp();
        ConnectToNewEvent();
    }
};

const std::vector<FailingBatch>& FailingBatches() {
    // A static inside the function is built on the first call. The instantiation below asks for
    // the size while the program is still initializing its globals, when a namespace-level vector
    // in another order might not be built yet.
    static const std::vector<FailingBatch> cases = {
        {"unknown runner (fails inside the transaction)",
         [](ChangesData* c) {
             c->ChangeRunnerMemo(QStringLiteral("RUNNER_9999"), QStringLiteral("x"));
         },
         "Runner 9999 is not in the event"},
        {"unknown team (fails inside the transaction)",
         [](ChangesData* c) {
             c->ChangeTeamName(QStringLiteral("RELAY_TEAM_77"), QStringLiteral("x"));
         },
         "Relay team 77 is not in the event"},
        {"comma in a command word",
         [](ChangesData* c) {
             // Echoed lines are split at commas, so a comma inside a word would read as one field
             // more.
             c->AddExtraCommand(QStringLiteral("ENTRY"), QStringLiteral("ENTRY_INDIVIDUAL"),
                                QStringLiteral("RUNNER_1001/zq2wd/Smith, Jr."));
         },
         "contains a comma"},
        {"line break in a command word",
         [](ChangesData* c) {
             c->AddExtraCommand(QStringLiteral("ENTRY"), QStringLiteral("ENTRY_CANCEL"),
                                QStringLiteral("ENTRY_1\nENTRY_2"));
         },
         "holds a line break"},
        {"empty command word",
         [](ChangesData* c) {
             // Two separators in a row leave an empty word between RELAY_TEAM_1 and ENTRY_7.
             c->AddExtraCommand(QStringLiteral("ENTRY"), QStringLiteral("ENTRY_RELAY"),
                                QStringLiteral("RELAY_TEAM_1/zq2wd//zq2wd/ENTRY_7"));
         },
         "is empty"},
        {"malformed runner id",
         [](ChangesData* c) { c->ChangeRunnerCard(QStringLiteral("RUNNER_12x"), 5, QString()); },
         "\"RUNNER_12x\" is not a runner id"},
        {"flag names and values differ",
         [](ChangesData* c) {
             // The first pair of lists belongs to the B flags and has one name but no value; the A
             // pair after it matches.
             c->ChangeTeamFlags(QStringLiteral("RELAY_TEAM_1"), {QStringLiteral("B1")}, {},
                                {QStringLiteral("A1")}, {true});
         },
         "names and"},
    };
    return cases;
}

TEST_P(AtomicCommitTest, AFailingChangeLeavesNothingAppliedAndTheQueueKept) {
    const FailingBatch& c = FailingBatches()[static_cast<std::size_t>(std::get<1>(GetParam()))];
    SCOPED_TRACE(c.label);
    EventRecorder recorder(*client_);
    // Three valid changes go ahead of the failing one. If changes were applied one by one, these
    // would show up in the client or in the store.
    changes_->ChangeRunnerPersonal(QStringLiteral("RUNNER_11"), QStringLiteral("Changed"),
                                   QString(), QString(), QString(), QString(), QString(), 2, 1);
    changes_->AddExtraCommand(QStringLiteral("ENTRY"), QStringLiteral("ENTRY_CANCEL"),
                              QStringLiteral("ENTRY_7"));
    changes_->SetTeamFlagFieldsB({QStringLiteral("OVER_AGE_TEAM")});
    c.failingCall(changes_);

    EXPECT_FALSE(changes_->CommitChanges());
    // Three valid changes and the failing one. Even a call with bad arguments enters the queue,
    // and it is the commit that refuses the batch.
    EXPECT_EQ(changes_->PendingCount(), 4);
    EXPECT_FALSE(client_->CanTerminate());
    EXPECT_TRUE(client_->LastMessage().contains(QString::fromUtf8(c.messagePart)))
        << client_->LastMessage().toStdString();
    EXPECT_TRUE(client_->LastMessage().startsWith(QStringLiteral("Nothing was saved")));
    // The desk drops a refused queue: the message claims nothing about keeping it.
    EXPECT_TRUE(client_->LastMessage().contains(QStringLiteral("did not reach the event")));
    EXPECT_FALSE(client_->LastMessage().contains(QStringLiteral("kept")));

    EXPECT_EQ(runners_->Runner(QStringLiteral("RUNNER_11"))->RunnerName(), QString());
    const ChangeSet stored = Stored();
    EXPECT_EQ(FindRunner(stored, 11)->name1, QString());
    EXPECT_TRUE(stored.records.isEmpty());
    // The fallback "?" tells a missing field list from an empty one: the list must be present in
    // the stored event and still empty.
    EXPECT_EQ(stored.flagFieldsB.value_or(QStringList{QStringLiteral("?")}), QStringList());
    // An echo would arrive through the event loop, so its absence means something only after time
    // for two polls has passed.
    QTest::qWait(EventFollower::kFilePollMs * 2);
    EXPECT_EQ(recorder.Count(QStringLiteral("FinishRefreshEvent")), 0);

    changes_->DiscardChanges();
    // Discarding is what frees the client to terminate after a refused commit.
    EXPECT_TRUE(client_->CanTerminate());
    EXPECT_TRUE(changes_->CommitChanges()); // an empty queue commits nothing
}

// Two backends times seven cases give 14 tests. Range excludes its upper end, so the indexes run
// from 0 to 6, and a case added to the list is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(
    Cases, AtomicCommitTest,
    ::testing::Combine(::testing::Values(Backend::File, Backend::Server),
                       ::testing::Range(0, static_cast<int>(FailingBatches().size()))),
    [](const auto& info) {
        // Yields names such as File0 or Server6. The case number is used because gtest does not
        // accept the spaces and brackets of the labels in a test name.
        return std::string(std::get<0>(info.param) == Backend::File ? "File" : "Server") +
               std::to_string(std::get<1>(info.param));
    });

// The caller hears about the bad word at once, before any commit; the message quotes the whole
// command data.
TEST_P(CommitTest, ACommandWithACommaIsReportedWhenItIsAdded) {
    QSignalSpy messages(client_.get(), &ClientSystem::MessageChanged);
    changes_->AddExtraCommand(QStringLiteral("ENTRY"), QStringLiteral("ENTRY_CANCEL"),
                              QStringLiteral("a,b"));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages[0][0].toString().contains(QStringLiteral("\"a,b\"")));
}

TEST_P(CommitTest, CommitWhileDisconnectedKeepsTheQueue) {
    client_->Disconnect();
    // Changes can still be queued without a connection. The commit then fails and leaves the count
    // at 1, so the caller decides whether to discard.
    changes_->ChangeRunnerMemo(QStringLiteral("RUNNER_11"), QStringLiteral("x"));
    EXPECT_FALSE(changes_->CommitChanges());
    EXPECT_EQ(changes_->PendingCount(), 1);
    EXPECT_TRUE(client_->LastMessage().contains(QStringLiteral("not connected")));
}

TEST_P(CommitTest, TeamFlagsFieldListsAndNames) {
    RelayTeams* teams = client_->EventSystem()->RelayTeams();
    const RelayTeamPtr team = teams->RelayTeam(QStringLiteral("RELAY_TEAM_2"));
    ASSERT_TRUE(team);
    changes_->SetTeamFlagFieldsA({QStringLiteral("FRESHMEN_TEAM"), QStringLiteral("WOMEN_TEAM")});
    changes_->SetTeamFlagFieldsB({QStringLiteral("OVER_AGE_TEAM")});
    // The B names and values come first, then the A ones, and each value belongs to the name at
    // the same position: FRESHMEN_TEAM is false and WOMEN_TEAM true.
    changes_->ChangeTeamFlags(
        QStringLiteral("RELAY_TEAM_2"), {QStringLiteral("OVER_AGE_TEAM")}, {true},
        {QStringLiteral("FRESHMEN_TEAM"), QStringLiteral("WOMEN_TEAM")}, {false, true});
    changes_->ChangeTeamName(QStringLiteral("RELAY_TEAM_2"), QStringLiteral("North"));
    ASSERT_TRUE(changes_->CommitChanges()) << client_->LastMessage().toStdString();
    EXPECT_EQ(teams->FlagFieldsA(),
              (QStringList{QStringLiteral("FRESHMEN_TEAM"), QStringLiteral("WOMEN_TEAM")}));
    EXPECT_EQ(teams->FlagFieldsB(), QStringList{QStringLiteral("OVER_AGE_TEAM")});
    EXPECT_TRUE(team->FlagB(QStringLiteral("OVER_AGE_TEAM")));
    EXPECT_TRUE(team->FlagA(QStringLiteral("WOMEN_TEAM")));
    EXPECT_FALSE(team->FlagA(QStringLiteral("FRESHMEN_TEAM")));
    EXPECT_FALSE(team->FlagA(QStringLiteral("women_team"))); // names compare exactly
    EXPECT_EQ(team->TeamName(), QStringLiteral("North"));
    // The members stay in their places.
    EXPECT_EQ(team->Member(1)->ObjectId(), QStringLiteral("RUNNER_21"));
    // The second place of team 2 has no runner and must stay null after the rename.
    EXPECT_FALSE(team->Member(2));

    // Setting only one flag keeps the others.
    changes_->ChangeTeamFlags(QStringLiteral("RELAY_TEAM_2"), {}, {},
                              {QStringLiteral("FRESHMEN_TEAM")}, {true});
    ASSERT_TRUE(changes_->CommitChanges());
    // This flag was false after the first commit. The other two were not named in the second call
    // and keep their values, so a flag change merges into the stored flags and does not replace
    // them.
    EXPECT_TRUE(team->FlagA(QStringLiteral("FRESHMEN_TEAM")));
    EXPECT_TRUE(team->FlagA(QStringLiteral("WOMEN_TEAM")));
    EXPECT_TRUE(team->FlagB(QStringLiteral("OVER_AGE_TEAM")));
}

TEST_P(CommitTest, OperationLogLinesAreListedOnceStoredWithTerminalAndTime) {
    kavro::OperationLog* log = client_->OperationLog();
    QSignalSpy changed(log, &OperationLog::LinesChanged);
    // One second of slack, so that the comparison with the stored time does not hang on fractions
    // of a second.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    log->Add(1, QString(), QStringLiteral("relay [05] North"));
    log->AddRunner(runners_->Runner(QStringLiteral("RUNNER_1001")), QStringLiteral("Sato"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(log->Lines().isEmpty()); // nothing is listed before it is stored
    log->Flush();
    // Both lines were stored by one flush, which reports them with a single signal.
    EXPECT_EQ(changed.count(), 1);
    const QList<OperationLine> lines = log->Lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].sequence, 1);
    EXPECT_EQ(lines[0].text, QStringLiteral("relay [05] North"));
    EXPECT_EQ(lines[0].terminal, client_->EventSystem()->EventInfo()->TerminalName());
    EXPECT_GE(lines[0].time, before);
    // AddRunner records the runner's id as the code of the line.
    EXPECT_EQ(lines[1].code, QStringLiteral("RUNNER_1001"));
    EXPECT_EQ(Stored().logLines.size(), 2);

    // A line that cannot be stored is not kept for a later attempt: the
    // message says so, and the next connection stores nothing of it.
    client_->Disconnect();
    log->Add(1, QString(), QStringLiteral("offline"));
    log->Flush();
    EXPECT_TRUE(client_->LastMessage().contains(QStringLiteral("not saved")))
        << client_->LastMessage().toStdString();
    client_->Connect(path_, 0);
    ASSERT_TRUE(WaitConnected(*client_));
    // The offline line would be written here if it had been kept, since the client is connected
    // again. Both counts must stay at 2.
    log->Flush();
    EXPECT_EQ(log->Lines().size(), 2);
    EXPECT_EQ(Stored().logLines.size(), 2);
}

// The desk's order of calls: changes, log lines, commit, flush; a refused
// commit is dropped with its lines and the official registers again.
TEST_P(CommitTest, ARegistrationsLogLinesAreStoredWithItsCommitOrNotAtAll) {
    kavro::OperationLog* log = client_->OperationLog();
    // Returns whether the commit succeeded. The line is added before the commit so that it is
    // stored together with the change.
    const auto registerMemo = [&](const QString& runnerId) {
        changes_->ChangeRunnerMemo(runnerId, QStringLiteral("registered"));
        log->Add(1, QString(), QStringLiteral("sprint %1").arg(runnerId));
        const bool committed = changes_->CommitChanges();
        if (!committed)
            changes_->DiscardChanges();
        log->Flush();
        return committed;
    };

    // The id lacks the RUNNER_ prefix. The change is queued all the same and refused by the
    // commit, which takes the log line with it.
    EXPECT_FALSE(registerMemo(QStringLiteral("1001"))); // not a runner id: refused
    EXPECT_TRUE(log->Lines().isEmpty());
    EXPECT_TRUE(Stored().logLines.isEmpty());

    ASSERT_TRUE(registerMemo(QStringLiteral("RUNNER_1001")))
        << client_->LastMessage().toStdString();
    const ChangeSet stored = Stored();
    ASSERT_EQ(stored.logLines.size(), 1);
    EXPECT_EQ(stored.logLines[0].text, QStringLiteral("sprint RUNNER_1001"));
    ASSERT_EQ(log->Lines().size(), 1); // listed at once, as stored
    // The listed line carries the sequence number of the stored one, so both refer to the same
    // entry.
    EXPECT_EQ(log->Lines()[0].sequence, stored.logLines[0].sequence);
    // Stamped with the commit, like the runner's change.
    EXPECT_EQ(log->Lines()[0].time.toUTC(), stored.logLines[0].time.toUTC());
    // Time for two polls, in which the client can read back its own line.
    QTest::qWait(EventFollower::kFilePollMs * 2);
    EXPECT_EQ(log->Lines().size(), 1); // the copy read back is not listed again
}

TEST_P(CommitTest, PrepareTerminateStoresTheLogAndCloses) {
    // No Flush follows, so PrepareTerminate has to write the line itself, and before it
    // disconnects, because a line cannot be stored without a connection.
    client_->OperationLog()->Add(1, QString(), QStringLiteral("last words"));
    client_->PrepareTerminate();
    EXPECT_EQ(client_->State(), ClientSystem::kStateDisconnected);
    const ChangeSet stored = Stored();
    ASSERT_EQ(stored.logLines.size(), 1);
    EXPECT_EQ(stored.logLines[0].text, QStringLiteral("last words"));
}

TEST_P(CommitTest, OutputListPreparesTheStartList) {
    changes_->ChangeRunnerPersonal(QStringLiteral("RUNNER_11"), QStringLiteral("Taro"), QString(),
                                   QStringLiteral("Club"), QString(), QString(), QString(), 1, 1);
    ASSERT_TRUE(changes_->CommitChanges());
    QSignalSpy prepared(client_.get(), &ClientSystemImpl::ListPrepared);
    client_->OutputList(QStringLiteral("print"), QStringLiteral("all"),
                        QStringLiteral("start-list"), QString(), QStringLiteral("default"));
    // The list is ready when OutputList returns; no wait is needed before PreparedList is read.
    ASSERT_EQ(prepared.count(), 1);
    const StartList& list = *client_->PreparedList();
    EXPECT_EQ(list.listName, QStringLiteral("start-list"));
    EXPECT_EQ(list.style, QStringLiteral("default"));
    ASSERT_EQ(list.teams.size(), 5);
    // Teams and legs are indexed from 0, so teams[1].legs[1] is leg 2 of team 2. A leg without a
    // runner keeps its place in the list with a null runner.
    EXPECT_EQ(list.teams[1].legs.size(), 4);
    EXPECT_FALSE(list.teams[1].legs[1].runner); // team 2, leg 2: no runner
    EXPECT_EQ(list.teams[0].legs[0].runner->name1, QStringLiteral("Taro"));
    EXPECT_EQ(list.sprintRunners.size(), 10);
    const QStringList text = list.TextLines();
    EXPECT_TRUE(text.contains(QStringLiteral("[01] Team 1")));
    // RUNNER_11 runs leg 1 of team 1. Its number is padded to three digits, while the team number
    // above is padded to two.
    EXPECT_TRUE(text.contains(QStringLiteral("    1  (011)  Taro  Club")));
    EXPECT_TRUE(text.contains(QStringLiteral("    2  (no runner)")));
}

KAVRO_ON_BOTH_BACKENDS(CommitTest);

} // namespace
} // namespace kavro::client::test
