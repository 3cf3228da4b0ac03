// Object ids with leading zeros, malformed ids, and what runners and teams show.

#include "ClientTestSupport.h"
#include "DataSystem.h"
#include "RelayTeam.h"
#include "RelayTeams.h"
#include "Runner.h"
#include "impl/ObjectKeys.h"

namespace kavro::client::test {
namespace {

// Checks how object ids are parsed and how runners and teams are then found and shown by a
// connected client. The first test calls ObjectNumber directly with a prefix; the LookupTest cases
// go through the client's DataSystem and RelayTeams, whose pointers SetUp fetches anew for each
// test. In the tables 0 stands for no match, and a failed lookup is folded into 0 before it is
// compared. The expected values rest on the event from CreateEvent, where runner 23 is leg 3 of
// team 2 and the sprint numbers end at 1010.
struct KeyCase {
    const char* key;
    int runner; // 0: no runner
};

TEST(ObjectNumberTest, ParsesOnlyWellFormedIds) {
    const std::vector<KeyCase> cases = {
        {"RUNNER_12", 12},
        {"RUNNER_0012", 12},
        {"runner_0012", 12},
        {"RUNNER_000000000000000012", 12},
        {"RUNNER_2147483647", 2147483647},
        {"RUNNER_2147483648", 0},
        {"RUNNER_99999999999999999999", 0},
        {"RUNNER_0", 0},
        {"RUNNER_0000", 0},
        {"RUNNER_", 0},
        {"RUNNER", 0},
        {"RUNNER_-12", 0},
        {"RUNNER_+12", 0},
        {"RUNNER_ 12", 0},
        {"RUNNER_12 ", 0},
        {"RUNNER_12a", 0},
        {"RUNNER_1.5", 0},
        {"RUNNER_\xef\xbc\x91\xef\xbc\x92", 0}, // full-width digits
        {"RUNNER__12", 0},
        {"XRUNNER_12", 0},
        {"RELAY_TEAM_12", 0},
        {"", 0},
    };
    for (const KeyCase& c : cases) {
        const auto number = ObjectNumber(QString::fromUtf8(c.key), kRunnerPrefix);
        // An empty optional and a parsed 0 look the same here, so RUNNER_0 shows only that no
        // usable number comes out. 2147483647 is the largest 32-bit int; one more has to give no
        // number instead of wrapping to a negative one.
        EXPECT_EQ(number.value_or(0), c.runner) << c.key;
    }
    EXPECT_EQ(ObjectNumber(QStringLiteral("RELAY_TEAM_005"), kTeamPrefix).value_or(0), 5);
    // Tests the optional itself: a well-formed id under the wrong prefix yields no value at all.
    EXPECT_FALSE(ObjectNumber(QStringLiteral("RUNNER_5"), kTeamPrefix));
    EXPECT_EQ(RunnerObjectId(12), QStringLiteral("RUNNER_12"));
    EXPECT_EQ(TeamObjectId(5), QStringLiteral("RELAY_TEAM_5"));
}

class LookupTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        // The client has to be connected before its event system is asked for the two lookup
        // objects.
        client_ = ConnectedClient(CreateEvent());
        runners_ = client_->EventSystem()->DataSystem();
        teams_ = client_->EventSystem()->RelayTeams();
    }
    std::unique_ptr<ClientSystemImpl> client_;
    // Borrowed from client_, which has to outlive their use; the fixture never deletes them.
    DataSystem* runners_ = nullptr;
    RelayTeams* teams_ = nullptr;
};

TEST_F(LookupTest, RunnersByIdWithLeadingZeros) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"RUNNER_1001", 1001}, {"RUNNER_0011", 11},
        {"RUNNER_11", 11},     {"RUNNER_9999", 0},
        {"RUNNER_0000", 0},    {"RUNNER_ab12", 0},
        {"RUNNER_", 0},        {"ENTRY_12", 0},
        {"RELAY_TEAM_1", 0},   {"RUNNER_00000000000000001001", 1001},
    };
    for (const auto& [key, number] : cases) {
        const RunnerPtr runner = runners_->Runner(QString::fromUtf8(key));
        // A null runner is the normal answer for an unknown or malformed id, so it is tested
        // before the number is read.
        EXPECT_EQ(runner ? runner->RunnerNumber() : 0, number) << key;
    }
}

TEST_F(LookupTest, TeamsByIdWithLeadingZeros) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"RELAY_TEAM_5", 5},   {"RELAY_TEAM_005", 5}, {"relay_team_5", 5}, {"RELAY_TEAM_6", 0},
        {"RELAY_TEAM_05x", 0}, {"RELAY_TEAM_", 0},    {"RUNNER_5", 0},     {"", 0},
    };
    for (const auto& [key, number] : cases) {
        const RelayTeamPtr team = teams_->RelayTeam(QString::fromUtf8(key));
        EXPECT_EQ(team ? team->TeamNumber() : 0, number) << key;
    }
}

TEST_F(LookupTest, RunnersShowTheirTeamLegAndNumbers) {
    const RunnerPtr leg3 = runners_->Runner(QStringLiteral("RUNNER_23"));
    ASSERT_TRUE(leg3);
    EXPECT_EQ(leg3->ObjectId(), QStringLiteral("RUNNER_23"));
    EXPECT_EQ(leg3->DisplayName(), QStringLiteral("23")); // no name yet
    // The zeros in the format give the least number of digits: 23 is padded to 023, while 1001
    // below keeps all four digits.
    EXPECT_EQ(leg3->RunnerNumberToString(QStringLiteral("(000)")), QStringLiteral("(023)"));
    EXPECT_EQ(leg3->LegNumber(), 3);
    ASSERT_TRUE(leg3->RelayTeam());
    EXPECT_EQ(leg3->RelayTeam()->ObjectId(), QStringLiteral("RELAY_TEAM_2"));
    EXPECT_EQ(leg3->ManualFinishTime(), kNoDateTime);

    const RunnerPtr sprint = runners_->Runner(QStringLiteral("RUNNER_1001"));
    EXPECT_FALSE(sprint->RelayTeam());
    EXPECT_EQ(sprint->LegNumber(), 0);
    EXPECT_EQ(sprint->RunnerNumberToString(QStringLiteral("(000)")), QStringLiteral("(1001)"));

    const RelayTeamPtr team = teams_->RelayTeam(QStringLiteral("RELAY_TEAM_2"));
    // The backslashes make the brackets literal text, so only 00 is replaced by the padded team
    // number.
    EXPECT_EQ(team->TeamNumberToString(QStringLiteral("\\[00\\]")), QStringLiteral("[02]"));
    EXPECT_EQ(team->TeamName(), QStringLiteral("Team 2"));
    // MemberCount counts places, not runners: team 2 has four although its second place is empty.
    // Places are numbered from 1, so 0 and 5 lie outside and give null like the empty one.
    ASSERT_EQ(team->MemberCount(), 4);
    EXPECT_EQ(team->Member(1)->RunnerNumber(), 21);
    EXPECT_FALSE(team->Member(2)); // an empty place
    EXPECT_EQ(team->Member(4)->RunnerNumber(), 24);
    EXPECT_FALSE(team->Member(0));
    EXPECT_FALSE(team->Member(5));
    EXPECT_EQ(teams_->RelayTeam(QStringLiteral("RELAY_TEAM_3"))->MemberCount(), 3);
    EXPECT_FALSE(team->FlagA(QStringLiteral("FRESHMEN_TEAM")));
    EXPECT_EQ(teams_->FlagFieldsA(), QStringList{QStringLiteral("FRESHMEN_TEAM")});
    EXPECT_TRUE(teams_->FlagFieldsB().isEmpty());
}

TEST_F(LookupTest, RunnersByCardNumber) {
    const QList<RunnerPtr> shared = runners_->RunnersByCardNumber(5005);
    // Runners 1005 and 1006 share this card; both are returned, in order of runner number.
    ASSERT_EQ(shared.size(), 2);
    EXPECT_EQ(shared[0]->RunnerNumber(), 1005);
    EXPECT_EQ(shared[1]->RunnerNumber(), 1006);
    EXPECT_EQ(runners_->RunnersByCardNumber(5001).size(), 1);
    EXPECT_TRUE(runners_->RunnersByCardNumber(4242).isEmpty());
    EXPECT_TRUE(runners_->RunnersByCardNumber(0).isEmpty()); // 0 means no card
}

TEST_F(LookupTest, AllRunnersAndTeamsByNumber) {
    const QList<RunnerPtr> all = runners_->AllRunners();
    // Four teams of four places and one of three, less the empty place in team 2, plus ten sprint
    // runners: 16 + 3 - 1 + 10 = 28.
    ASSERT_EQ(all.size(), 4 * 4 + 3 - 1 + 10);
    EXPECT_EQ(all.first()->RunnerNumber(), 11);
    EXPECT_EQ(all.last()->RunnerNumber(), 1010);
    EXPECT_EQ(teams_->AllTeams().size(), 5);
}

} // namespace
} // namespace kavro::client::test
