/*
 * Checks a sorted list, CclsSort, and a text splitter, CclsSplit, through their public calls.
 * Three helpers flatten a list into plain vectors, so that a test can compare a whole order at
 * once. Positions in the list count from 1, parts of a split text from 0. The two random tests
 * compare the list with a reference, a vector kept in order by std::lower_bound or a second list
 * filled line by line; their seeds are fixed, so a failure repeats.
 */
#include "CclsSort.h"
#include "CclsSplit.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace kavro;

namespace {

// For lists with whole-number keys only: toInt gives 0 for text that is no number, so different
// text keys would look equal here.
std::vector<int> Keys(const CclsSort& list) {
    std::vector<int> keys;
    for (int i = 1; i <= list.Count(); ++i)
        keys.push_back(list.SortKey(i).toInt());
    return keys;
}

// Walks LineSet instead of asking by position, so a comparison also checks that iteration follows
// the sorted order.
std::vector<int> LongItems(const CclsSort& list) {
    std::vector<int> items;
    for (const CclsSortLine& line : list.LineSet())
        items.push_back(line.Item.toInt());
    return items;
}

// Takes the list non-const because CalcRankOrder writes the ranks into its lines; a line not
// ranked yet has rank 0.
std::vector<int> Ranks(CclsSort& list) {
    list.CalcRankOrder();
    std::vector<int> ranks;
    for (int i = 1; i <= list.Count(); ++i)
        ranks.push_back(list.LineObject(i).RankOrder);
    return ranks;
}

} // namespace

TEST(CclsSort, SmallAdditions) {
    CclsSort list;
    EXPECT_EQ(list.Count(), 0);
    list.AddLong(5, 50);
    EXPECT_EQ(Keys(list), std::vector<int>({5}));
    list.AddLong(1, 10);
    list.AddLong(3, 30);
    EXPECT_EQ(Keys(list), std::vector<int>({1, 3, 5}));
    EXPECT_EQ(list.LongItem(2), 30);
    list.AddLong(9, 90); // larger than all: at the end
    list.AddLong(9, 91); // equal to the largest: before it
    EXPECT_EQ(LongItems(list), std::vector<int>({10, 30, 50, 91, 90}));
}

// A new line goes before the first key that is not smaller, so equal keys pile up newest first: a,
// then b a, then c b a.
TEST(CclsSort, EqualKeysStandInReverseOrderOfAddition) {
    CclsSort list;
    list.AddString(2, "a");
    list.AddString(2, "b");
    list.AddString(2, "c");
    EXPECT_EQ(list.StringItem(1), "c");
    EXPECT_EQ(list.StringItem(2), "b");
    EXPECT_EQ(list.StringItem(3), "a");
}

TEST(CclsSort, MatchesLowerBoundInsertionForManySizes) {
    // Insertion must equal "before the first key not smaller", for every
    // list size around the points where the search level grows.
    QRandomGenerator random(1234);
    for (int size : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 64, 100, 257, 1000, 3000}) {
        // Keys run from 0 to range - 1: a range of 3 makes long runs of equal keys, one of 100000
        // makes repeats rare.
        for (int range : {3, 50, 100000}) {
            CclsSort list;
            std::vector<std::pair<int, int>> expected; // key, item
            for (int item = 0; item < size; ++item) {
                const int key = static_cast<int>(random.bounded(range));
                list.AddLong(key, item);
                // With keys 1, 3, 3 in the vector and a new 3, this finds index 1, so the new line
                // stands before both older ones.
                const auto at = std::lower_bound(
                    expected.begin(), expected.end(), key,
                    [](const std::pair<int, int>& line, int k) { return line.first < k; });
                expected.insert(at, {key, item});
            }
            ASSERT_EQ(list.Count(), size);
            for (int p = 1; p <= size; ++p) {
                ASSERT_EQ(list.SortKey(p).toInt(), expected[p - 1].first) << size << "/" << range;
                // The keys alone cannot show a wrong order among equal keys; the item numbers can.
                ASSERT_EQ(list.LongItem(p), expected[p - 1].second) << size << "/" << range;
            }
        }
    }
}

// Lines added in one go give the list that adding them one by one gives,
// onto an empty list or one with lines already, and the same ranks; the
// next single addition goes where it would have gone.
TEST(CclsSort, AddingManyAtOnceGivesTheListOfAddingThemOneByOne) {
    QRandomGenerator random(99);
    for (int before : {0, 1, 5, 40}) {
        for (int size : {0, 1, 2, 9, 100, 2000}) {
            for (int range : {2, 50, 100000}) {
                CclsSort oneByOne;
                CclsSort atOnce;
                for (int item = 0; item < before; ++item) {
                    const int key = static_cast<int>(random.bounded(range));
                    oneByOne.AddLong(key, item);
                    atOnce.AddLong(key, item);
                }
                QList<std::pair<QVariant, qint32>> lines;
                // Item numbers go on from those of the lines already there, so each line stays
                // recognisable when the orders are compared.
                for (int item = before; item < before + size; ++item) {
                    const int key = static_cast<int>(random.bounded(range));
                    oneByOne.AddLong(key, item);
                    lines.append({QVariant(key), item});
                }
                atOnce.AddLongs(lines);
                // The extra line has a key from the middle of the range (25 for 50) and the
                // otherwise unused item -1. It shows whether the list can still find its places
                // after the bulk addition.
                oneByOne.AddLong(range / 2, -1);
                atOnce.AddLong(range / 2, -1);
                ASSERT_EQ(Keys(atOnce), Keys(oneByOne)) << before << "/" << size << "/" << range;
                ASSERT_EQ(LongItems(atOnce), LongItems(oneByOne))
                    << before << "/" << size << "/" << range;
                ASSERT_EQ(Ranks(atOnce), Ranks(oneByOne));
            }
        }
    }
}

// The two extremes of insertion: each ascending key goes to the end, each descending one to the
// front. All 600 keys differ, so the order must be strict.
TEST(CclsSort, AscendingAndDescendingRuns) {
    for (bool ascending : {true, false}) {
        CclsSort list;
        for (int i = 0; i < 600; ++i)
            list.AddLong(ascending ? i : -i, i);
        for (int p = 1; p < list.Count(); ++p)
            ASSERT_LT(list.SortKey(p).toInt(), list.SortKey(p + 1).toInt());
    }
}

TEST(CclsSort, StringKeysCompareByCodeUnits) {
    CclsSort list;
    // The counter gives every line a different item, as AddString throws on a repeated one.
    int item = 0;
    for (const char* s : {"b", "a", "B", "_", "aa", "A", ""})
        list.AddString(QString(s), QString::number(item++));
    QStringList order;
    for (int i = 1; i <= list.Count(); ++i)
        order << list.SortKey(i).toString();
    EXPECT_EQ(order, QStringList({"", "A", "B", "_", "a", "aa", "b"}));
    // Non-ASCII: by UTF-16 code unit, so a surrogate pair sorts before U+FF21.
    CclsSort wide;
    wide.AddObject(QString::fromUtf8("Ａ"), 1);
    wide.AddObject(QString::fromUtf8("😀"), 2);
    wide.AddObject(QString::fromUtf8("あ"), 3);
    // The first code units are 3042, D83D and FF21, which gives items 3, 2, 1. By code point the
    // pair, U+1F600, would come last.
    EXPECT_EQ(wide.ObjectItem(1).toInt(), 3);
    EXPECT_EQ(wide.ObjectItem(2).toInt(), 2);
    EXPECT_EQ(wide.ObjectItem(3).toInt(), 1);
}

TEST(CclsSort, NumbersCompareByValueAcrossTypes) {
    CclsSort list;
    list.AddLong(10, 1);
    list.AddLong(2.5, 2);
    list.AddLong(qint64(-3), 3);
    list.AddLong(2u, 4);
    // By value -3 < 2 < 2.5 < 10. Compared as text, 10 would stand before 2; compared as unsigned,
    // -3 would become a huge number.
    EXPECT_EQ(LongItems(list), std::vector<int>({3, 4, 2, 1}));
}

TEST(CclsSort, DuplicateItemsAndStringKeys) {
    CclsSort list;
    list.AddString(1, "Alpha");
    // Text items must differ by more than case. The refused line leaves the list as it was.
    EXPECT_THROW(list.AddString(2, "alpha"), std::invalid_argument);
    EXPECT_EQ(list.Count(), 1);

    CclsSort labelled;
    labelled.AddObjectByStringKey("k", 1, "first label");
    // A repeated string key, again regardless of case, does not throw: the call is ignored and the
    // first line keeps its item and label.
    labelled.AddObjectByStringKey("K", 2, "second label");
    EXPECT_EQ(labelled.Count(), 1);
    EXPECT_EQ(labelled.LineObject(1).ItemLabel.toString(), "first label");
    labelled.AddObjectByStringKey("j", 3);
    EXPECT_EQ(labelled.Count(), 2);
    EXPECT_EQ(labelled.ObjectItem(1).toInt(), 3);
    EXPECT_FALSE(labelled.LineObject(1).ItemLabel.isValid());
}

TEST(CclsSort, CompetitionRanks) {
    struct Case {
        std::vector<int> keys;
        // Listed by sorted position, not in the order of the keys above: 7, 5, 3, 5 sorts to 3, 5,
        // 5, 7. A rank is one more than the number of smaller keys, so 7 gets 4.
        std::vector<int> ranks;
    };
    const Case cases[] = {
        {{3, 5, 5, 7}, {1, 2, 2, 4}},
        {{1, 1, 1}, {1, 1, 1}},
        {{1, 2, 3}, {1, 2, 3}},
        {{7, 5, 3, 5}, {1, 2, 2, 4}},
        {{4, 4, 9, 9, 9, 10}, {1, 1, 3, 3, 3, 6}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        CclsSort list;
        int item = 0;
        for (int key : c.keys)
            list.AddString(key, QString::number(item++));
        EXPECT_EQ(Ranks(list), c.ranks);
    }
}

TEST(CclsSort, RankOrderByItemAndNegatedKeysForLargestFirst) {
    CclsSort points;
    // Negated points put the largest first: -50 is the smallest key and ranks 1, and the two at
    // -30 share rank 2.
    points.AddString(-30, "Ann");
    points.AddString(-50, "Bob");
    points.AddString(-30, "Cid");
    EXPECT_EQ(points.RankOrder("ann"), 0); // before CalcRankOrder
    points.CalcRankOrder();
    EXPECT_EQ(points.RankOrder("Bob"), 1);
    EXPECT_EQ(points.RankOrder("ANN"), 2);
    EXPECT_EQ(points.RankOrder("Cid"), 2);
    // An item that is not in the list throws, while one that is there but not ranked gives 0.
    EXPECT_THROW(points.RankOrder("Dan"), std::out_of_range);
    points.AddString(-10, "Dan");
    EXPECT_EQ(points.RankOrder("Dan"), 0); // added after the ranking
}

TEST(CclsSort, AccessorsOutsideTheListThrow) {
    CclsSort list;
    EXPECT_THROW(list.StringItem(1), std::out_of_range);
    list.AddString(1, "a");
    for (int bad : {0, -1, 2}) {
        EXPECT_THROW(list.StringItem(bad), std::out_of_range);
        EXPECT_THROW(list.LongItem(bad), std::out_of_range);
        EXPECT_THROW(list.ObjectItem(bad), std::out_of_range);
        EXPECT_THROW(list.SortKey(bad), std::out_of_range);
        EXPECT_THROW(list.LineObject(bad), std::out_of_range);
    }
}

TEST(CclsSort, ClearStartsOver) {
    CclsSort list;
    for (int i = 0; i < 40; ++i)
        list.AddString(i % 7, QString::number(i));
    // Clear must forget the used items too, or the additions below would throw as duplicates.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.LineSet().Count(), 0);
    list.AddString(5, "0"); // items of the old lines may come again
    list.AddString(1, "1");
    list.AddString(3, "2");
    EXPECT_EQ(Keys(list), std::vector<int>({1, 3, 5}));
}

TEST(CclsSplit, ThreeTabSeparatedFields) {
    CclsSplit split;
    split.SetExpression(" 12 \tHanako Sato\t  A ", "\t");
    // Bound is the index of the last part, not the number of parts.
    EXPECT_EQ(split.Bound(), 2);
    EXPECT_EQ(split.Value(0), "12");
    EXPECT_EQ(split.Value(1), "Hanako Sato");
    EXPECT_EQ(split.Value(2), "A");
    EXPECT_EQ(split.Value(3), "");
    EXPECT_EQ(split.Value(-1), "");
    // The result starts with the part at the index itself and keeps the blanks that Value trims
    // off.
    EXPECT_EQ(split.AfterValue(1, "\t"), "Hanako Sato\t  A ");
    EXPECT_EQ(split.AfterValue(2, ","), "  A ");
    EXPECT_EQ(split.AfterValue(3, "\t"), "");
    EXPECT_EQ(split.AfterValue(-1, "\t"), "");
    EXPECT_EQ(split.Expression("\t"), " 12 \tHanako Sato\t  A ");
}

TEST(CclsSplit, EmptyPartsAndEmptyText) {
    CclsSplit split;
    split.SetExpression(",a,,b,", ",");
    EXPECT_EQ(split.Bound(), 4);
    EXPECT_EQ(split.Value(0), "");
    EXPECT_EQ(split.Value(2), "");
    EXPECT_EQ(split.Value(4), "");
    EXPECT_EQ(split.Expression(","), ",a,,b,");
    split.SetExpression("", ",");
    // Empty text has no part at all, unlike text with one empty part, whose Bound is 0.
    EXPECT_EQ(split.Bound(), -1);
    EXPECT_EQ(split.Value(0), "");
    EXPECT_EQ(split.Expression(","), "");
    split.SetExpression("a::b::c", "::");
    EXPECT_EQ(split.Bound(), 2);
    EXPECT_EQ(split.Value(1), "b");
    // An empty delimiter leaves the text whole, as a single part.
    split.SetExpression("a,b", "");
    EXPECT_EQ(split.Bound(), 0);
    EXPECT_EQ(split.Value(0), "a,b");
    // Without a delimiter argument, splitting and joining both use a blank.
    split.SetExpression("a b");
    EXPECT_EQ(split.Bound(), 1);
    EXPECT_EQ(split.Expression(), "a b");
}

TEST(CclsSplit, DelimiterIsCaseSensitive) {
    CclsSplit split;
    split.SetExpression("1x2X3", "x");
    // If case were ignored, the X would split too and Bound would be 2.
    EXPECT_EQ(split.Bound(), 1);
    EXPECT_EQ(split.Value(1), "2X3");
}

TEST(CclsSplit, SettingValues) {
    CclsSplit split;
    split.SetExpression("a,b,c", ",");
    // SetValue trims before it stores, so the blanks are missing from Expression as well.
    split.SetValue(1, "  B  ");
    EXPECT_EQ(split.Expression(","), "a,B,c");
    // An empty value past the end does not grow the list; a non-empty one does, filling the gap
    // (parts 3 and 4 below) with empty parts.
    split.SetValue(5, "");
    EXPECT_EQ(split.Bound(), 2);
    split.SetValue(5, "  f ");
    EXPECT_EQ(split.Bound(), 5);
    EXPECT_EQ(split.Expression(","), "a,B,c,,,f");
    EXPECT_THROW(split.SetValue(-1, "x"), std::out_of_range);
    EXPECT_EQ(split.Expression(","), "a,B,c,,,f");
}

TEST(CclsSplit, BeforeAnyExpression) {
    CclsSplit split;
    // A new object holds one empty part, whereas setting an empty expression leaves none.
    EXPECT_EQ(split.Bound(), 0);
    EXPECT_EQ(split.Value(0), "");
    EXPECT_EQ(split.Expression(","), "");
    split.SetValue(0, "x");
    EXPECT_EQ(split.Value(0), "x");
    CclsSplit empty;
    empty.SetExpression("", ",");
    empty.SetValue(1, "y");
    EXPECT_EQ(empty.Expression(","), ",y");
}
