/*
 * Runs the keyed list and the number and clock text functions against fixed tables and simple
 * models. The list tests treat a list as items in 1-based order that are also reachable through
 * keys compared without case, and check that both views agree after every kind of edit. The longer
 * ones repeat each edit on a plain vector of key and value pairs, whose linear search serves as
 * the reference. The number and clock tests go through tables of input and expected result. No
 * state passes from one test to another.
 */
#include "KeyedList.h"
#include "NumberText.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace kavro;

TEST(KeyedList, KeysIgnoreCaseAndDuplicatesFail) {
    KeyedList<int> list;
    EXPECT_TRUE(list.Add(1, "ENTRY_12"));
    EXPECT_FALSE(list.Add(2, "entry_12"));
    EXPECT_EQ(list.Count(), 1);
    ASSERT_NE(list.Find("Entry_12"), nullptr);
    EXPECT_EQ(*list.Find("Entry_12"), 1);
    // An absent key yields the caller's fallback, so callers need a value that cannot be a real
    // item.
    EXPECT_EQ(list.ValueOr("missing", -5), -5);
}

TEST(KeyedList, RemovalKeepsOrderAndPositions) {
    KeyedList<QString> list;
    for (const char* k : {"a", "b", "c", "d"})
        list.Add(QString::fromLatin1(k), QString::fromLatin1(k));
    EXPECT_TRUE(list.Remove("B"));
    EXPECT_FALSE(list.Remove("b"));
    list.Add("b", "b"); // a removed key may enter again, at the end
    QStringList order;
    for (const auto& v : list)
        order << v;
    EXPECT_EQ(order, QStringList({"a", "c", "d", "b"}));
    // Positions count from 1 and close up after a removal: with "b" gone, "c" moves from 3 to 2.
    // With four items, both 0 and 5 are out of range and throw.
    EXPECT_EQ(list.Item(2), "c");
    EXPECT_EQ(list.KeyAt(4), "b");
    EXPECT_THROW(list.Item(5), std::out_of_range);
    EXPECT_THROW(list.Item(0), std::out_of_range);
    list.Insert(1, "z", "z");
    EXPECT_EQ(list.Item(1), "z");
    // The insert at the front moved "d" from position 3 to 4, so a key lookup that relied on stale
    // positions would return the wrong item here.
    EXPECT_EQ(*list.Find("d"), "d");
    list.RemoveAt(1);
    EXPECT_EQ(list.Item(1), "a");
    EXPECT_FALSE(list.ContainsKey("z"));
}

TEST(KeyedList, ManyMovesStayConsistent) {
    KeyedList<int> a, b;
    for (int i = 0; i < 1000; ++i)
        a.Add(i, QString::number(i));
    // Each round moves the 334 multiples of 3 to the other list: to b, back to a, then to b again.
    // Holes left by removals are thus followed by the same keys coming back.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 1000; i += 3) {
            KeyedList<int>& from = a.ContainsKey(QString::number(i)) ? a : b;
            // Addresses are compared, not contents, to pick whichever list the key is not in.
            KeyedList<int>& to = &from == &a ? b : a;
            ASSERT_TRUE(from.Remove(QString::number(i)));
            ASSERT_TRUE(to.Add(i, QString::number(i)));
        }
    EXPECT_EQ(a.Count() + b.Count(), 1000);
    for (int i = 0; i < 1000; ++i)
        EXPECT_TRUE(a.ContainsKey(QString::number(i)) != b.ContainsKey(QString::number(i)));
}

// A long list under random appends, removals, inserts and removals by
// position (with unkeyed items among them, and room reserved first): every
// key is found where a plain model has it, and absent keys are not, after
// the index has grown, shifted its probe runs back and squeezed out holes.
TEST(KeyedList, RandomEditsOfALongListMatchAModel) {
    KeyedList<int> list;
    list.Reserve(200);
    std::vector<std::pair<QString, int>> model;
    std::uint32_t state = 12345;
    // The seed is fixed, so a failing step number can be reproduced. The unsigned arithmetic wraps
    // by design, and the low 8 bits are dropped because they repeat with short periods in such a
    // generator. The bound must not be 0.
    auto next = [&state](std::uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
    auto find = [&model](const QString& k) {
        return std::find_if(model.begin(), model.end(), [&](const auto& e) {
            // Unkeyed items are stored with an empty key and must never match a search, not even
            // one for an empty text.
            return !e.first.isEmpty() && e.first.compare(k, Qt::CaseInsensitive) == 0;
        });
    };
    for (int step = 0; step < 20000; ++step) {
        const QString k = QStringLiteral("Entry_%1").arg(next(600));
        // Of ten outcomes, 0 to 4 add, 5 to 7 remove by key, 8 inserts at a position and 9 removes
        // by position. A 9 on an empty model does nothing.
        const std::uint32_t action = next(10);
        if (action < 5) {
            // An absent key is as often added without a lookup (it joins the
            // index at the next lookup).
            const bool absent = find(k) == model.end();
            // AddNewKey is called only once the model has shown the key to be absent; a present
            // key goes through Add, which has to refuse it.
            if (absent && next(2) == 0)
                list.AddNewKey(step, k);
            else
                ASSERT_EQ(list.Add(step, k), absent) << step;
            if (absent)
                model.emplace_back(k, step);
        } else if (action < 8) {
            const auto found = find(k.toUpper());
            ASSERT_EQ(list.Remove(k.toUpper()), found != model.end()) << step;
            if (found != model.end())
                model.erase(found);
        } else if (action == 8) {
            // The range includes the model's size, so an insert can also land behind the last
            // item. The list takes the same place counted from 1.
            const int before = static_cast<int>(next(static_cast<std::uint32_t>(model.size()) + 1));
            // One insert in four has no key. Such items are accepted however many there are, since
            // duplicates are only refused among keys.
            const QString key = next(4) == 0 ? QString() : k;
            const bool absent = key.isEmpty() || find(key) == model.end();
            ASSERT_EQ(list.Insert(before + 1, step, key), absent) << step;
            if (absent)
                model.insert(model.begin() + before, {key, step});
        } else if (!model.empty()) {
            const int at = static_cast<int>(next(static_cast<std::uint32_t>(model.size())));
            list.RemoveAt(at + 1);
            model.erase(model.begin() + at);
        }
        ASSERT_EQ(list.Count(), static_cast<int>(model.size())) << step;
        if (step % 250 == 0) {
            for (std::size_t p = 0; p < model.size(); ++p) {
                ASSERT_EQ(list.Item(static_cast<int>(p) + 1), model[p].second) << step;
                if (!model[p].first.isEmpty()) {
                    ASSERT_EQ(list.ValueOr(model[p].first.toLower(), -1), model[p].second);
                }
            }
            // All 600 possible keys are probed, so a removed key that can still be found is
            // noticed as well as a lost one.
            for (int n = 0; n < 600; ++n) {
                const QString probe = QStringLiteral("ENTRY_%1").arg(n);
                ASSERT_EQ(list.ContainsKey(probe), find(probe) != model.end()) << step << " " << n;
            }
        }
    }
}

// Keys appended without a lookup are found like any other, in short and in
// indexed lists; an empty key is refused.
TEST(KeyedList, KeysAddedWithoutALookupAreFound) {
    KeyedList<int> list;
    for (int i = 0; i < 40; ++i) {
        list.AddNewKey(i, QStringLiteral("Key%1").arg(i));
        for (int j = 0; j <= i; ++j)
            ASSERT_EQ(list.ValueOr(QStringLiteral("KEY%1").arg(j), -1), j) << i;
    }
    // Removing and appending again leaves 40 items, with the new value at the end instead of in
    // the old eighth place.
    EXPECT_TRUE(list.Remove(QStringLiteral("key7")));
    list.AddNewKey(77, QStringLiteral("Key7"));
    EXPECT_EQ(list.Item(list.Count()), 77);
    EXPECT_EQ(list.Count(), 40);
    EXPECT_THROW(list.AddNewKey(1, QString()), std::invalid_argument);
}

// Lists grow past the short-list size and shrink again through removals;
// lookups, order and positions agree with a plain model all the way.
TEST(KeyedList, ShortAndLongListsBehaveAlike) {
    KeyedList<int> list;
    std::vector<std::pair<QString, int>> model;
    // Different numbers can give the same key: 1 and 41 both make "Key_1", so adds meet real
    // duplicates, while 81 makes "Key_1" with the extra letter.
    auto key = [](int i) {
        return (i % 2 ? QStringLiteral("Key_") : QStringLiteral("kEY_")) + QString::number(i % 40) +
               (i % 3 ? QString() : QStringLiteral(u"\U00010400")); // a letter outside the BMP
    };
    auto lower = [](const QString& k) { return k.toCaseFolded(); };
    for (int step = 0; step < 3000; ++step) {
        // 97 is prime and does not divide 7919, so any 97 steps in a row visit each number from 0
        // to 96 once, in scattered order.
        const int i = (step * 7919) % 97;
        const QString k = key(i);
        auto found = std::find_if(model.begin(), model.end(),
                                  [&](const auto& e) { return lower(e.first) == lower(k); });
        // Three steps in five add and two remove, so the list both grows and shrinks.
        if (step % 5 < 3) {
            EXPECT_EQ(list.Add(step, k), found == model.end()) << step;
            if (found == model.end())
                model.emplace_back(k, step);
        } else {
            EXPECT_EQ(list.Remove(k.toUpper()), found != model.end()) << step;
            if (found != model.end())
                model.erase(found);
        }
        ASSERT_EQ(list.Count(), static_cast<int>(model.size())) << step;
        for (const auto& [mk, mv] : model) {
            ASSERT_NE(list.Find(mk.toLower()), nullptr) << step;
            EXPECT_EQ(*list.Find(mk.toLower()), mv);
        }
        if (step % 100 == 0) {
            // This comparison is exact, case included: the list has to keep a key in the spelling
            // it was added with.
            for (int p = 1; p <= list.Count(); ++p)
                EXPECT_EQ(list.KeyAt(p), model[static_cast<std::size_t>(p - 1)].first) << step;
        }
    }
    KeyedList<int> deseret;
    // The two letters are a case pair, each stored as two UTF-16 units. Folding unit by unit would
    // miss the match.
    deseret.Add(1, QStringLiteral(u"\U00010400"));
    EXPECT_TRUE(deseret.ContainsKey(QStringLiteral(u"\U00010428")));
    for (int i = 0; i < 20; ++i)
        deseret.Add(i + 2, QString::number(i));
    EXPECT_TRUE(deseret.ContainsKey(QStringLiteral(u"\U00010428"))) << "also with an index";
}

// Keys match exactly when Qt's case-insensitive comparison says they are
// equal, in a short list and in one with an index alike.
TEST(KeyedList, KeysMatchAsTheCaseInsensitiveComparisonSays) {
    const std::pair<const char16_t*, const char16_t*> pairs[] = {
        {u"RUNNER_12", u"runner_12"}, {u"RUNNER_12", u"RUNNER_123"}, {u"RUNNER_12", u"RUNNER_13"},
        {u"\u00c4bc", u"\u00e4BC"},   {u"Kelvin", u"\u212aelvin"},   {u"\u00c4b", u"\u00e4bc"},
        {u"a\u00df", u"A\u00df"},     {u"abc", u"ab\u00e7"},         {u"", u""},
    };
    for (const auto& [stored, asked] : pairs) {
        const QString a = QString::fromUtf16(stored);
        const QString b = QString::fromUtf16(asked);
        // Qt's answer is the expected one, except that two empty texts, though equal, do not count
        // as a found key.
        const bool equal = !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
        KeyedList<int> shortList;
        KeyedList<int> longList;
        shortList.Add(1, a);
        longList.Add(1, a);
        for (int i = 0; i < 20; ++i)
            longList.Add(i + 2, QStringLiteral("filler %1").arg(i));
        EXPECT_EQ(shortList.ContainsKey(b), equal) << a.toStdString() << " / " << b.toStdString();
        EXPECT_EQ(longList.ContainsKey(b), equal) << a.toStdString() << " / " << b.toStdString();
        if (!a.isEmpty()) {
            EXPECT_TRUE(shortList.ContainsKey(a)); // the stored text itself
        }
    }
}

struct NumberCase {
    const char* text;
    double value;
};

// Reading skips blanks, even between digits ("  1 2" is 12), and stops at the first character that
// does not fit, so "1e" is 1. &H and &o introduce hexadecimal and octal: &H1F is 31, &o17 is 15.
// Without any digits the result is 0. The last text is cut into two literals because "42" directly
// after \x80 would be taken into the hex escape.
TEST(NumberText, ReadNumberTable) {
    const NumberCase cases[] = {
        {"12.5", 12.5},
        {"  1 2", 12},
        {"-3abc", -3},
        {"+7", 7},
        {"abc", 0},
        {"", 0},
        {"1e3x", 1000},
        {"2.5E-1", 0.25},
        {"&H1F", 31},
        {"&o17", 15},
        {"&Hzz", 0},
        {"128 font", 128},
        {".5", 0.5},
        {"1e", 1},
        {"\xe3\x80\x80"
         "42",
         42},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ReadNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(NumberText, RoundsHalfToEven) {
    EXPECT_EQ(ReadInt32("12.5"), 12);
    EXPECT_EQ(ReadInt32("13.5"), 14);
    EXPECT_EQ(ReadInt32("-2.5"), -2);
    EXPECT_EQ(ReadInt32("7.5"), 8);
    EXPECT_EQ(ReadInt32("6.5"), 6);
    // A number outside the 32-bit range reads as 0, whereas ToInt32HalfEven returns no value, so
    // its callers can tell the difference. The lowest 32-bit number is still inside the range.
    EXPECT_EQ(ReadInt32("99999999999"), 0);
    EXPECT_FALSE(ToInt32HalfEven(3e9).has_value());
    EXPECT_EQ(ToInt32HalfEven(-2147483648.0).value(), INT32_MIN);
}

// Whole numbers are read at once when they are only digits; every text
// gives what the general reader, rounded, gives.
TEST(NumberText, WholeNumbersReadAsTheGeneralReaderDoes) {
    const char* texts[] = {"0",          "-0",           "+7",         "007",
                           "123456789",  "-987654321",   "1234567890", "2147483647",
                           "2147483648", "-2147483648",  "-",          "+",
                           "",           " 12",          "12 ",        "1 2",
                           "12a",        "\xef\xbc\x91", "+-1",        "1.0"};
    for (const char* text : texts) {
        const QString value = QString::fromUtf8(text);
        EXPECT_EQ(ReadInt32(value), ToInt32HalfEven(ReadNumber(value)).value_or(0)) << text;
    }
    // Fixed values as well, since the loop above would also pass if both readers were wrong in the
    // same way.
    EXPECT_EQ(ReadInt32("-987654321"), -987654321);
    EXPECT_EQ(ReadInt32("007"), 7);
}

// Each 0 in a picture is a place for a digit: missing digits become zeros, surplus ones are kept,
// and a minus sign goes before the padding. A backslash makes the next character literal, so
// "\0-0" with 123 prints a plain 0, the dash and then the number.
TEST(NumberText, PictureTable) {
    struct {
        long long value;
        const char* picture;
        const char* expected;
    } cases[] = {
        {7, "0000", "0007"},     {12345, "0000", "12345"}, {7, "[000]", "[007]"},
        {5, "\\[00\\]", "[05]"}, {12, "(000)", "(012)"},   {7, "", "7"},
        {-3, "", "-3"},          {-3, "000", "-003"},      {12, "\\<0000\\>", "<0012>"},
        {123, "\\0-0", "0-123"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumberPicture(c.value, QString::fromUtf8(c.picture)),
                  QString::fromUtf8(c.expected))
            << c.picture;
}

// The whole part counts days and the fraction is the time: 36309 seconds are 10 hours, 5 minutes
// and 9 seconds. A negative value counts back from midnight, so -0.25 is 18:00 of the day before,
// not 06:00.
TEST(DayClockText, TimeOfDayRoundedToTheSecond) {
    constexpr double kSecond = 1.0 / 86400.0;
    const struct {
        double dateTime;
        const char* expected;
    } cases[] = {
        {46000.0, "00:00:00"},
        {46000.5, "12:00:00"},
        {46000.0 + 36309 * kSecond, "10:05:09"},
        {46000.0 + 36309.6 * kSecond, "10:05:10"},
        {46000.0 + 86399.7 * kSecond, "00:00:00"}, // rounds into the next day
        {-0.25, "18:00:00"},                       // before 1899-12-30
    };
    for (const auto& c : cases)
        EXPECT_EQ(DayClockText(c.dateTime), QString::fromUtf8(c.expected)) << c.dateTime;
}

// Here the fraction of a second is dropped, so 86399.7 seconds stay at 23:59:59 where DayClockText
// gives 00:00:00. Doubles near 46000 lie about 7e-12 of a day apart and cannot hold most whole
// seconds exactly; cutting without a small tolerance could turn 10:10:00 into 10:09:59.
TEST(DayClockText, AtTheWholeSecondAsRunningTimesCountIt) {
    constexpr double kSecond = 1.0 / 86400.0;
    const struct {
        double dateTime;
        const char* expected;
    } cases[] = {
        {46000.0 + 36600.6 * kSecond, "10:10:00"},
        {46000.0 + 36600.4 * kSecond, "10:10:00"},
        {46000.0 + 36600 * kSecond - 1e-12, "10:10:00"}, // a hair below the second
        {46000.0 + 86399.7 * kSecond, "23:59:59"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WholeSecondClockText(c.dateTime), QString::fromUtf8(c.expected)) << c.dateTime;
}
