/*
 * Feeds lists of text lines to the entry store and checks the entries, option headings and error
 * messages that result. The first line that is not empty is the heading and decides what each
 * column means; a later line becomes an entry, is skipped when it holds nothing but separators, or
 * is reported with its position. A load replaces what the previous one left, so a test can run
 * many cases on one store. The store's events wait for the end of the batch, which the tests
 * trigger with EndBatch.
 */
#include "DeskTestSupport.h"
#include "TextResources.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::test;

namespace {

// The position is the zero-based index in the list of lines, with empty lines counted. With the
// heading at index 0, the first data line is 1.
QString Wrong(int position) {
    return ResourceText("RES_MESSAGE_WRONG_ENTRY_NUMBER") +
           " ( Entry.dat: " + QString::number(position) + " )";
}

// The number is passed with its brackets and padding, as in "[012]", so the tests spell out the
// exact form expected.
QString Duplicate(const QString& number, int position) {
    return ResourceText("RES_MESSAGE_DUPLICATE_ENTRY_NUMBER") + " " + number +
           " ( Entry.dat: " + QString::number(position) + " )";
}

QString DuplicateField() {
    return ResourceText("RES_CLIENT_DUPLICATE_FIELD") + " ( Entry.dat )";
}

class EntryLoader : public EntryStoreFixture {};

TEST_F(EntryLoader, MessagesUseTheLanguageTexts) {
    // The fixture's language file gives every key a text, so the messages
    // below are checked with their texts, not with empty ones.
    EXPECT_EQ(ResourceText("RES_MESSAGE_WRONG_ENTRY_NUMBER"), "Wrong entry number");
    EXPECT_EQ(Duplicate("[012]", 3), "Duplicate entry number [012] ( Entry.dat: 3 )");
}

// The values carry spaces at their ends to show that fields are trimmed. Sex M becomes 1, and the
// unknown heading Team becomes an option column.
TEST_F(EntryLoader, FillsEveryFieldByItsColumnKind) {
    Load({"No\tName\tName2\tClub\tClub2\tCountry\tCountry2\tSex\tAge\tCard\tCardMemo\tPhone\tMemo"
          "\tTeam",
          " 12 \t Taro Yamada \tT. Y.\tKyoto OC\tKOC\tJapan\tJPN\tM\t3\t123456\trented\t090-1\t"
          "first time\tNorth "});
    const EntryItemPtr e = Entry(12);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->ObjectId(), "ENTRY_12");
    EXPECT_EQ(e->EntryNumber(), 12);
    EXPECT_EQ(e->RunnerName1(), "Taro Yamada");
    EXPECT_EQ(e->RunnerName2(), "T. Y.");
    EXPECT_EQ(e->ClubName1(), "Kyoto OC");
    EXPECT_EQ(e->ClubName2(), "KOC");
    EXPECT_EQ(e->CountryName1(), "Japan");
    EXPECT_EQ(e->CountryName2(), "JPN");
    EXPECT_EQ(e->Sex(), 1);
    EXPECT_EQ(e->Age(), 3);
    EXPECT_EQ(e->CardNumber(), 123456);
    EXPECT_EQ(e->CardMemo(), "rented");
    EXPECT_EQ(e->PhoneNumber(), "090-1");
    EXPECT_EQ(e->Memo(), "first time");
    EXPECT_EQ(e->OptionValue("Team"), "North");
    // Option names are found regardless of case, and a name that does not exist gives an empty
    // text, as Class does below.
    EXPECT_EQ(e->OptionValue("TEAM"), "North");
    EXPECT_EQ(e->OptionValue("Class"), "");
    EXPECT_EQ(Keys(Store().OptionFieldNameList()), QStringList{"Team"});
    EXPECT_TRUE(Store().DataErrorList().isEmpty());
}

TEST_F(EntryLoader, EachLineChoosesItsOwnSeparator) {
    // A line with a tab is split at tabs alone, so the comma in "Saburo, Jr." stays in the name.
    // The other lines have no tab and are split at commas.
    Load({"No,Name,Club", "1,Taro,A", "2\tSaburo, Jr.\tB", "3 , Jiro , C "});
    ASSERT_EQ(ObjectIds(Store().EntryTable()), (QStringList{"ENTRY_1", "ENTRY_2", "ENTRY_3"}));
    EXPECT_EQ(Entry(1)->RunnerName1(), "Taro");
    EXPECT_EQ(Entry(1)->ClubName1(), "A");
    EXPECT_EQ(Entry(2)->RunnerName1(), "Saburo, Jr.");
    EXPECT_EQ(Entry(2)->ClubName1(), "B");
    EXPECT_EQ(Entry(3)->RunnerName1(), "Jiro");
    EXPECT_EQ(Entry(3)->ClubName1(), "C");

    // A tab heading: a comma data line is still split at its commas.
    Load({"No\tName, full\tClub", "4,Shiro,D"});
    EXPECT_EQ(Entry(4)->RunnerName1(), "");
    // The tab heading keeps "Name, full" as one column. That is not a known heading, so Shiro
    // becomes an option value and the runner name stays empty.
    EXPECT_EQ(Entry(4)->OptionValue("Name, full"), "Shiro");
    EXPECT_EQ(Entry(4)->ClubName1(), "D");
}

// Spaces, letter case and full-width forms do not matter, but the heading must begin with the word
// for entry: "No. of entry" contains it and is still an ordinary option.
TEST_F(EntryLoader, UnknownHeadingsReadingEntryAreEntryNumberColumns) {
    struct Case {
        QString heading;
        bool entryNumber;
    };
    const Case cases[] = {
        {"ENTRY NO", true},
        {"Entry No", true},
        {"entry", true},
        {u"\uFF45\uFF4E\uFF54\uFF52\uFF59\u3000\uFF4E\uFF4F"_qs, true}, // ｅｎｔｒｙ　ｎｏ
        {u"\u30A8\u30F3\u30C8\u30EA\u30FC\u756A\u53F7"_qs, true},       // エントリー番号
        {" E n t r y", true},
        {"Entrant", false},
        {"No. of entry", false},
        {u"\u30A8\u30F3\u30C8\u30EA"_qs, false}, // エントリ without the long vowel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading.toStdString());
        Load({c.heading + "\tName", "7\tTaro"});
        if (c.entryNumber) {
            ASSERT_TRUE(Entry(7));
            EXPECT_EQ(Entry(7)->RunnerName1(), "Taro");
            EXPECT_TRUE(Store().OptionFieldNameList().IsEmpty());
            EXPECT_TRUE(Store().DataErrorList().isEmpty());
        } else {
            // With no entry number column the data line has no number, so it is rejected and the
            // heading is kept as an option.
            EXPECT_EQ(Store().EntryTable().Count(), 0);
            EXPECT_EQ(Keys(Store().OptionFieldNameList()), QStringList{c.heading.trimmed()});
            EXPECT_EQ(Store().DataErrorList(), QStringList{Wrong(1)});
        }
    }
}

TEST_F(EntryLoader, AKnownHeadingIsNotOverridden) {
    // "EntryName" also begins with "entry", so this shows that a kind known to the library is used
    // before the rule for unknown headings.
    library_->fieldKinds.insert("EntryName", EntryFieldTable::kName1);
    Load({"No\tEntryName", "7\tTaro"});
    ASSERT_TRUE(Entry(7));
    EXPECT_EQ(Entry(7)->RunnerName1(), "Taro");
}

TEST_F(EntryLoader, EveryLoadAsksForANewFieldTable) {
    Load({"No", "1"});
    Load({"No", "1"});
    EXPECT_EQ(library_->entryFieldTablesMade, 2);
}

// The field is trimmed but otherwise compared exactly: " M " gives 1, while a small m, a
// full-width M or a longer text gives 0. The entry is loaded in any case.
TEST_F(EntryLoader, SexCodesAreExact) {
    struct Case {
        QString field;
        int sex;
    };
    const Case cases[] = {
        {"M", 1},          {"H", 1}, {u"\u7537"_qs, 1}, {" M ", 1}, {"F", 2},  {"W", 2}, {"D", 2},
        {u"\u5973"_qs, 2}, {"m", 0}, {u"\uFF2D"_qs, 0}, {"", 0},    {"MF", 0}, {"1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        Load({"No\tSex", "1\t" + c.field});
        ASSERT_TRUE(Entry(1));
        EXPECT_EQ(Entry(1)->Sex(), c.sex);
    }
}

// Halves go to the even neighbour, so 12.5 gives 12 and 13.5 gives 14. Spaces inside are skipped,
// &H marks a hexadecimal number, and reading stops at the first character that does not fit, so
// "7abc" gives 7. Negative numbers are accepted.
TEST_F(EntryLoader, EntryNumbersAreReadAsRoundedNumbers) {
    struct Case {
        QString field;
        int number; // 0: the line is rejected
    };
    const Case cases[] = {
        {"12.5", 12},
        {"13.5", 14},
        {"1 2", 12},
        {"0012", 12},
        {"-3", -3},
        {"&H10", 16},
        {"7abc", 7},
        {"1e2", 100},
        {"0", 0},
        {"abc", 0},
        {"", 0},
        {"0.4", 0},
        {"2147483647", 2147483647},
        {"2147483648", 0},
        {"-2147483649", 0},
        {"99999999999999999999", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        Load({"No\tName", c.field + "\tTaro"});
        // Zero stands for every rejected field: no digits, a value such as 0.4 that rounds to 0,
        // or one outside the signed 32-bit range.
        if (c.number == 0) {
            EXPECT_EQ(Store().EntryTable().Count(), 0);
            EXPECT_EQ(Store().DataErrorList(), QStringList{Wrong(1)});
        } else {
            ASSERT_EQ(Store().EntryTable().Count(), 1);
            // Positions in the table start at 1, so this is the single entry loaded.
            const EntryItemPtr e = Store().EntryTable().Item(1);
            EXPECT_EQ(e->EntryNumber(), c.number);
            EXPECT_EQ(e->ObjectId(), "ENTRY_" + QString::number(c.number));
            EXPECT_TRUE(Store().DataErrorList().isEmpty());
        }
    }
}

// These columns round as entry numbers do, so 3.5 gives 4, but a value that cannot be read or is
// too large becomes 0 without rejecting the line or adding an error.
TEST_F(EntryLoader, NumbersOfOtherColumnsOutside32BitsAreZero) {
    Load({"No\tAge\tCard", "1\t3.5\t99999999999", "2\tabc\t-5"});
    EXPECT_EQ(Entry(1)->Age(), 4);
    EXPECT_EQ(Entry(1)->CardNumber(), 0);
    EXPECT_EQ(Entry(2)->Age(), 0);
    EXPECT_EQ(Entry(2)->CardNumber(), -5);
}

TEST_F(EntryLoader, DuplicateAndWrongNumbersAreReportedWithTheirLinePositions) {
    // The empty lines at index 0 and 4 are skipped but counted, so the second 5 is reported at 3
    // and the zero at 5. "012" reads as 12 and repeats the entry at index 7. The first line with a
    // number wins.
    Load({"", "No\tName", "5\tFirst", "5\tSecond", "", "0\tZero", "abc\tLetters", "12\tTwelve",
          "012\tAgain", "\tNo number"});
    EXPECT_EQ(ObjectIds(Store().EntryTable()), (QStringList{"ENTRY_5", "ENTRY_12"}));
    EXPECT_EQ(ObjectIds(Store().NoUseEntryTable()), (QStringList{"ENTRY_5", "ENTRY_12"}));
    EXPECT_EQ(Entry(5)->RunnerName1(), "First");
    EXPECT_EQ(Entry(12)->RunnerName1(), "Twelve");
    EXPECT_EQ(Store().DataErrorList(), (QStringList{Duplicate("[005]", 3), Wrong(5), Wrong(6),
                                                    Duplicate("[012]", 8), Wrong(9)}));
}

// Numbers are padded to three digits, never cut. The sign is not counted among the digits, so -7
// appears as [-007].
TEST_F(EntryLoader, LongNumbersKeepAllDigitsInTheDuplicateMessage) {
    Load({"No", "12345", "12345", "-7", "-7"});
    EXPECT_EQ(Store().DataErrorList(),
              (QStringList{Duplicate("[12345]", 2), Duplicate("[-007]", 4)}));
}

// Team and TEAM differ just in case and count as the same option. The load stops at the heading,
// so the repeated entry 2 further down adds no message.
TEST_F(EntryLoader, DuplicateOptionHeadingsStopTheLoad) {
    Load({"No\tTeam\tName\tTEAM", "1\tA\tTaro\tB", "2\tC\tJiro\tD", "2\tC\tJiro\tD"});
    EXPECT_EQ(Store().EntryTable().Count(), 0);
    EXPECT_EQ(Store().NoUseEntryTable().Count(), 0);
    EXPECT_TRUE(Store().OptionFieldNameList().IsEmpty());
    EXPECT_EQ(Store().DataErrorList(), QStringList{DuplicateField()});
}

// A repeated option heading is reported only when some line follows it, and an empty one is
// enough. Lines made up of separators alone are skipped without an error.
TEST_F(EntryLoader, FilesWithoutDataLinesLoadNothing) {
    struct Case {
        const char* name;
        QStringList lines;
        QStringList errors;
    };
    const Case cases[] = {
        {"no lines", {}, {}},
        {"one empty line", {""}, {}},
        {"only empty lines", {"", "", ""}, {}},
        {"heading only", {"No\tTeam\tTeam"}, {}},
        {"heading after empty lines", {"", "", "No\tTeam\tTeam"}, {}},
        {"heading and a final empty line", {"No\tName", ""}, {}},
        {"duplicate heading and a final empty line", {"No\tTeam\tTeam", ""}, {DuplicateField()}},
        {"heading and separator lines", {"No,Name", ",", ",,,", "\t\t", ""}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.lines);
        EXPECT_EQ(Store().EntryTable().Count(), 0);
        EXPECT_EQ(Store().DataErrorList(), c.errors);
    }
}

// Spaces are not an empty line, so index 0 becomes the heading and the intended heading is read as
// data.
TEST_F(EntryLoader, ABlankLineBeforeTheHeadingIsTheHeading) {
    Load({"   ", "No\tName", "1\tTaro"});
    // The heading has one empty column; every later line lacks an entry number.
    EXPECT_EQ(Store().EntryTable().Count(), 0);
    EXPECT_EQ(Store().DataErrorList(), (QStringList{Wrong(1), Wrong(2)}));
}

// Columns missing from a short line are read as empty and still get their option values, so entry
// 1 has two. Fields beyond the heading are ignored.
TEST_F(EntryLoader, ShortAndLongLinesAreReadForTheHeadingsColumns) {
    Load({"No\tName\tTeam\tClass", "1\tTaro", "2\tJiro\tNorth\tM21\textra\tfields", "3"});
    ASSERT_EQ(Store().EntryTable().Count(), 3);
    EXPECT_EQ(Entry(1)->OptionValueTable().Count(), 2);
    EXPECT_EQ(Entry(1)->OptionValue("Team"), "");
    EXPECT_EQ(Keys(Entry(1)->OptionValueTable()), (QStringList{"Team", "Class"}));
    EXPECT_EQ(Entry(2)->OptionValue("Team"), "North");
    EXPECT_EQ(Entry(2)->OptionValue("Class"), "M21");
    EXPECT_EQ(Entry(2)->OptionValueTable().Count(), 2);
    EXPECT_EQ(Entry(3)->RunnerName1(), "");
}

TEST_F(EntryLoader, TheLaterOfTwoColumnsOfOneKindWins) {
    // In the second data line the later No column is empty and still replaces the 3 before it, so
    // the line has no entry number and is rejected.
    Load({"Name\tNo\tName\tNo", "Taro\t1\tJiro\t2", "Saburo\t3\tShiro\t"});
    EXPECT_EQ(ObjectIds(Store().EntryTable()), QStringList{"ENTRY_2"});
    EXPECT_EQ(Entry(2)->RunnerName1(), "Jiro");
    EXPECT_EQ(Store().DataErrorList(), QStringList{Wrong(2)});
}

// Values below an empty heading are dropped, and the columns after it keep their places.
TEST_F(EntryLoader, AnEmptyHeadingIsNotAnOptionColumn) {
    Load({"No\t\tName\t", "1\tlost\tTaro\talso lost"});
    ASSERT_TRUE(Entry(1));
    EXPECT_TRUE(Store().OptionFieldNameList().IsEmpty());
    EXPECT_TRUE(Entry(1)->OptionValueTable().IsEmpty());
    EXPECT_EQ(Entry(1)->RunnerName1(), "Taro");
}

// Columns 0 to 99 are read: No and the 99 options Opt1 to Opt99. The Name heading at index 120
// lies beyond them, so the runner name stays empty.
TEST_F(EntryLoader, ColumnsFromTheHundredthOnAreNotRead) {
    QStringList heading{"No"};
    QStringList data{"1"};
    for (int column = 1; column < 150; ++column) {
        heading.append("Opt" + QString::number(column));
        data.append("v" + QString::number(column));
    }
    heading[120] = "Name";
    Load({heading.join('\t'), data.join('\t')});
    ASSERT_TRUE(Entry(1));
    EXPECT_EQ(Store().OptionFieldNameList().Count(), 99);
    EXPECT_EQ(Entry(1)->OptionValue("Opt99"), "v99");
    EXPECT_EQ(Entry(1)->OptionValue("Opt100"), "");
    EXPECT_EQ(Entry(1)->RunnerName1(), "");

    // An entry number column beyond the supported ones gives no entries.
    QStringList late = heading;
    late[0] = "Opt0";
    late[130] = "No";
    Load({late.join('\t'), data.join('\t')});
    EXPECT_EQ(Store().EntryTable().Count(), 0);
    EXPECT_EQ(Store().DataErrorList(), QStringList{Wrong(1)});
}

TEST_F(EntryLoader, BinaryBytesAndOddCharactersDoNotStopTheLoad) {
    // The length is given explicitly, and Latin-1 turns each byte into one character. The rest
    // adds a null character, a replacement character and half of a surrogate pair.
    const QString binary = QString::fromLatin1(QByteArray("\x01\x02\xff\xfe\x7f", 5)) + QChar(0) +
                           QChar(0xFFFD) + QChar(0xD800);
    // The same text serves as heading, as value and as a whole line. At index 2 it holds no
    // number, and at index 3 the null character keeps the line from counting as separators alone,
    // so both are reported.
    Load({"No\tName\t" + binary, "1\t" + binary + "\tx", binary, QString(QChar(0)) + "\t\t",
          "2\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t", "3\ttab\tand,comma"});
    EXPECT_EQ(ObjectIds(Store().EntryTable()), (QStringList{"ENTRY_1", "ENTRY_2", "ENTRY_3"}));
    EXPECT_EQ(Entry(1)->RunnerName1(), binary);
    EXPECT_EQ(Entry(3)->OptionValue(binary), "and,comma");
    EXPECT_EQ(Store().DataErrorList(), (QStringList{Wrong(2), Wrong(3)}));
}

TEST_F(EntryLoader, AReloadStartsFromEmptyTables) {
    Load({"No\tTeam", "1\tA", "2\tB"});
    Client().AddRunner(101, "Sato");
    // Links runner 101 to entry 1, so that the used-once and runner tables have something for the
    // reload to clear.
    Record("ENTRY_INDIVIDUAL", {"RUNNER_101", "ENTRY_1"});
    ASSERT_EQ(Store().OneUseEntryTable().Count(), 1);
    Load({"No\tClass", "2\tC", "3\tD"});
    EXPECT_EQ(ObjectIds(Store().EntryTable()), (QStringList{"ENTRY_2", "ENTRY_3"}));
    // Entry 2 is in both files and must be loaded afresh as unused, while entry 1 is gone together
    // with its runner link.
    EXPECT_EQ(ObjectIds(Store().NoUseEntryTable()), (QStringList{"ENTRY_2", "ENTRY_3"}));
    EXPECT_EQ(Store().OneUseEntryTable().Count(), 0);
    EXPECT_EQ(Store().RunnerEntryTable().Count(), 0);
    EXPECT_EQ(Keys(Store().OptionFieldNameList()), QStringList{"Class"});
    EXPECT_FALSE(Entry(1));
    ExpectStoreInvariants(Store());
}

// The error list describes the last load alone, so a load without errors leaves it empty.
TEST_F(EntryLoader, AReloadReplacesTheMessages) {
    Load({"No", "0"});
    EXPECT_EQ(Store().DataErrorList().size(), 1);
    Load({"No", "1"});
    EXPECT_TRUE(Store().DataErrorList().isEmpty());
}

// Load marks both events as pending and EndBatch sends them, Initialized before Refreshed. A
// second EndBatch finds nothing pending and sends nothing.
TEST_F(EntryLoader, ALoadMakesBothEventsDue) {
    QStringList order;
    QObject::connect(&Store(), &clsEntryData::Initialized, [&] { order.append("Initialized"); });
    QObject::connect(&Store(), &clsEntryData::Refreshed, [&] { order.append("Refreshed"); });
    Load({"No", "1"});
    EXPECT_TRUE(Store().InitializedPending());
    EXPECT_TRUE(Store().RefreshPending());
    EXPECT_TRUE(order.isEmpty()) << "the events wait for the end of the batch";
    EndBatch();
    EXPECT_EQ(order, (QStringList{"Initialized", "Refreshed"}));
    EndBatch();
    EXPECT_EQ(order.size(), 2);
    EXPECT_FALSE(Store().InitializedPending());
    EXPECT_FALSE(Store().RefreshPending());
}

// Uses a store of its own, outside the fixture's client. The repeated entry 4 is reported as usual
// and both events become pending, but no error window is opened.
TEST_F(EntryLoader, ReloadEntryListRunsTheSameStepsWithoutAClient) {
    clsEntryData store;
    store.ReloadEntryList({"No\tName", "4\tTaro", "4\tJiro"});
    EXPECT_EQ(ObjectIds(store.EntryTable()), QStringList{"ENTRY_4"});
    EXPECT_EQ(store.DataErrorList(), QStringList{Duplicate("[004]", 2)});
    EXPECT_TRUE(store.InitializedPending());
    EXPECT_TRUE(store.RefreshPending());
    EXPECT_EQ(store.LastDataErrorWindow(), nullptr);
}

} // namespace
