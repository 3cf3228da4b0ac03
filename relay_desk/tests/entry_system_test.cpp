/*
 * Covers the entry item by itself and the link between an entry store and its client. The entry
 * system registers the entry file with the client and binds the store to it; the client's
 * FinishInitData signal then makes the store read the lines. That link has to end when the store
 * is destroyed or bound to another client, so the tests emit signals afterwards and look for reads
 * or entries that should not be there.
 */
#include "DeskTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::test;

namespace {

TEST(EntryItem, ObjectIdFollowsTheEntryNumber) {
    clsEntryItem item;
    EXPECT_EQ(item.ObjectId(), "");
    EXPECT_EQ(item.EntryNumber(), 0);
    // The id is built from the number with its sign, so -3 gives ENTRY_-3, while an item that has
    // had no number set reads as 0 with an empty id.
    for (const auto& [number, id] : {std::pair{12, "ENTRY_12"}, std::pair{-3, "ENTRY_-3"},
                                     std::pair{2147483647, "ENTRY_2147483647"}}) {
        item.SetEntryNumber(number);
        EXPECT_EQ(item.ObjectId(), id);
        EXPECT_EQ(item.EntryNumber(), number);
    }
}

TEST(EntryItem, EntryNumberPictures) {
    struct Case {
        int number;
        QString picture, text;
    };
    // Zeros in a picture set a minimum width: 7 becomes 0007, but 12345 keeps its five digits.
    // Brackets are copied as text, with or without a backslash before them, and an empty picture
    // gives the plain number.
    for (const Case& c :
         {Case{7, "0000", "0007"}, Case{12345, "0000", "12345"}, Case{7, "", "7"},
          Case{7, "[000]", "[007]"}, Case{-3, "", "-3"}, Case{5, "\\[00\\]", "[05]"}}) {
        clsEntryItem item;
        item.SetEntryNumber(c.number);
        EXPECT_EQ(item.EntryNumberToString(c.picture), c.text);
    }
    clsEntryItem item;
    item.SetEntryNumber(7);
    EXPECT_EQ(item.EntryNumberToString(), "7");
}

TEST(EntryItem, ListsStartEmptyAndAreSharedNotCopied) {
    clsEntryItem item;
    EXPECT_TRUE(item.RelatedRunnerObjectIdList().IsEmpty());
    EXPECT_TRUE(item.OptionValueTable().IsEmpty());
    // The accessor returns the item's own table, so this addition shows up in OptionValue. The
    // value comes first and the name second, and the name is looked up without regard to case.
    item.OptionValueTable().Add("North", "Team");
    EXPECT_EQ(item.OptionValue("team"), "North");
    EXPECT_EQ(item.OptionValue("Class"), "");
}

class EntrySystem : public EntryStoreFixture {};

TEST_F(EntrySystem, InitRegistersTheEntryListAndBindsTheStore) {
    const auto& registrations = Client().extraDataSystem.definition.files.registrations;
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(registrations[0].className, "ENTRY");
    EXPECT_EQ(registrations[0].fileName, "Entry.dat");
    EXPECT_TRUE(registrations[0].required);
    EXPECT_EQ(registrations[0].option1, 1);
    EXPECT_EQ(registrations[0].option2, 0);
    EXPECT_EQ(Client().extraDataSystem.requestedClasses, QStringList{"ENTRY"});
    EXPECT_EQ(system_->ClientSystemObject(), client_.get());
    EXPECT_EQ(Store().ClientSystemObject(), client_.get());
    EXPECT_TRUE(Store().EntryTable().IsEmpty());
    EXPECT_EQ(system_->ConfigDataObject(), &Client().configData);
    EXPECT_EQ(system_->MainFormObject(), nullptr);
    system_->PrepareTerminate();
    EXPECT_EQ(Client().prepareTerminateCalls, 1);
}

TEST_F(EntrySystem, TheMainWindowIsKeptOnlyWhenItIsAWindow) {
    QWidget window;
    // Declared after its parent so that it is destroyed first; otherwise the parent would delete
    // an object on the stack.
    QWidget child(&window);
    clsEntrySystem withWindow;
    withWindow.Init(client_.get(), &window);
    EXPECT_EQ(withWindow.MainFormObject(), &window);
    clsEntrySystem withChild;
    withChild.Init(client_.get(), &child);
    EXPECT_EQ(withChild.MainFormObject(), nullptr);
}

TEST_F(EntrySystem, TheStoreFollowsTheClientsEventsOnlyWhileItLives) {
    QSignalSpy refreshed(&Store(), &clsEntryData::Refreshed);
    Load({"No", "1"});
    EXPECT_EQ(Store().EntryTable().Count(), 1);
    EXPECT_EQ(Client().extraDataSystem.Class("ENTRY").fileLinesCalls, 1);
    EXPECT_EQ(library_->entryFieldTablesMade, 1);

    system_.reset(); // the store goes with its root object
    emit Client().eventSystem.FinishInitData();
    Client().Changes().SendEntryRecord("ENTRY_CANCEL", {"ENTRY_1"});
    emit Client().eventSystem.FinishRefreshEvent();
    // Still the one read from Load: the signals above reached no store.
    EXPECT_EQ(Client().extraDataSystem.Class("ENTRY").fileLinesCalls, 1);
}

TEST_F(EntrySystem, BindingAgainFollowsOnlyTheNewClient) {
    FakeClientSystem other;
    other.EntryLines() = {"No", "2", "3"};
    // One entry here and two in the other client, so the count tells whose list was read.
    Client().EntryLines() = {"No", "1"};
    Store().SetClientSystemObject(&other);
    emit Client().eventSystem.FinishInitData();
    EXPECT_TRUE(Store().EntryTable().IsEmpty());
    emit other.eventSystem.FinishInitData();
    EXPECT_EQ(Store().EntryTable().Count(), 2);
    Store().SetClientSystemObject(nullptr);
    EXPECT_TRUE(Store().EntryTable().IsEmpty()) << "binding empties the tables";
}

} // namespace
