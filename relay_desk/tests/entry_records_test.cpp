/*
 * Sends change records to the entry store and checks which of three tables an entry lands in:
 * no-use, one-use or over-use, by how many ids it holds. Record delivers one record, EndBatch
 * closes the batch, and a refresh signal is due only at that close. Related reads a relation from
 * the entry's side and EntryOf from the runner's side, so a test can show that both agree. The
 * later tests go the other way, calling the store to queue commands or write log lines, and one
 * commits a command and receives it back as a record.
 */
#include "DeskTestSupport.h"
#include "TextResources.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::test;

namespace {

// A cancelled entry holds this id in place of runners. It counts as one id, so such an entry
// belongs in the one-use table.
const QString kMarker = clsEntryItem::kCancelMarker;

// Entries 1 to 40; relay team 5 "North" with four legs (runners 51 to 54),
// relay team 6 "South" with three legs (61 to 63), sprint runners 101 to 103.
class EntryRecords : public EntryStoreFixture {
protected:
    void SetUp() override {
        EntryStoreFixture::SetUp();
        QStringList lines{"No\tName\tClub"};
        // Row n becomes ENTRY_n, so the no-use table starts in number order with ENTRY_40 last.
        for (int n = 1; n <= 40; ++n)
            lines.append(QString::number(n) + "\tName" + QString::number(n) + "\tClub");
        Load(lines);
        EndBatch();
        north_ = Client().AddTeam(5, "North", 4);
        south_ = Client().AddTeam(6, "South", 3);
        Client().AddRunner(101, "Sato");
        Client().AddRunner(102, "Suzuki");
        Client().AddRunner(103, "Takahashi");
        // The spies are attached after the first load's batch has ended, so its signals are not
        // counted and every test starts from zero.
        refreshed_ = std::make_unique<QSignalSpy>(&Store(), &clsEntryData::Refreshed);
        initialized_ = std::make_unique<QSignalSpy>(&Store(), &clsEntryData::Initialized);
    }
    void TearDown() override {
        // The spies go first, while the store they watch is still there.
        refreshed_.reset();
        initialized_.reset();
        EntryStoreFixture::TearDown();
    }
    // The entry is dereferenced without a check, so the number must be one that is loaded.
    QStringList Related(int entry) { return Keys(Entry(entry)->RelatedRunnerObjectIdList()); }
    // A runner without an entry gives an empty string, so a failed expectation shows a mismatch
    // instead of dereferencing null.
    QString EntryOf(const QString& runner) {
        const EntryItemPtr e = Store().EntryItemFromRunner(runner);
        return e ? e->ObjectId() : QString();
    }
    // The count runs on through the whole test. A test that ends several batches compares it with
    // an earlier value.
    int Refreshes() const { return static_cast<int>(refreshed_->count()); }

    std::shared_ptr<FakeRelayTeam> north_, south_;
    // A spy needs its sender when it is constructed, so these are made in SetUp and not together
    // with the fixture.
    std::unique_ptr<QSignalSpy> refreshed_, initialized_;
};

TEST_F(EntryRecords, ARelayRecordGivesEachLegItsEntry) {
    Record("ENTRY_RELAY", {"RELAY_TEAM_5", "ENTRY_12", "ENTRY_7", "ENTRY_31", "ENTRY_5"});
    EXPECT_EQ(EntryOf("RUNNER_51"), "ENTRY_12");
    EXPECT_EQ(EntryOf("RUNNER_52"), "ENTRY_7");
    EXPECT_EQ(EntryOf("RUNNER_53"), "ENTRY_31");
    EXPECT_EQ(EntryOf("RUNNER_54"), "ENTRY_5");
    // The table keeps the order in which the legs were related, not the order of entry numbers.
    EXPECT_EQ(ObjectIds(Store().OneUseEntryTable()),
              (QStringList{"ENTRY_12", "ENTRY_7", "ENTRY_31", "ENTRY_5"}));
    EXPECT_EQ(Store().NoUseEntryTable().Count(), 36);
    ExpectStoreInvariants(Store());
}

// The steps share one store, so each expected row builds on the rows before it and a new step
// belongs at the end.
TEST_F(EntryRecords, EveryRecordKindChangesTheTables) {
    struct Step {
        QString command;
        QStringList words;
        // Only the tail is compared because the table holds some forty entries. One that becomes
        // free again is appended, so it shows up here.
        QStringList noUseTail; // last entries of the no-use table
        QStringList oneUse, overUse;
    };
    // ENTRY_1 shows the counting. Runners 101 and 102 bring it to two ids and over-use, and leg 63
    // of team 6 makes three. Taking 101 away leaves two, so it stays; taking 102 away leaves one,
    // so it goes to the end of one-use. Removing 63 empties it and puts it behind ENTRY_40. The
    // cancels of ENTRY_2, then in use, and ENTRY_4, then free, both end in one-use.
    const Step steps[] = {
        {"ENTRY_INDIVIDUAL", {"RUNNER_101", "ENTRY_1"}, {"ENTRY_40"}, {"ENTRY_1"}, {}},
        {"ENTRY_INDIVIDUAL", {"RUNNER_102", "ENTRY_1"}, {"ENTRY_40"}, {}, {"ENTRY_1"}},
        {"ENTRY_RELAY",
         {"RELAY_TEAM_6", "ENTRY_2", "ENTRY_3", "ENTRY_1"},
         {"ENTRY_40"},
         {"ENTRY_2", "ENTRY_3"},
         {"ENTRY_1"}},
        {"ENTRY_REMOVE_RELATION",
         {"RUNNER_101", "ENTRY_1"},
         {"ENTRY_40"},
         {"ENTRY_2", "ENTRY_3"},
         {"ENTRY_1"}},
        {"ENTRY_REMOVE_RELATION",
         {"RUNNER_102", "ENTRY_1"},
         {"ENTRY_40"},
         {"ENTRY_2", "ENTRY_3", "ENTRY_1"},
         {}},
        {"ENTRY_CANCEL", {"ENTRY_2"}, {"ENTRY_40"}, {"ENTRY_3", "ENTRY_1", "ENTRY_2"}, {}},
        {"ENTRY_CANCEL",
         {"ENTRY_4"},
         {"ENTRY_40"},
         {"ENTRY_3", "ENTRY_1", "ENTRY_2", "ENTRY_4"},
         {}},
        {"ENTRY_INDIVIDUAL",
         {"RUNNER_103", "ENTRY_4"},
         {"ENTRY_40"},
         {"ENTRY_3", "ENTRY_1", "ENTRY_2", "ENTRY_4"},
         {}},
        {"ENTRY_REMOVE_RELATION",
         {"RUNNER_63", "ENTRY_1"},
         {"ENTRY_40", "ENTRY_1"},
         {"ENTRY_3", "ENTRY_2", "ENTRY_4"},
         {}},
    };
    int number = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(QString("step %1 %2").arg(++number).arg(s.command).toStdString());
        Record(s.command, s.words);
        const QStringList noUse = ObjectIds(Store().NoUseEntryTable());
        // After the last step 37 entries are free, so a tail of two starts at index 35 and gives
        // ENTRY_40 and ENTRY_1.
        EXPECT_EQ(noUse.mid(noUse.size() - s.noUseTail.size()), s.noUseTail);
        EXPECT_EQ(ObjectIds(Store().OneUseEntryTable()), s.oneUse);
        EXPECT_EQ(ObjectIds(Store().OverUseEntryTable()), s.overUse);
        ExpectStoreInvariants(Store());
    }
}

TEST_F(EntryRecords, ACancelLeavesOnlyTheMarker) {
    Record("ENTRY_INDIVIDUAL", {"RUNNER_101", "ENTRY_9"});
    Record("ENTRY_INDIVIDUAL", {"RUNNER_102", "ENTRY_9"});
    ASSERT_EQ(ObjectIds(Store().OverUseEntryTable()), QStringList{"ENTRY_9"});
    // The cancel drops both runners and leaves one id, so the entry moves from over-use to one-use
    // and not to no-use.
    Record("ENTRY_CANCEL", {"ENTRY_9"});
    EXPECT_EQ(Related(9), QStringList{kMarker});
    // The lookup by runner must forget them too, not only the entry's own list.
    EXPECT_EQ(EntryOf("RUNNER_101"), "");
    EXPECT_EQ(EntryOf("RUNNER_102"), "");
    EXPECT_EQ(ObjectIds(Store().OneUseEntryTable()), QStringList{"ENTRY_9"});
    EXPECT_TRUE(Store().OverUseEntryTable().IsEmpty());
    // A runner given to the cancelled entry holds it alone.
    Record("ENTRY_INDIVIDUAL", {"RUNNER_103", "ENTRY_9"});
    EXPECT_EQ(Related(9), QStringList{"RUNNER_103"});
    EXPECT_EQ(ObjectIds(Store().OneUseEntryTable()), QStringList{"ENTRY_9"});
    ExpectStoreInvariants(Store());
}

TEST_F(EntryRecords, ACancelWritesTheMarkerInItsOwnSpelling) {
    // The marker compares without regard to case; a cancel record still
    // leaves it spelt as the store writes it.
    Store().AddRelatedRunner(Entry(9), "relate_to_cancel");
    // This shows that adding keeps the given spelling, so the change seen below comes from the
    // cancel record.
    ASSERT_EQ(Related(9), QStringList{"relate_to_cancel"});
    Record("ENTRY_CANCEL", {"ENTRY_9"});
    EXPECT_EQ(Related(9), QStringList{kMarker});
    EXPECT_EQ(ObjectIds(Store().OneUseEntryTable()), QStringList{"ENTRY_9"});
    ExpectStoreInvariants(Store());
}

TEST_F(EntryRecords, ARunnerUsesOneEntryAtATime) {
    Record("ENTRY_INDIVIDUAL", {"RUNNER_101", "ENTRY_12"});
    // The runner leaves ENTRY_12 before it holds ENTRY_7. ENTRY_12 then has no id and goes to the
    // end of no-use, behind ENTRY_40.
    Record("ENTRY_INDIVIDUAL", {"RUNNER_101", "ENTRY_7"});
    EXPECT_EQ(EntryOf("RUNNER_101"), "ENTRY_7");
    EXPECT_TRUE(Related(12).isEmpty());
    EXPECT_EQ(ObjectIds(Store().NoUseEntryTable()).last(), "ENTRY_12");
    EXPECT_EQ(ObjectIds(Store().OneUseEntryTable()), QStringList{"ENTRY_7"});

    // Moved to the entry it already uses: it keeps it; the entry goes last.
    Record("ENTRY_INDIVIDUAL", {"RUNNER_102", "ENTRY_8"});
    Record("ENTRY_INDIVIDUAL", {"RUNNER_101", "ENTRY_7"});
    EXPECT_EQ(ObjectIds(Store().OneUseEntryTable()), (QStringList{"ENTRY_8", "ENTRY_7"}));
    EXPECT_EQ(Related(7), QStringList{"RUNNER_101"});
    ExpectStoreInvariants(Store());
}

TEST_F(EntryRecords, RelayRecordsWithMissingOrUnknownLegsMoveOnlyTheKnownOnes) {
    Record("ENTRY_RELAY", {"RELAY_TEAM_5", "ENTRY_1", "ENTRY_2", "ENTRY_3", "ENTRY_4"});
    // Leg 1 moves to ENTRY_11 and frees ENTRY_1. Leg 2 has an empty word, leg 3 names an entry
    // that is not loaded and leg 4 has no word, so these three keep what the first record gave
    // them.
    Record("ENTRY_RELAY", {"RELAY_TEAM_5", "ENTRY_11", "", "ENTRY_99"});
    EXPECT_EQ(EntryOf("RUNNER_51"), "ENTRY_11");
    EXPECT_EQ(EntryOf("RUNNER_52"), "ENTRY_2");
    EXPECT_EQ(EntryOf("RUNNER_53"), "ENTRY_3");
    EXPECT_EQ(EntryOf("RUNNER_54"), "ENTRY_4");
    EXPECT_TRUE(Related(1).isEmpty());
    ExpectStoreInvariants(Store());
}

// The second leg joins the first on ENTRY_20 and does not push it out, so the entry holds two ids.
TEST_F(EntryRecords, TwoLegsOnOneEntryOveruseIt) {
    Record("ENTRY_RELAY", {"RELAY_TEAM_6", "ENTRY_20", "ENTRY_20", "ENTRY_21"});
    EXPECT_EQ(Related(20), (QStringList{"RUNNER_61", "RUNNER_62"}));
    EXPECT_EQ(ObjectIds(Store().OverUseEntryTable()), QStringList{"ENTRY_20"});
    EXPECT_EQ(ObjectIds(Store().OneUseEntryTable()), QStringList{"ENTRY_21"});
    ExpectStoreInvariants(Store());
}

TEST_F(EntryRecords, ATeamPlaceWithoutARunnerIsSkipped) {
    // Index 1 is the second leg. Its word ENTRY_2 is skipped and not handed to the next leg, so
    // three runners are related and ENTRY_2 stays free.
    north_->members[1] = nullptr;
    Record("ENTRY_RELAY", {"RELAY_TEAM_5", "ENTRY_1", "ENTRY_2", "ENTRY_3", "ENTRY_4"});
    EXPECT_TRUE(Related(2).isEmpty());
    EXPECT_EQ(Store().RunnerEntryTable().Count(), 3);
}

TEST_F(EntryRecords, RunnerIdsWithLeadingZerosFindTheRunner) {
    Record("ENTRY_INDIVIDUAL", {"RUNNER_0101", "ENTRY_0012"});
    EXPECT_TRUE(Related(12).isEmpty()) << "entry ids are keys: ENTRY_0012 names no entry";
    Record("ENTRY_INDIVIDUAL", {"RUNNER_0101", "ENTRY_12"});
    EXPECT_EQ(Related(12), QStringList{"RUNNER_101"}) << "related by the runner's own id";
    // A removal finds the runner by number in the same way, and the entry key matches because
    // letter case is ignored, though leading zeros are not.
    Record("ENTRY_REMOVE_RELATION", {"RUNNER_00101", "entry_12"});
    EXPECT_TRUE(Related(12).isEmpty());
}

TEST_F(EntryRecords, UnknownNamesChangeNothingButCountAsAChange) {
    // Most rows name something that does not exist or leave a name empty. The first
    // ENTRY_REMOVE_RELATION row differs: both names exist, but they are not related.
    const char* const cases[][4] = {
        {"ENTRY_RELAY", "RELAY_TEAM_77", "ENTRY_1", "ENTRY_2"},
        {"ENTRY_RELAY", "", "ENTRY_1", ""},
        {"ENTRY_INDIVIDUAL", "RUNNER_999", "ENTRY_1", ""},
        {"ENTRY_INDIVIDUAL", "RUNNER_101", "ENTRY_99", ""},
        {"ENTRY_INDIVIDUAL", "RUNNER_101", "", ""},
        {"ENTRY_REMOVE_RELATION", "RUNNER_101", "ENTRY_1", ""},
        {"ENTRY_REMOVE_RELATION", "RUNNER_999", "ENTRY_1", ""},
        {"ENTRY_CANCEL", "ENTRY_99", "", ""},
        {"ENTRY_CANCEL", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c[0]) + " " + c[1] + " " + c[2]);
        // The loop ends one batch per row, so the count is compared with its value before the row.
        const int before = Refreshes();
        Record(c[0], {c[1], c[2], c[3]});
        EXPECT_EQ(Store().NoUseEntryTable().Count(), 40);
        EXPECT_EQ(Store().RunnerEntryTable().Count(), 0);
        EndBatch();
        EXPECT_EQ(Refreshes(), before + 1);
    }
}

// Data class and command must match in exact letter case, unlike entry ids, so "entry" and
// "entry_individual" are both refused.
TEST_F(EntryRecords, OtherClassesUnknownCommandsAndBrokenLinesAreIgnored) {
    FakeChangesData& changes = Client().Changes();
    // The command is the fourth field, after three leading ones. "1,T,0" stops before it, and a
    // line that starts with the command has only an entry id in third place and nothing in the
    // fourth.
    const std::pair<QString, QString> cases[] = {
        {"entry", "1,T,0,ENTRY_INDIVIDUAL,RUNNER_101,ENTRY_1"},
        {"RESULT", "1,T,0,ENTRY_INDIVIDUAL,RUNNER_101,ENTRY_1"},
        {"", "1,T,0,ENTRY_INDIVIDUAL,RUNNER_101,ENTRY_1"},
        {"ENTRY", "1,T,0,entry_individual,RUNNER_101,ENTRY_1"},
        {"ENTRY", "1,T,0,ENTRY_MOVE,RUNNER_101,ENTRY_1"},
        {"ENTRY", ""},
        {"ENTRY", "1,T,0"},
        {"ENTRY", ",,,,,,,,,,"},
        {"ENTRY", "ENTRY_INDIVIDUAL,RUNNER_101,ENTRY_1"},
        {"ENTRY", QString(QChar(0)) + "\x01,\xff,,ENTRY_CANCEL\t"},
    };
    for (const auto& [dataClass, line] : cases) {
        SCOPED_TRACE((dataClass + " | " + line).toStdString());
        changes.SendRecord(dataClass, line);
        EndBatch();
        // An ignored record does not mark the batch as changed, whereas a known command with
        // unknown names does.
        EXPECT_EQ(Refreshes(), 0);
        EXPECT_EQ(Store().NoUseEntryTable().Count(), 40);
    }
}

TEST_F(EntryRecords, RecordsWithMissingWordsStillCount) {
    // Here the runner and entry words are absent altogether, not sent as empty words.
    Client().Changes().SendRecord("ENTRY", "1,T,0,ENTRY_INDIVIDUAL");
    Client().Changes().SendRecord("ENTRY", "1,T,0, ENTRY_CANCEL ,  ENTRY_3  ");
    EXPECT_EQ(Related(3), QStringList{kMarker}) << "fields are trimmed";
    EndBatch();
    EXPECT_EQ(Refreshes(), 1);
}

TEST_F(EntryRecords, OneRefreshedPerBatch) {
    // Each record moves the same runner on by one entry, so the batch holds ten real changes and
    // still gives one signal.
    for (int n = 1; n <= 10; ++n)
        Record("ENTRY_INDIVIDUAL", {"RUNNER_101", "ENTRY_" + QString::number(n)});
    EXPECT_EQ(Refreshes(), 0);
    EndBatch();
    EXPECT_EQ(Refreshes(), 1);
    EndBatch();
    EXPECT_EQ(Refreshes(), 1) << "an empty batch raises nothing";
    EXPECT_EQ(initialized_->count(), 0) << "records alone never raise Initialized";
    Record("ENTRY_CANCEL", {"ENTRY_1"});
    EndBatch();
    EXPECT_EQ(Refreshes(), 2);
}

TEST_F(EntryRecords, InitialisedRecordsAreAppliedLikeNewOnes) {
    Client().Changes().SendEntryRecord("ENTRY_INDIVIDUAL", {"RUNNER_101", "ENTRY_5"}, true);
    EXPECT_EQ(EntryOf("RUNNER_101"), "ENTRY_5");
}

TEST_F(EntryRecords, AfterAReloadTheReplayedRecordsRebuildTheRelations) {
    QStringList order;
    QObject::connect(&Store(), &clsEntryData::Initialized, [&] { order.append("Initialized"); });
    QObject::connect(&Store(), &clsEntryData::Refreshed, [&] { order.append("Refreshed"); });
    Record("ENTRY_INDIVIDUAL", {"RUNNER_101", "ENTRY_5"});
    EndBatch();
    // The batch above has already added a "Refreshed", which would spoil the order checked below.
    order.clear();
    Load({"No", "5", "6"});
    // The reload drops the relation although ENTRY_5 is loaded again. Only the replayed record
    // brings it back.
    EXPECT_FALSE(Store().EntryItemFromRunner("RUNNER_101"));
    Client().Changes().SendEntryRecord("ENTRY_INDIVIDUAL", {"RUNNER_101", "ENTRY_5"}, true);
    EndBatch();
    EXPECT_EQ(order, (QStringList{"Initialized", "Refreshed"}));
    EXPECT_EQ(EntryOf("RUNNER_101"), "ENTRY_5");
}

// Commands ----------------------------------------------------------------

TEST_F(EntryRecords, CommandsAreSentInTheirWireFormat) {
    FakeChangesData& changes = Client().Changes();
    // Legs count from one, so the first element is a placeholder and adds no word to the command.
    Store().AddRelayEntryCommand(north_, {nullptr, Entry(12), Entry(7), Entry(31), Entry(5)});
    Store().AddIndividualEntryCommand(Client().Runners().Runner("RUNNER_101"), Entry(3));
    Store().AddEntryCancelCommand(Entry(4));
    // RUNNER_52 does not hold ENTRY_7 in the store at this point. The command is queued all the
    // same, without a check against the current relations.
    Store().AddEntryRelationRemoveCommand(Client().Runners().Runner("RUNNER_52"), Entry(7));
    // A list with nothing but the placeholder sends the team id alone, with no separator after it.
    Store().AddRelayEntryCommand(south_, {nullptr});
    // This has to stop the test, because the loop below uses the queue's size to index five
    // expected rows.
    ASSERT_EQ(changes.queued.size(), 5u);
    const QStringList expected[] = {
        {"ENTRY", "ENTRY_RELAY",
         "RELAY_TEAM_5/zq2wd/ENTRY_12/zq2wd/ENTRY_7/zq2wd/ENTRY_31/zq2wd/ENTRY_5"},
        {"ENTRY", "ENTRY_INDIVIDUAL", "RUNNER_101/zq2wd/ENTRY_3"},
        {"ENTRY", "ENTRY_CANCEL", "ENTRY_4"},
        {"ENTRY", "ENTRY_REMOVE_RELATION", "RUNNER_52/zq2wd/ENTRY_7"},
        {"ENTRY", "ENTRY_RELAY", "RELAY_TEAM_6"},
    };
    for (std::size_t i = 0; i < changes.queued.size(); ++i) {
        EXPECT_EQ(changes.queued[i].name, "AddExtraCommand");
        EXPECT_EQ(changes.queued[i].args, expected[i]);
    }
    EXPECT_EQ(Store().NoUseEntryTable().Count(), 40) << "sending changes nothing";
    EXPECT_EQ(changes.commitCount, 0) << "committing is the caller's business";
}

// Without its team, runner or entry a command has no id to send, so nothing may reach the queue,
// not even a partial command.
TEST_F(EntryRecords, CommandsWithoutTheirObjectsSendNothing) {
    Store().AddRelayEntryCommand(nullptr, {nullptr, Entry(1)});
    Store().AddIndividualEntryCommand(nullptr, Entry(1));
    Store().AddIndividualEntryCommand(Client().Runners().Runner("RUNNER_101"), nullptr);
    Store().AddEntryCancelCommand(nullptr);
    Store().AddEntryRelationRemoveCommand(nullptr, Entry(1));
    EXPECT_TRUE(Client().Changes().queued.empty());
}

TEST_F(EntryRecords, ACommittedCommandComesBackAsARecord) {
    FakeChangesData& changes = Client().Changes();
    // With this set, the fake sends committed commands back as records, so the relation below
    // comes from the record and not from the store call.
    changes.echoOnCommit = true;
    Store().AddRelayEntryCommand(north_, {nullptr, Entry(12), Entry(7), Entry(31), Entry(5)});
    ASSERT_TRUE(changes.CommitChanges());
    EXPECT_EQ(EntryOf("RUNNER_53"), "ENTRY_31");
    // The test never calls EndBatch, so the commit itself must have closed the batch.
    EXPECT_EQ(Refreshes(), 1);
}

// Log lines ----------------------------------------------------------------

TEST_F(EntryRecords, LogLinesAreWrittenWithKindOneAndNoCode) {
    Store().AddRelayEntryLog(north_, "Name12  Name7  ");
    Store().AddIndividualEntryLog(Client().Runners().Runner("RUNNER_101"), "Name3");
    Store().AddEntryCancelLog("Name4");
    const QList<OperationLine> lines = Client().operationLog.Lines();
    ASSERT_EQ(lines.size(), 3);
    // The team number is padded to two digits, and the trailing spaces of the entry names are
    // kept.
    EXPECT_EQ(lines[0].text, ResourceText("RES_LOG_RELAY_ENTRY") + " [05] North - Name12  Name7  ");
    EXPECT_EQ(lines[1].text, ResourceText("RES_LOG_INDIVIDUAL_ENTRY") + " (101) Sato - Name3");
    EXPECT_EQ(lines[2].text, ResourceText("RES_LOG_ENTRY_CANCEL") + " Name4");
    // The check above takes its wording from the same resource and would accept any text there, so
    // the plain text is compared as well.
    EXPECT_EQ(lines[0].text, "Relay entry [05] North - Name12  Name7  ");
    for (const OperationLine& line : lines) {
        EXPECT_EQ(line.kind, 1);
        EXPECT_EQ(line.code, "");
    }
}

TEST_F(EntryRecords, TheRunnerNumberPictureHasThreeDigits) {
    // Number 12 is padded to "012" in the brackets. The name is empty, so the unpadded number
    // stands in its place.
    auto runner = Client().AddRunner(12, "");
    Store().AddIndividualEntryLog(runner, "Name3");
    // On an empty list value(0) gives a default line, so a missing log line fails the comparison
    // and does not read out of range.
    EXPECT_EQ(Client().operationLog.Lines().value(0).text,
              ResourceText("RES_LOG_INDIVIDUAL_ENTRY") + " (012) 12 - Name3");
}

} // namespace
