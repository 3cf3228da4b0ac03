// Several clients on one event file see each other's commits.

#include "ClientTestSupport.h"
#include "DataSystem.h"
#include "RelayTeam.h"
#include "RelayTeams.h"
#include "Runner.h"
#include "sync/EventFollower.h"

namespace kavro::client::test {
namespace {

class TwoClientsTest : public BackendTest {
protected:
    static void Send(ClientSystemImpl& client, const QString& command, const QString& data) {
        ChangesData* changes = client.EventSystem()->ChangesData();
        changes->AddExtraCommand(QStringLiteral("ENTRY"), command, data);
        ASSERT_TRUE(changes->CommitChanges()) << client.LastMessage().toStdString();
    }
    static QStringList Commands(const EventRecorder& recorder) {
        QStringList commands;
        for (const QString& line : recorder.RecordLines())
            commands.append(line.section(u',', 3));
        return commands;
    }
};

TEST_P(TwoClientsTest, EachReceivesAllRecordsInStoredOrder) {
    const QString path = CreateEvent();
    auto a = ConnectedClient(path);
    auto b = ConnectedClient(path);
    EventRecorder seenByA(*a);
    EventRecorder seenByB(*b);

    Send(*a, QStringLiteral("ENTRY_CANCEL"), QStringLiteral("ENTRY_1"));
    Send(*b, QStringLiteral("ENTRY_CANCEL"), QStringLiteral("ENTRY_2"));
    Send(*a, QStringLiteral("ENTRY_INDIVIDUAL"), QStringLiteral("RUNNER_1001/zq2wd/ENTRY_3"));
    Send(*b, QStringLiteral("ENTRY_REMOVE_RELATION"), QStringLiteral("RUNNER_1001/zq2wd/ENTRY_3"));

    const QStringList expected = {QStringLiteral("ENTRY_CANCEL,ENTRY_1"),
                                  QStringLiteral("ENTRY_CANCEL,ENTRY_2"),
                                  QStringLiteral("ENTRY_INDIVIDUAL,RUNNER_1001,ENTRY_3"),
                                  QStringLiteral("ENTRY_REMOVE_RELATION,RUNNER_1001,ENTRY_3")};
    ASSERT_TRUE(WaitFor([&] {
        return Commands(seenByA).size() == 4 && Commands(seenByB).size() == 4;
    })) << seenByA.events.join(u'|').toStdString()
        << "\n"
        << seenByB.events.join(u'|').toStdString();
    EXPECT_EQ(Commands(seenByA), expected);
    EXPECT_EQ(Commands(seenByB), expected);
    // Sequences rise in delivery order, the same on both sides.
    EXPECT_EQ(seenByA.RecordLines(), seenByB.RecordLines());
    qint64 previous = 0;
    for (const QString& line : seenByA.RecordLines()) {
        EXPECT_GT(line.section(u',', 0, 0).toLongLong(), previous);
        previous = line.section(u',', 0, 0).toLongLong();
    }
    // Every batch is closed, and the last event is the closing one.
    EXPECT_EQ(seenByA.events.last(), QStringLiteral("FinishRefreshEvent"));
    EXPECT_EQ(seenByB.events.last(), QStringLiteral("FinishRefreshEvent"));
    for (const QString& event : seenByA.events + seenByB.events) {
        if (event.startsWith(QStringLiteral("Record "))) {
            EXPECT_TRUE(event.endsWith(QStringLiteral(" new")));
        }
    }
}

// The other client is told by its own poll timer; it does nothing itself.
static_assert(EventFollower::kFilePollMs <= 500, "other clients must see commits within 0.5 s");

TEST_P(TwoClientsTest, ACommitReachesAnIdleClientThroughItsPoll) {
    const QString path = CreateEvent();
    auto a = ConnectedClient(path);
    auto b = ConnectedClient(path);
    EventRecorder seenByB(*b);
    Send(*a, QStringLiteral("ENTRY_CANCEL"), QStringLiteral("ENTRY_9"));
    EXPECT_TRUE(seenByB.events.isEmpty());
    ASSERT_TRUE(
        WaitFor([&] { return seenByB.Count(QStringLiteral("FinishRefreshEvent")) == 1; }, 2000));
    EXPECT_EQ(Commands(seenByB), QStringList{QStringLiteral("ENTRY_CANCEL,ENTRY_9")});
}

TEST_P(TwoClientsTest, RunnerAndTeamChangesAreMirroredInPlace) {
    const QString path = CreateEvent();
    auto a = ConnectedClient(path);
    auto b = ConnectedClient(path);
    const RunnerPtr runnerInB = b->EventSystem()->DataSystem()->Runner(QStringLiteral("RUNNER_31"));
    const RelayTeamPtr teamInB =
        b->EventSystem()->RelayTeams()->RelayTeam(QStringLiteral("RELAY_TEAM_3"));
    ASSERT_TRUE(runnerInB && teamInB);
    EventRecorder seenByB(*b);

    ChangesData* changes = a->EventSystem()->ChangesData();
    changes->ChangeRunnerPersonal(QStringLiteral("RUNNER_31"), QStringLiteral("Hanako"), QString(),
                                  QStringLiteral("Kyoto"), QString(), QString(), QString(), 2, 2);
    changes->ChangeRunnerCard(QStringLiteral("RUNNER_31"), 777, QString());
    changes->SetTeamFlagFieldsB({QStringLiteral("OVER_AGE_TEAM")});
    changes->ChangeTeamFlags(QStringLiteral("RELAY_TEAM_3"), {QStringLiteral("OVER_AGE_TEAM")},
                             {true}, {}, {});
    ASSERT_TRUE(changes->CommitChanges());

    // No record, but the batch still ends with FinishRefreshEvent.
    ASSERT_TRUE(WaitFor([&] { return seenByB.Count(QStringLiteral("FinishRefreshEvent")) == 1; }));
    EXPECT_EQ(runnerInB->RunnerName(), QStringLiteral("Hanako"));
    EXPECT_EQ(runnerInB->Sex(), 2);
    EXPECT_EQ(b->EventSystem()->DataSystem()->RunnersByCardNumber(777).value(0), runnerInB);
    EXPECT_TRUE(teamInB->FlagB(QStringLiteral("OVER_AGE_TEAM")));
    EXPECT_EQ(b->EventSystem()->RelayTeams()->FlagFieldsB(),
              QStringList{QStringLiteral("OVER_AGE_TEAM")});
    EXPECT_EQ(teamInB->Member(1), runnerInB);
}

TEST_P(TwoClientsTest, ALaterClientGetsTheWholeHistoryAsInitialData) {
    const QString path = CreateEvent();
    auto a = ConnectedClient(path);
    for (int entry = 1; entry <= 5; ++entry)
        Send(*a, QStringLiteral("ENTRY_CANCEL"), QStringLiteral("ENTRY_%1").arg(entry));

    ClientSystemImpl late;
    EventRecorder seen(late);
    late.Init(nullptr, QStringLiteral("RelayEntry"), true);
    late.ExtraDataSystem()->EventDefinition()->ExtraDataFiles()->Register(
        QStringLiteral("ENTRY"), QStringLiteral("Entry.dat"), true, 1, 0);
    late.Connect(path, 0);
    ASSERT_TRUE(WaitConnected(late));
    EXPECT_EQ(
        Commands(seen),
        (QStringList{QStringLiteral("ENTRY_CANCEL,ENTRY_1"), QStringLiteral("ENTRY_CANCEL,ENTRY_2"),
                     QStringLiteral("ENTRY_CANCEL,ENTRY_3"), QStringLiteral("ENTRY_CANCEL,ENTRY_4"),
                     QStringLiteral("ENTRY_CANCEL,ENTRY_5")}));
    for (const QString& event : seen.events) {
        if (event.startsWith(QStringLiteral("Record "))) {
            EXPECT_TRUE(event.endsWith(QStringLiteral(" init")));
        }
    }
    EXPECT_EQ(seen.Count(QStringLiteral("FinishRefreshEvent")), 1);
}

TEST_P(TwoClientsTest, AHandlerThatCommitsDoesNotReorderRecords) {
    const QString path = CreateEvent();
    auto a = ConnectedClient(path);
    EventRecorder seen(*a);
    bool answered = false;
    QObject::connect(a->EventSystem()->ChangesData(), &ChangesData::GotExtraChangesData,
                     [&](const QString&, const QString& line, bool) {
                         if (!answered && line.contains(QStringLiteral("ENTRY_1"))) {
                             answered = true;
                             Send(*a, QStringLiteral("ENTRY_CANCEL"), QStringLiteral("ENTRY_3"));
                         }
                     });
    ChangesData* changes = a->EventSystem()->ChangesData();
    changes->AddExtraCommand(QStringLiteral("ENTRY"), QStringLiteral("ENTRY_CANCEL"),
                             QStringLiteral("ENTRY_1"));
    changes->AddExtraCommand(QStringLiteral("ENTRY"), QStringLiteral("ENTRY_CANCEL"),
                             QStringLiteral("ENTRY_2"));
    ASSERT_TRUE(changes->CommitChanges());
    ASSERT_TRUE(WaitFor([&] { return Commands(seen).size() == 3; }));
    EXPECT_EQ(Commands(seen), (QStringList{QStringLiteral("ENTRY_CANCEL,ENTRY_1"),
                                           QStringLiteral("ENTRY_CANCEL,ENTRY_2"),
                                           QStringLiteral("ENTRY_CANCEL,ENTRY_3")}));
    EXPECT_EQ(seen.Count(QStringLiteral("FinishRefreshEvent")), 2);
}

KAVRO_ON_BOTH_BACKENDS(TwoClientsTest);

} // namespace
} // namespace kavro::client::test
