/*
 * Checks the text a desk shows and prints for entries. The fixture loads a small entry list and
 * adds one team and two runners to the client. Tests then store relation records and read back the
 * assignment text, the use list cells and the list lines. Records build up within a test, so their
 * order matters.
 */
#include "DeskTestSupport.h"
#include "EntryAssignment.h"
#include "EntryReport.h"
#include "TextResources.h"

#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::test;

namespace {

class EntryReport : public EntryStoreFixture {
protected:
    void SetUp() override {
        EntryStoreFixture::SetUp();
        // The second and third rows stop early. Entry 12345 has no Team or Class cell, and its
        // list line later shows both options with empty values.
        Load({"No\tName\tClub\tName2\tSex\tAge\tCard\tTeam\tClass",
              "7\tTaro\tKyoto OC\tT.\tM\t3\t1234\tNorth\tM21", "12345\tHanako\tOsaka\t\tF\t1\t0",
              "8\tJiro\tNara"});
        Client().AddTeam(5, "North", 2);
        Client().AddRunner(12, "Sato");
        Client().AddRunner(13, "");
    }
    // The looked-up entry is dereferenced without a check, so pass only numbers loaded in SetUp.
    QString Assignment(int entry) {
        return EntryAssignmentText(*Entry(entry), &Client().Runners());
    }
};

TEST_F(EntryReport, TheAssignmentNamesTheTeamOfARelayRunnerAndTheSprintRunnerItself) {
    Record("ENTRY_RELAY", {"RELAY_TEAM_5", "ENTRY_7"});
    Record("ENTRY_INDIVIDUAL", {"RUNNER_12", "ENTRY_7"});
    EXPECT_EQ(Assignment(7), "[05] North ,  (012) Sato");
    Record("ENTRY_INDIVIDUAL", {"RUNNER_13", "ENTRY_8"});
    EXPECT_EQ(Assignment(8), "(013) 13") << "a runner without a name shows its number";
    EXPECT_EQ(Assignment(12345), "");
}

TEST_F(EntryReport, ACancelledEntryShowsTheCancelLabel) {
    Record("ENTRY_CANCEL", {"ENTRY_7"});
    EXPECT_EQ(Assignment(7), ResourceText("RES_LABEL_CANCEL_ENTRY"));
    EXPECT_EQ(Assignment(7), "Cancelled");
}

TEST_F(EntryReport, RunnersTheEventNoLongerKnowsAreLeftOut) {
    Record("ENTRY_INDIVIDUAL", {"RUNNER_12", "ENTRY_7"});
    Record("ENTRY_INDIVIDUAL", {"RUNNER_13", "ENTRY_7"});
    // Only the runner leaves the map here. The relation stays with the entry, which is why ENTRY_7
    // still counts as used twice at the end.
    Client().Runners().runners.remove(12);
    EXPECT_EQ(Assignment(7), "(013) 13");
    Client().Runners().runners.remove(13);
    EXPECT_EQ(Assignment(7), "");
    EXPECT_EQ(EntryAssignmentText(*Entry(7), nullptr), "");
    EXPECT_EQ(ObjectIds(Store().OverUseEntryTable()), QStringList{"ENTRY_7"});
}

TEST_F(EntryReport, UseCellsAreTheFourColumnsOfTheUseList) {
    Record("ENTRY_INDIVIDUAL", {"RUNNER_12", "ENTRY_7"});
    EXPECT_EQ(EntryUseCells(*Entry(7), &Client().Runners()),
              (QStringList{"0007", "Taro", "Kyoto OC", "(012) Sato"}));
    EXPECT_EQ(EntryUseCells(*Entry(12345), &Client().Runners()),
              (QStringList{"12345", "Hanako", "Osaka", ""}));
    EXPECT_EQ(&UseTable(Store(), 0), &Store().NoUseEntryTable());
    EXPECT_EQ(&UseTable(Store(), 1), &Store().OneUseEntryTable());
    EXPECT_EQ(&UseTable(Store(), 2), &Store().OverUseEntryTable());
}

TEST_F(EntryReport, ListLinesCarryEveryFieldAndEachOptionColumn) {
    const auto& options = Store().OptionFieldNameList();
    // Sex M is printed as 1 and F as 2, and a field without a value keeps its tab, so columns
    // never shift.
    EXPECT_EQ(EntryListLine(*Entry(7), options),
              "7\tENTRY_7\tTaro\tT.\tKyoto OC\t\t\t\t1\t3\t1234\t\t\t\tTeam=North\tClass=M21");
    EXPECT_EQ(EntryListLine(*Entry(12345), options),
              "12345\tENTRY_12345\tHanako\t\tOsaka\t\t\t\t2\t1\t0\t\t\t\tTeam=\tClass=");
}

} // namespace
