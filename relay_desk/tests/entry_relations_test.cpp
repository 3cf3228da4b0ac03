/*
 * Checks how the entry store relates entries to runner ids and files each entry in the no-use,
 * one-use or over-use table by the number of ids it holds. The tests load entries, add and remove
 * ids through short helpers, then compare the tables in order, the ids of an entry and the lookup
 * from runner to entry. Order matters throughout, because an entry that is filed again is expected
 * at the end of its table. ExpectStoreInvariants follows the changes as a general check of the
 * store.
 */
#include "DeskTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace kavro;
using namespace kavro::test;

namespace {

// Stored among an entry's ids like a runner id and counted as one, yet it must not be found as a
// runner.
const QString kMarker = clsEntryItem::kCancelMarker;

// Store and the helpers are public because the case table below calls them from lambdas through an
// EntryRelations reference, where protected access to the base member would be refused.
class EntryRelations : public EntryStoreFixture {
public:
    using EntryStoreFixture::Store;

protected:
    void SetUp() override {
        EntryStoreFixture::SetUp();
        Load({"No\tName", "1\tA", "2\tB", "3\tC", "4\tD", "5\tE"});
        // A fatal failure in SetUp keeps the test body from running, so no test works on a store
        // that loaded wrongly.
        ASSERT_EQ(Store().EntryTable().Count(), 5);
    }

public:
    // The entry is fetched by number at each call, so the helpers reach the current entries after
    // another Load.
    void Add(int entry, const QString& id) { Store().AddRelatedRunner(Entry(entry), id); }
    void Remove(int entry, const QString& id) { Store().RemoveRelatedRunner(Entry(entry), id); }
    QStringList Related(int entry) { return Keys(Entry(entry)->RelatedRunnerObjectIdList()); }
    QStringList NoUse() { return ObjectIds(Store().NoUseEntryTable()); }
    QStringList OneUse() { return ObjectIds(Store().OneUseEntryTable()); }
    QStringList OverUse() { return ObjectIds(Store().OverUseEntryTable()); }
};

TEST_F(EntryRelations, EntriesMoveBetweenTheTablesByTheirNumberOfIds) {
    Add(2, "RUNNER_1");
    EXPECT_EQ(NoUse(), (QStringList{"ENTRY_1", "ENTRY_3", "ENTRY_4", "ENTRY_5"}));
    EXPECT_EQ(OneUse(), QStringList{"ENTRY_2"});
    Add(4, "RUNNER_2");
    EXPECT_EQ(OneUse(), (QStringList{"ENTRY_2", "ENTRY_4"}));
    // The second id lifts ENTRY_2 from one-use to over-use; ENTRY_4 keeps its place.
    Add(2, "RUNNER_3");
    EXPECT_EQ(OneUse(), QStringList{"ENTRY_4"});
    EXPECT_EQ(OverUse(), QStringList{"ENTRY_2"});
    EXPECT_EQ(Related(2), (QStringList{"RUNNER_1", "RUNNER_3"}));
    // Back to one id, ENTRY_2 rejoins the one-use table behind ENTRY_4 and not at its former place
    // in front. The runner lookup must forget RUNNER_1 and keep RUNNER_3.
    Remove(2, "RUNNER_1");
    EXPECT_EQ(OneUse(), (QStringList{"ENTRY_4", "ENTRY_2"})) << "back at the end";
    EXPECT_TRUE(OverUse().isEmpty());
    EXPECT_EQ(Store().EntryItemFromRunner("RUNNER_3"), Entry(2));
    EXPECT_FALSE(Store().EntryItemFromRunner("RUNNER_1"));
    // With its last id gone, ENTRY_2 comes after ENTRY_5, out of number order.
    Remove(2, "RUNNER_3");
    EXPECT_EQ(NoUse(), (QStringList{"ENTRY_1", "ENTRY_3", "ENTRY_5", "ENTRY_2"}));
    ExpectStoreInvariants(Store());
}

TEST_F(EntryRelations, TheCancelMarkerIsNoRunner) {
    // The marker moves the entry to the one-use table, while the table from runners to entries
    // stays empty.
    Add(3, kMarker);
    EXPECT_EQ(OneUse(), QStringList{"ENTRY_3"});
    EXPECT_EQ(Related(3), QStringList{kMarker});
    EXPECT_EQ(Store().RunnerEntryTable().Count(), 0);
    EXPECT_FALSE(Store().EntryItemFromRunner(kMarker));
    ExpectStoreInvariants(Store());

    // A runner related to a cancelled entry replaces the marker.
    Add(1, "RUNNER_9");
    // ENTRY_3 was in the one-use table first and holds one id before and after, yet it ends up
    // behind ENTRY_1: replacing the marker files the entry anew. ENTRY_1 is added beforehand to
    // make that visible.
    Add(3, "RUNNER_7");
    EXPECT_EQ(Related(3), QStringList{"RUNNER_7"});
    EXPECT_EQ(OneUse(), (QStringList{"ENTRY_1", "ENTRY_3"}));
    EXPECT_EQ(Store().EntryItemFromRunner("RUNNER_7"), Entry(3));
    ExpectStoreInvariants(Store());

    Remove(3, "RUNNER_7");
    // The entry is empty again at this point, so the marker is the only id and removing it must
    // bring the entry back to the no-use table.
    Add(3, kMarker);
    Remove(3, kMarker);
    EXPECT_TRUE(Related(3).isEmpty());
    EXPECT_EQ(NoUse().last(), "ENTRY_3");
    ExpectStoreInvariants(Store());
}

TEST_F(EntryRelations, LookupsIgnoreLetterCaseAndRefuseEmptyIds) {
    Add(1, "RUNNER_1");
    EXPECT_EQ(Store().EntryItem("entry_1"), Entry(1));
    EXPECT_EQ(Store().EntryItemFromRunner("runner_1"), Entry(1));
    EXPECT_FALSE(Store().EntryItem(""));
    // One past the last loaded number.
    EXPECT_FALSE(Store().EntryItem("ENTRY_6"));
    EXPECT_FALSE(Store().EntryItemFromRunner(""));
    EXPECT_FALSE(Store().EntryItemFromRunner("RUNNER_2"));
}

// Entry ids name an entry by its object id alone: "ENTRY_" in any letter
// case and the plain decimal number, for numbers near 1, far from it and
// below it alike.
TEST_F(EntryRelations, EntryIdsAreTheObjectIdsInAnyLetterCase) {
    // Replaces the five entries of SetUp. The numbers cover a negative one, a large gap and
    // 2147483647, the largest 32-bit int.
    Load({"No\tName", "-3\tA", "7\tB", "5000000\tC", "2147483647\tD", "12\tE"});
    ASSERT_EQ(Store().EntryTable().Count(), 5);
    // The second value is the expected entry number, with 0 for no entry; that is unambiguous
    // because no loaded entry has number 0. Entries 7 and 12 exist, so "ENTRY_+7", "ENTRY_7 " and
    // "ENTRY_012" fail by their spelling alone, while "ENTRY_1" fails because the new load has no
    // such entry.
    const std::pair<QString, int> cases[] = {
        {"ENTRY_7", 7},
        {"entry_7", 7},
        {"Entry_-3", -3},
        {"ENTRY_5000000", 5000000},
        {"ENTRY_2147483647", 2147483647},
        {"ENTRY_12", 12},
        {"ENTRY_012", 0},
        {"ENTRY_+7", 0},
        {"ENTRY_7 ", 0},
        {"ENTRY_", 0},
        {"ENTRY_-0", 0},
        {"ENTRY_99999999999", 0},
        {"ENTRY_1", 0},
        {"ENTRY_0", 0},
        {"RUNNER_7", 0},
        {QStringLiteral(u"\uff25NTRY_7"), 0}, // a full-width E
    };
    for (const auto& [id, number] : cases) {
        const EntryItemPtr found = Store().EntryItem(id);
        EXPECT_EQ(found ? found->EntryNumber() : 0, number) << id.toStdString();
        if (found) {
            // The lookup and the table must agree on the very same object, also for ids in another
            // letter case.
            EXPECT_EQ(found, Store().EntryTable().ValueOr(id, nullptr)) << id.toStdString();
        }
    }
    Add(7, "RUNNER_1"); // an entry found by its number is one of the store
    EXPECT_EQ(Store().EntryItemFromRunner("RUNNER_1"), Store().EntryItem("ENTRY_7"));
    ExpectStoreInvariants(Store());
}

// Arguments outside what the change records give keep every invariant.
TEST_F(EntryRelations, OddArgumentsKeepTheInvariants) {
    // One scenario with the state expected after it. The three tables are compared in order; ids
    // are compared for entries 1 and 2 only, so effects on the others show through the tables.
    struct Case {
        const char* name;
        std::function<void(EntryRelations&)> act;
        QStringList noUse, oneUse, overUse;
        QStringList related1, related2;
    };
    const Case cases[] = {
        {"an id the entry already holds moves the entry to the end of its table",
         [](EntryRelations& t) {
             t.Add(1, "RUNNER_1");
             t.Add(2, "RUNNER_2");
             // The same id in another letter case: it must not be held twice, which would put
             // ENTRY_1 in the over-use table, but the entry still moves behind ENTRY_2.
             t.Add(1, "runner_1");
         },
         {"ENTRY_3", "ENTRY_4", "ENTRY_5"},
         {"ENTRY_2", "ENTRY_1"},
         {},
         {"RUNNER_1"},
         {"RUNNER_2"}},
        {"a runner of another entry leaves that entry",
         [](EntryRelations& t) {
             t.Add(1, "RUNNER_1");
             t.Add(1, "RUNNER_2");
             // ENTRY_1 drops from two ids to one and is filed before ENTRY_2 receives the runner,
             // which gives the order ENTRY_1, ENTRY_2.
             t.Add(2, "RUNNER_1");
         },
         {"ENTRY_3", "ENTRY_4", "ENTRY_5"},
         {"ENTRY_1", "ENTRY_2"},
         {},
         {"RUNNER_2"},
         {"RUNNER_1"}},
        {"the cancel marker lets every runner go",
         [](EntryRelations& t) {
             t.Add(1, "RUNNER_1");
             t.Add(1, "RUNNER_2");
             // Both runners give way to the marker, so the count falls from two to one and the
             // entry leaves the over-use table.
             t.Add(1, kMarker);
         },
         {"ENTRY_2", "ENTRY_3", "ENTRY_4", "ENTRY_5"},
         {"ENTRY_1"},
         {},
         {kMarker},
         {}},
        {"the cancel marker on a cancelled entry moves it to the end",
         [](EntryRelations& t) {
             t.Add(1, kMarker);
             t.Add(2, "RUNNER_2");
             t.Add(1, kMarker);
         },
         {"ENTRY_3", "ENTRY_4", "ENTRY_5"},
         {"ENTRY_2", "ENTRY_1"},
         {},
         {kMarker},
         {"RUNNER_2"}},
        {"removing an id the entry does not hold changes nothing",
         [](EntryRelations& t) {
             t.Add(1, "RUNNER_1");
             t.Add(2, "RUNNER_2");
             // RUNNER_2 belongs to entry 2, so asking entry 1 to drop it must touch neither. The
             // unchanged table order shows that no entry was filed again.
             t.Remove(1, "RUNNER_2");
             t.Remove(3, "RUNNER_1");
             t.Remove(4, kMarker);
         },
         {"ENTRY_3", "ENTRY_4", "ENTRY_5"},
         {"ENTRY_1", "ENTRY_2"},
         {},
         {"RUNNER_1"},
         {"RUNNER_2"}},
        {"empty ids change nothing",
         [](EntryRelations& t) {
             t.Add(1, "");
             t.Remove(1, "");
         },
         {"ENTRY_1", "ENTRY_2", "ENTRY_3", "ENTRY_4", "ENTRY_5"},
         {},
         {},
         {},
         {}},
        {"no entry, or one the store does not hold, changes nothing",
         [](EntryRelations& t) {
             t.Store().AddRelatedRunner(nullptr, "RUNNER_1");
             t.Store().RemoveRelatedRunner(nullptr, "RUNNER_1");
             // Carries the number of a loaded entry but is another object, so the store must go by
             // identity and not by number alone. The second object has a number that was not
             // loaded at all.
             auto stranger = std::make_shared<clsEntryItem>();
             stranger->SetEntryNumber(1);
             t.Store().AddRelatedRunner(stranger, "RUNNER_1");
             auto unknown = std::make_shared<clsEntryItem>();
             unknown->SetEntryNumber(9);
             t.Store().AddRelatedRunner(unknown, "RUNNER_2");
             t.Store().RemoveRelatedRunner(stranger, "RUNNER_1");
         },
         {"ENTRY_1", "ENTRY_2", "ENTRY_3", "ENTRY_4", "ENTRY_5"},
         {},
         {},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh load for each case, so that ids and table order do not carry over from the one
        // before.
        Load({"No\tName", "1\tA", "2\tB", "3\tC", "4\tD", "5\tE"});
        c.act(*this);
        EXPECT_EQ(NoUse(), c.noUse);
        EXPECT_EQ(OneUse(), c.oneUse);
        EXPECT_EQ(OverUse(), c.overUse);
        EXPECT_EQ(Related(1), c.related1);
        EXPECT_EQ(Related(2), c.related2);
        ExpectStoreInvariants(Store());
    }
}

TEST_F(EntryRelations, AnEntryOfAnEarlierLoadIsNotRelated) {
    // The shared pointer keeps the old object alive across the load, which brings in a new entry
    // with the same number.
    const EntryItemPtr old = Entry(1);
    Load({"No\tName", "1\tA"});
    Store().AddRelatedRunner(old, "RUNNER_1");
    EXPECT_TRUE(old->RelatedRunnerObjectIdList().IsEmpty());
    EXPECT_FALSE(Store().EntryItemFromRunner("RUNNER_1"));
    // The new entry 1 must not receive the id in place of the old one.
    EXPECT_EQ(Store().NoUseEntryTable().Count(), 1);
    ExpectStoreInvariants(Store());
}

// Many random relation operations, checked after every step.
TEST_F(EntryRelations, RandomOperationsKeepTheInvariants) {
    // A fixed seed repeats the same steps on each run with the same standard library, so a
    // reported step can be reached again.
    std::mt19937 random(20240611);
    // Seven runners for five entries make runners change entries often. Runner 0 stands for the
    // marker, and kinds 0 to 5 of 0 to 9 add, so about six steps in ten are additions.
    std::uniform_int_distribution<int> entryOf(1, 5), runnerOf(0, 7), kindOf(0, 9);
    for (int step = 0; step < 2000; ++step) {
        const int entry = entryOf(random);
        const int runner = runnerOf(random);
        const QString id = runner == 0 ? kMarker : "RUNNER_" + QString::number(runner);
        if (kindOf(random) < 6)
            Add(entry, id);
        else
            Remove(entry, id);
        ExpectStoreInvariants(Store());
        // Stops at the first step that breaks an invariant; later steps would only repeat the
        // failure and hide where it began.
        if (HasFailure())
            FAIL() << "after step " << step;
    }
}

} // namespace
