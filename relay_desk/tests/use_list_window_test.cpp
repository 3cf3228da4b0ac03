// The use-list windows opened by the show buttons of the relay order window.

#include "DeskWindowSupport.h"
#include "WindowHelpers.h"
#include "frmEntryUseList.h"

#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <memory>

using namespace kavro;
using namespace kavro::test;

namespace {

// Clicks the show buttons of a connected window and compares the grid text of the lists that open.
// Open finds the new list among the window's children, so it relies on every list being parented
// to the main window. Records then change the tables, and an open list takes a batch over when
// FinishRefreshEvent is emitted. Cell and Column read the display text through the model of
// grdObject, so the tests see what the grid would show, in row order.
class UseList : public RelayOrderWindowFixture {
protected:
    void SetUp() override {
        RelayOrderWindowFixture::SetUp();
        Connect();
    }
    // Opens the list of the table through its show button.
    frmEntryUseList* Open(int listType) {
        // The lists that exist before the click are remembered, because one button may open
        // several lists of the same table. The new one is whichever was not there before, and the
        // result is null if the click opened nothing.
        const QList<frmEntryUseList*> before = Lists();
        QTest::mouseClick(Window().cmdShow[static_cast<std::size_t>(listType)], Qt::LeftButton);
        for (frmEntryUseList* list : Lists())
            if (!before.contains(list))
                return list;
        return nullptr;
    }
    // A closed list stays in this result until its deferred deletion has run.
    QList<frmEntryUseList*> Lists() { return Window().findChildren<frmEntryUseList*>(); }
    static QString Cell(const frmEntryUseList& list, int row, int column) {
        const QAbstractItemModel* model = list.grdObject->model();
        return model->data(model->index(row, column)).toString();
    }
    // Comparing the returned list checks the order and the number of the rows as well as their
    // text.
    static QStringList Column(const frmEntryUseList& list, int column) {
        QStringList cells;
        for (int row = 0; row < list.grdObject->model()->rowCount(); ++row)
            cells.append(Cell(list, row, column));
        return cells;
    }
};

TEST_F(UseList, TheGridHasTheHeadingsWidthsAndAlignmentsOfItsDesign) {
    frmEntryUseList* list = Open(0);
    // The assertion ends the test here, since the lines below use the pointer.
    ASSERT_NE(list, nullptr);
    const QAbstractItemModel* model = list->grdObject->model();
    EXPECT_EQ(model->columnCount(), 4);
    const QStringList headings = {"Entry No.", "Name", "Club", "Assigned to"};
    // These widths are in twips. The expected pixels come from the same conversion, so the check
    // does not depend on the screen resolution.
    const int widths[] = {1200, 1200, 1200, 3600};
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(model->headerData(column, Qt::Horizontal).toString(), headings[column]);
        EXPECT_EQ(
            model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
            Qt::AlignLeft | Qt::AlignVCenter);
        EXPECT_EQ(list->grdObject->columnWidth(column), TwipsToPixels(widths[column]));
        const Qt::Alignment data =
            model->data(model->index(0, column), Qt::TextAlignmentRole).value<Qt::Alignment>();
        // Headings are left-aligned throughout, while the numbers in column 0 are right-aligned.
        // The parentheses are needed because | binds tighter than ?:, and without them column 0
        // would lose its vertical centring.
        EXPECT_EQ(data, (column == 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    EXPECT_TRUE(list->grdObject->verticalHeader()->isHidden()) << "no fixed column";
    EXPECT_EQ(list->grdObject->currentIndex().column(), 3);
    EXPECT_EQ(list->windowTitle(), "Entry use - Unused");
    EXPECT_EQ(list->parentWidget(), &Window()) << "owned by the main window";
    EXPECT_TRUE(list->isVisible());
}

TEST_F(UseList, RowsShowTheEntriesOfTheTableInOrder) {
    // The first word is the user of the entries and the rest are entries in leg order. The row
    // order asserted below is that of the records, 12, 7, 31, 5, then 3, then 9, and not the
    // numeric one.
    Record("ENTRY_RELAY", {"RELAY_TEAM_123", "ENTRY_12", "ENTRY_7", "ENTRY_31", "ENTRY_5"});
    Record("ENTRY_INDIVIDUAL", {"RUNNER_1001", "ENTRY_3"});
    Record("ENTRY_CANCEL", {"ENTRY_9"});
    frmEntryUseList* list = Open(1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Column(*list, 0), (QStringList{"0012", "0007", "0031", "0005", "0003", "0009"}));
    EXPECT_EQ(Column(*list, 1), (QStringList{"Runner 12", "Goto Yu", "Runner 31", "Endo Sho",
                                             "Chiba Rei", "Runner 9"}));
    EXPECT_EQ(Cell(*list, 0, 2), "Club");
    // Three kinds of user have three captions: a team in square brackets, a runner in round ones,
    // and a fixed text for a cancelled entry. Rows 4 and 5 are the individual and the cancel
    // record, which follow the four relay legs.
    EXPECT_EQ(Cell(*list, 0, 3), "[123] Alpha");
    EXPECT_EQ(Cell(*list, 4, 3), "(1001) Sato");
    EXPECT_EQ(Cell(*list, 5, 3), "Cancel entry");
}

TEST_F(UseList, AnEmptyTableShowsOneEmptyRow) {
    frmEntryUseList* list = Open(2);
    ASSERT_NE(list, nullptr);
    // The row count is asserted first, so that the empty texts below come from a real row and not
    // from an index outside the model.
    ASSERT_EQ(list->grdObject->model()->rowCount(), 1);
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(Cell(*list, 0, column), "");
}

TEST_F(UseList, LongEntryNumbersKeepAllTheirDigits) {
    // Four digits are a minimum width: 7 is filled up to 0007, while 12345 is neither cut nor
    // changed. Both entries are unused, so the list of table 0 shows both.
    LoadEntries({{7, "Seven", "C", 1, 1, 0, "", ""}, {12345, "Big", "C", 1, 1, 0, "", ""}});
    frmEntryUseList* list = Open(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Column(*list, 0), (QStringList{"0007", "12345"}));
}

TEST_F(UseList, AnOpenListFollowsTheRecords) {
    // Both lists are opened before the first record, so whatever they show later reached them as
    // an update.
    frmEntryUseList* over = Open(2);
    frmEntryUseList* unused = Open(0);
    ASSERT_NE(over, nullptr);
    ASSERT_NE(unused, nullptr);
    EXPECT_EQ(unused->grdObject->model()->rowCount(), 40);

    // Entry 4 goes to two runners within one batch. It has to leave the unused table and appear
    // once, with both users, in the table of entries used more than once.
    Changes().SendEntryRecord("ENTRY_INDIVIDUAL", {"RUNNER_1001", "ENTRY_4"});
    Changes().SendEntryRecord("ENTRY_INDIVIDUAL", {"RUNNER_1002", "ENTRY_4"});
    EXPECT_EQ(Cell(*over, 0, 0), "") << "nothing changes before the end of the batch";
    emit Client().eventSystem.FinishRefreshEvent();

    EXPECT_EQ(Column(*over, 0), QStringList{"0004"});
    EXPECT_EQ(Cell(*over, 0, 3), "(1001) Sato ,  (1002) Suzuki");
    // Two records name the same entry, so a single row goes: 40 - 1 = 39.
    EXPECT_EQ(unused->grdObject->model()->rowCount(), 39);
    EXPECT_FALSE(Column(*unused, 0).contains("0004"));
}

TEST_F(UseList, TwoListsAreIndependent) {
    // QPointer turns null when its object is destroyed, which lets the test ask about a deleted
    // list without touching it.
    QPointer<frmEntryUseList> first = Open(0);
    QPointer<frmEntryUseList> second = Open(0);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.data(), second.data());
    first->close();
    // Deferred deletions wait for an event loop, and the test runs none, so they are delivered by
    // hand. Without this line the closed list would still exist at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "a closed list is deleted";
    ASSERT_FALSE(second.isNull());
    // The list that is left must go on following the records after its twin is gone. Entry 1
    // leaves the unused table, so the first row becomes 0002.
    Record("ENTRY_INDIVIDUAL", {"RUNNER_1001", "ENTRY_1"});
    EXPECT_EQ(second->grdObject->model()->rowCount(), 39);
    EXPECT_EQ(Cell(*second, 0, 0), "0002");
}

TEST_F(UseList, ListsCloseWhenTheClientDisconnects) {
    QPointer<frmEntryUseList> first = Open(0);
    QPointer<frmEntryUseList> second = Open(1);
    ASSERT_TRUE(first && second);
    emit Client().Disconnected();
    // Closing leaves the deletion pending, so it has to be delivered before the pointers are
    // looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(Window().isVisible()) << "the main window stays";
}

TEST_F(UseList, ListsGoWithTheMainWindow) {
    QPointer<frmEntryUseList> list = Open(1);
    ASSERT_TRUE(list);
    // The lists are children of the window, and Qt destroys children together with their parent.
    // That happens at once, so no posted events need to be delivered here.
    window_.reset();
    EXPECT_TRUE(list.isNull());
}

} // namespace

namespace {

// Lists of every table kept up to date batch by batch, and lists filled anew
// after each batch: after a random run of registrations, relay orders,
// relation removals and cancels (with lists opened in the middle of a batch
// as well), every open list shows exactly the grid of a new one, and none of
// them was ever refilled after its first fill.
TEST_F(UseList, IncrementalUpdatesGiveTheGridOfAFullRefill) {
    // These three lists are opened on the untouched tables and live through all batches. The
    // element's index is its table number, which the comparison below uses.
    std::array<frmEntryUseList*, 3> kept{Open(0), Open(1), Open(2)};
    for (frmEntryUseList* list : kept)
        ASSERT_NE(list, nullptr);
    std::vector<frmEntryUseList*> openedMidBatch;
    // The fixed seed gives the same run each time, so a failing batch number can be reproduced.
    std::uint32_t state = 2024;
    auto next = [&state](std::uint32_t bound) {
        // The unsigned multiplication wraps at 32 bits, which is well defined. The low bits of
        // such a generator repeat quickly, so the lowest eight are dropped before the remainder is
        // taken. From 2024 the first state is 87935527, shifted 343498, and 343498 % 4 = 2, so the
        // first batch has 3 records. The bound must not be zero.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
    auto entry = [&] { return QStringLiteral("ENTRY_%1").arg(next(42) + 1); }; // 41, 42 unknown
    const QStringList sprinters{"RUNNER_1001", "RUNNER_1002"};
    // Turns a grid into one text per row, so that two lists compare by row count, row order and
    // all four columns at once.
    auto grid = [](const frmEntryUseList& list) {
        QStringList rows;
        for (int row = 0; row < list.grdObject->model()->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < 4; ++column)
                cells.append(Cell(list, row, column));
            rows.append(cells.join('|'));
        }
        return rows;
    };
    for (int batch = 0; batch < 150; ++batch) {
        const int records = static_cast<int>(next(4)) + 1;
        for (int r = 0; r < records; ++r) {
            switch (next(6)) {
            // Two of the six values lead here, so registrations of single runners are twice as
            // frequent as any other kind of record.
            case 0:
            case 1:
                Changes().SendEntryRecord("ENTRY_INDIVIDUAL", {sprinters[next(2)], entry()});
                break;
            case 2:
                // Draws inside braces are evaluated from left to right, which keeps the sequence
                // the same with every compiler. The four draws are independent, so one entry can
                // land on several legs of the team.
                Changes().SendEntryRecord("ENTRY_RELAY",
                                          {"RELAY_TEAM_123", entry(), entry(), entry(), entry()});
                break;
            case 3:
                Changes().SendEntryRecord("ENTRY_RELAY", {"RELAY_TEAM_20", entry(), entry()});
                break;
            case 4:
                // The pair is drawn at random, so removals of relations that do not exist are part
                // of the run.
                Changes().SendEntryRecord("ENTRY_REMOVE_RELATION", {sprinters[next(2)], entry()});
                break;
            default:
                Changes().SendEntryRecord("ENTRY_CANCEL", {entry()});
                break;
            }
            // True for batches 5, 42, 79 and 116, as 153 is past the end, which gives the four
            // lists counted at the end. The list opens after the batch's first record and before
            // its FinishRefreshEvent, so its first fill falls into a half-received batch.
            if (batch % 37 == 5 && r == 0)
                openedMidBatch.push_back(Open(static_cast<int>(next(3))));
        }
        emit Client().eventSystem.FinishRefreshEvent();
        for (int type = 0; type < 3; ++type) {
            // The reference list is deleted at the end of each pass. Otherwise 450 of them would
            // pile up as children of the window, all following the records.
            std::unique_ptr<frmEntryUseList> fresh(Open(type));
            ASSERT_NE(fresh, nullptr);
            SCOPED_TRACE(testing::Message() << "batch " << batch << ", table " << type);
            // A difference ends the test at once, because later batches build on the same tables
            // and would repeat it.
            ASSERT_EQ(grid(*kept[static_cast<std::size_t>(type)]), grid(*fresh));
            for (frmEntryUseList* list : openedMidBatch) {
                if (list->ListType() == type) {
                    ASSERT_EQ(grid(*list), grid(*fresh));
                }
            }
        }
    }
    // Guards against an idle run: if no entry were in use at the end, the comparisons would prove
    // little.
    EXPECT_GT(Store().OverUseEntryTable().Count() + Store().OneUseEntryTable().Count(), 0);
    for (frmEntryUseList* list : kept)
        EXPECT_EQ(list->Model()->RefillCount(), 1) << "the rows were only ever updated";
    EXPECT_EQ(openedMidBatch.size(), 4u);
}

// A new load replaces the tables: the open lists are filled anew.
TEST_F(UseList, ALoadRefillsTheOpenLists) {
    Record("ENTRY_INDIVIDUAL", {"RUNNER_1001", "ENTRY_3"});
    frmEntryUseList* once = Open(1);
    ASSERT_NE(once, nullptr);
    ASSERT_EQ(Column(*once, 0), QStringList{"0003"});
    LoadEntries({{3, "Three", "C", 1, 1, 0, "", ""}, {9, "Nine", "C", 1, 1, 0, "", ""}});
    // Entry 3 exists in the new load too, yet its relation is gone, so the list falls back to the
    // one empty row.
    EXPECT_EQ(Column(*once, 0), QStringList{""}) << "no relation survives a load";
    // One fill when the list was opened and one for the load.
    EXPECT_EQ(once->Model()->RefillCount(), 2);
}

} // namespace
