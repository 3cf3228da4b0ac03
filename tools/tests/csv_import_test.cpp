// The reading side of the CSV imports: separators, quoted fields over several
// lines, the headings of the start list export, and start times.

#include "StartListExport.h"
#include "imports/CsvFile.h"
#include "imports/ImportColumns.h"
#include "imports/StartTimeValue.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace kavro::tool {
namespace {

// Checks the choice of separator from the heading line alone: each candidate is counted outside
// quotes and the highest count wins.
TEST(CsvSeparatorTest, TheHeadingLineDecidesOutsideQuotes) {
    struct Case {
        const char* heading;
        char16_t separator;
    };
    // Two rows by count: "number,name1;club1;memo" has one comma and two semicolons, so the
    // semicolon wins; "name1;club1\tmemo\tphone" has one semicolon and two tabs, so the tab wins.
    // In the quoted rows the character inside the quotes would win if it were counted.
    const std::vector<Case> cases = {
        {"number,name1,club1", u','},
        {"number;name1;club1", u';'},
        {"number\tname1\tclub1", u'\t'},
        {"\"a,b,c\";name1;club1", u';'},     // commas inside quotes do not count
        {"\"x;y;z\",\"p;q\",club1", u','},   // nor semicolons
        {"\"say \"\"a,b,c\"\"\";d;e", u';'}, // a doubled quote keeps the quote open
        {"number,name1;club1;memo", u';'},   // the most used one
        {"number,name1;club1", u','},        // a tie goes to the comma
        {"name1;club1\tmemo\tphone", u'\t'},
        {"number", u','}, // one column: the comma
        {"", u','},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectCsvSeparator(QString::fromUtf8(c.heading)), QChar(c.separator))
            << c.heading;
}

// One input and the records expected from it. Each CsvLine begins with the number of the line in
// the file where its record starts, counted from 1, which is not the index of the record.
struct ParseCase {
    const char* label;
    QByteArray bytes;
    char16_t separator;
    QList<CsvLine> lines;
};

TEST(CsvParseTest, RecordsWithQuotedSeparatorsQuotesAndLineBreaks) {
    const std::vector<ParseCase> cases = {
        {"comma", "number,name1\n1,Taro\n", u',', {{1, {"number", "name1"}}, {2, {"1", "Taro"}}}},
        {"semicolon with a quoted semicolon and comma",
         "number;name1\r\n1;\"Smith; Jr., B\"\r\n",
         u';',
         {{1, {"number", "name1"}}, {2, {"1", "Smith; Jr., B"}}}},
        {"tab with blanks kept inside fields",
         "number\tname1\n 7 \tAnna Berg\n",
         u'\t',
         {{1, {"number", "name1"}}, {2, {"7", "Anna Berg"}}}},
        {"doubled quotes",
         "number,memo\n1,\"says \"\"hi\"\"\"\n",
         u',',
         {{1, {"number", "memo"}}, {2, {"1", "says \"hi\""}}}},
        {"a line break inside quotes continues the record",
         "number,memo\n1,\"first line\r\nsecond, line\"\n2,plain\n",
         u',',
         {{1, {"number", "memo"}}, {2, {"1", "first line\nsecond, line"}}, {4, {"2", "plain"}}}},
        {"CRs before a line break inside quotes belong to the line end",
         "number;memo\n1;\"late\r\r\r\nagain\r\r\nend\"\n",
         u';',
         {{1, {"number", "memo"}}, {2, {"1", "late\nagain\nend"}}}},
        {"an empty line inside quotes belongs to the field",
         "\nnumber;memo\n\n1;\"a\n\nb\"\n\n2;c\n",
         u';',
         {{2, {"number", "memo"}}, {4, {"1", "a\n\nb"}}, {8, {"2", "c"}}}},
        {"the export's byte-order mark and CR LF",
         "\xEF\xBB\xBFTeam No.,Runner No.\r\n3,31\r\n",
         u',',
         {{1, {"Team No.", "Runner No."}}, {2, {"3", "31"}}}},
    };
    for (const ParseCase& c : cases) {
        CsvFile file;
        QString error;
        // ASSERT ends the test here, since the checks below make no sense on a file that did not
        // parse.
        ASSERT_TRUE(ParseCsv(c.bytes, QStringLiteral("in.csv"), &file, &error))
            << c.label << ": " << error.toStdString();
        EXPECT_EQ(file.separator, QChar(c.separator)) << c.label;
        // The sizes must agree before the loop, which indexes file.lines by the expected count.
        ASSERT_EQ(file.lines.size(), c.lines.size()) << c.label;
        for (qsizetype i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(file.lines[i].lineNumber, c.lines[i].lineNumber) << c.label << " " << i;
            EXPECT_EQ(file.lines[i].fields, c.lines[i].fields) << c.label << " " << i;
        }
    }
}

TEST(CsvParseTest, AQuoteLeftOpenNamesTheLineWhereItsRecordBegan) {
    CsvFile file;
    QString error;
    EXPECT_FALSE(ParseCsv("number,memo\n1,ok\n2,\"open\nstill open\n", QStringLiteral("in.csv"),
                          &file, &error));
    EXPECT_EQ(error, QStringLiteral("in.csv:3: a double quote is not closed"));
}

// Every column heading of the start list export, in both languages, names a
// column that import-runners reads, and each names a different one.
TEST(ImportColumnsTest, TheExportHeadingsOfBothLanguagesAreRunnerColumns) {
    // The headings the start list's CSV export writes (the result lists have
    // column texts of their own, which are not imported).
    const QStringList& exportKeys = controls::StartListCsvHeadingKeys();
    for (const char* language : {"en", "ja"}) {
        // KAVRO_LANGUAGE_SOURCES is a string literal from the build, joined by the compiler to the
        // literal after it.
        QFile file(QStringLiteral(KAVRO_LANGUAGE_SOURCES "/resource-%1.txt").arg(language));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        QStringList seen;
        // A line is a key, a tab and the text. Lines whose key is not among the export's heading
        // keys are passed over.
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            if (!exportKeys.contains(line.section(u'\t', 0, 0)))
                continue;
            const QString heading = line.section(u'\t', 1);
            const QString column = RunnerImportColumn(heading);
            EXPECT_TRUE(RunnerImportColumns().contains(column))
                << language << ": " << heading.toStdString() << " -> " << column.toStdString();
            EXPECT_FALSE(seen.contains(column)) << language << ": " << column.toStdString();
            seen.append(column);
        }
        // A key that a language file lacks would simply never come up in the loop; comparing the
        // counts makes that fail.
        EXPECT_EQ(seen.size(), exportKeys.size()) << language;
    }
    // Headings are matched without regard to letter case or outer blanks.
    EXPECT_EQ(RunnerImportColumn(QStringLiteral(" Card_Memo ")), QStringLiteral("card_memo"));
    EXPECT_EQ(RunnerImportColumn(QStringLiteral("Nickname")), QStringLiteral("nickname"));
}

// TZ belongs to the whole process, so the fixture puts the earlier value back after each test;
// otherwise later tests in the same program would run in Japan's time.
class StartTimeTest : public ::testing::Test {
protected:
    // Japan's time, without daylight saving and without the zone database.
    void SetUp() override {
        // qgetenv gives a null array when the variable is not set, and TearDown relies on that to
        // tell unset from empty.
        saved_ = qgetenv("TZ");
        // The sign in a POSIX TZ value is reversed: JST-9 is nine hours ahead of UTC. The C
        // library takes up the change with tzset.
        qputenv("TZ", "JST-9");
        ::tzset();
    }
    void TearDown() override {
        if (saved_.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", saved_);
        ::tzset();
    }
    QByteArray saved_;
};

TEST_F(StartTimeTest, ClockTimesDatesAndOffsetsGiveLocalDateTimeValues) {
    // Supplies the date for texts that hold only a clock time. A text with its own date overrides
    // it, as the row for May 13 shows with a result one day later.
    const QDate day(2024, 5, 12);
    const double dayValue = 45424.0; // days from 1899-12-30
    // The time of day is a fraction of a day: 10.5 / 24 = 0.4375, so the value is 45424.4375.
    const double halfPastTen = dayValue + 10.5 / 24;
    // Both offset rows name the same moment: 01:30 UTC plus nine hours is 10:30, and 03:30 at
    // +02:00 is 01:30 UTC. The refused rows include an hour past 23, a time without seconds and a
    // day that does not exist.
    const std::vector<std::pair<const char*, std::optional<double>>> cases = {
        {"10:30:00", halfPastTen},
        {"9:05:30", dayValue + (9 * 3600 + 5 * 60 + 30) / 86400.0},
        {"2024-05-12T10:30:00", halfPastTen},
        {"2024-05-12 10:30:00", halfPastTen},
        {"2024-05-13T10:30:00", halfPastTen + 1},
        {"2024-05-12T01:30:00Z", halfPastTen},      // UTC to Japan's time
        {"2024-05-12T03:30:00+02:00", halfPastTen}, // from another zone
        {"2024-05-12T10:30:00.500+09:00", halfPastTen + 0.5 / 86400},
        {"24:00:00", std::nullopt},
        {"10:30", std::nullopt},
        {"10:30:00 pm", std::nullopt},
        {"2024-02-30T10:00:00", std::nullopt},
        {"12.5.2024 10:30:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        const std::optional<double> value = ReadStartTimeValue(QString::fromUtf8(text), day);
        // Must stop the test on a mismatch, because value is dereferenced below whenever a result
        // is expected.
        ASSERT_EQ(value.has_value(), expected.has_value()) << text;
        if (expected) {
            // The tolerance is in days: 1e-9 is about 0.09 milliseconds, fine enough to notice a
            // lost half second, which is about 5.8e-6.
            EXPECT_NEAR(*value, *expected, 1e-9) << text;
        }
    }
}

} // namespace
} // namespace kavro::tool
