// The heading vocabulary, the command-line options, the decoding of attached
// files and the record line format.

#include "impl/CommandLineOptionsImpl.h"
#include "impl/EntryFieldTableImpl.h"
#include "text/LineData.h"
#include "text/TextDecoding.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace kavro::client {
namespace {

// Runs a list of column headings through one table and compares the kind it returns for each. The
// list pins that case, blanks, underscores and character width do not matter: "EntryNo", "Entry
// No" and "ENTRY_NUMBER" all give kEntryNumber.
TEST(EntryFieldTableTest, KnowsEnglishAndJapaneseHeadings) {
    using T = EntryFieldTable;
    // A plain heading means the first field and a trailing 2 the second: "Club" is kClub1, "Club2"
    // is kClub2. A shared beginning is not enough, so "Entry fee" stays kUnknown beside "Entry
    // No", and so does an empty heading.
    const std::vector<std::pair<const char*, int>> cases = {
        {"EntryNo", T::kEntryNumber},
        {"Entry No", T::kEntryNumber},
        {"ENTRY_NUMBER", T::kEntryNumber},
        {"エントリー番号", T::kEntryNumber},
        {"ｴﾝﾄﾘｰ番号", T::kEntryNumber}, // half-width katakana
        {"番号", T::kEntryNumber},
        {"No.", T::kEntryNumber},
        {"Name", T::kName1},
        {"氏名", T::kName1},
        {"Ｎａｍｅ", T::kName1}, // full-width letters
        {"Club", T::kClub1},
        {"所属", T::kClub1},
        {"Country", T::kCountry1},
        {"国籍", T::kCountry1},
        {"Name2", T::kName2},
        {"Name 2", T::kName2},
        {"フリガナ", T::kName2},
        {"Club2", T::kClub2},
        {"所属2", T::kClub2},
        {"Country2", T::kCountry2},
        {"Age", T::kAge},
        {"学年", T::kAge},
        {"Sex", T::kSex},
        {"性別", T::kSex},
        {"CardNo", T::kCardNumber},
        {"card number", T::kCardNumber},
        {"カード番号", T::kCardNumber},
        {"CardMemo", T::kCardMemo},
        {"カードメモ", T::kCardMemo},
        {"Phone", T::kPhone},
        {"電話番号", T::kPhone},
        {"Memo", T::kMemo},
        {"備考", T::kMemo},
        // Unknown headings: option columns (and the desk's own entry rule).
        {"Team", T::kUnknown},
        {"TEAM", T::kUnknown},
        {"Class", T::kUnknown},
        {"T-shirt", T::kUnknown},
        {"Lunch", T::kUnknown},
        {"Year", T::kUnknown},
        {"Entry fee", T::kUnknown},
        {"", T::kUnknown},
    };
    EntryFieldTableImpl table;
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, and the heading printed with
    // it tells which row failed.
    for (const auto& [heading, kind] : cases)
        EXPECT_EQ(table.FieldKind(QString::fromUtf8(heading)), kind) << heading;
}

// One command line with the results expected from it. There is no column for HasServerName,
// because it must be true exactly when the server text is not empty.
struct OptionCase {
    const char* commandLine;
    const char* server; // "" when none
    bool noAuto;
};

// Pins the accepted spellings: /server: and --server= in either case, the path as the next word
// after --server, and the last server when several are given. A single dash is not accepted, and
// /noautomatic shows that the whole word must match.
TEST(CommandLineOptionsTest, ReadsServerAndNoAutoConnect) {
    // Quotes may open in the middle of a word and keep its blanks: /server:"/srv/my
    // events/a.kavro" /noauto splits into two words, and the path loses its quotes.
    const std::vector<OptionCase> cases = {
        {"", "", false},
        {"KavroTeamorder2 /pgmd:relayorder", "", false},
        {"/server:/srv/relay.kavro", "/srv/relay.kavro", false},
        {"--server=/srv/relay.kavro", "/srv/relay.kavro", false},
        {"/SERVER:/srv/a.kavro", "/srv/a.kavro", false},
        {"/server:\"/srv/my events/a.kavro\" /noauto", "/srv/my events/a.kavro", true},
        {"\"--server=/srv/b c.kavro\"", "/srv/b c.kavro", false},
        {"/server:/a.kavro --server=/b.kavro", "/b.kavro", false},
        {"/server:", "", false},
        {"--no-auto-connect", "", true},
        {"/NoAuto", "", true},
        {"/noautomatic", "", false},
        {"-server:/x.kavro", "", false},
        // GNU form: the path is the next word.
        {"--server /srv/relay.kavro", "/srv/relay.kavro", false},
        {"--server \"/data/my events/relay.kavro\" /noauto", "/data/my events/relay.kavro", true},
        {"--SERVER /srv/a.kavro", "/srv/a.kavro", false},
        // A doubled quote inside quotes is one quote.
        {"\"--server=/srv/say \"\"hi\"\".kavro\"", "/srv/say \"hi\".kavro", false},
    };
    for (const OptionCase& c : cases) {
        CommandLineOptionsImpl options;
        // The command line goes in as one string, so the splitting into words and the handling of
        // quotes are tested along with the options.
        options.Parse(nullptr, QString::fromUtf8(c.commandLine));
        EXPECT_EQ(options.ServerName(), QString::fromUtf8(c.server)) << c.commandLine;
        // An empty C string starts with its terminating zero, so this expects false for "/server:"
        // as well, where the option is present but the path is not.
        EXPECT_EQ(options.HasServerName(), *c.server != 0) << c.commandLine;
        EXPECT_EQ(options.NoAutoConnect(), c.noAuto) << c.commandLine;
    }
}

// Words that match no option are kept in their order and without their quotes, while understood
// options are left out. A --server with nothing after it counts as not understood.
TEST(CommandLineOptionsTest, KeepsTheWordsItDoesNotUnderstand) {
    const std::vector<std::pair<const char*, QStringList>> cases = {
        {"--server=/a.kavro /noauto", {}},
        {"/pgmd:relay --servr=/a.kavro -reverse", {"/pgmd:relay", "--servr=/a.kavro", "-reverse"}},
        {"--server", {"--server"}}, // no path follows
        {"\"two words\" --no-auto-connect", {"two words"}},
    };
    for (const auto& [commandLine, unknown] : cases) {
        CommandLineOptionsImpl options;
        options.Parse(nullptr, QString::fromUtf8(commandLine));
        EXPECT_EQ(options.UnknownWords(), unknown) << commandLine;
    }
    // The same object is parsed twice here: "-x" from the first call must be gone after the
    // second, so Parse has to clear its results before it adds new ones.
    CommandLineOptionsImpl options; // a second Parse starts afresh
    options.Parse(nullptr, QStringLiteral("-x"));
    options.Parse(nullptr, QStringLiteral("/noauto"));
    EXPECT_TRUE(options.UnknownWords().isEmpty());
}

TEST(CommandLineOptionsTest, ReadsTheEventOptionsAProgramDeclares) {
    struct Case {
        const char* commandLine;
        const char* foot;
        const char* score;
        const char* server;
        QStringList unknown;
    };
    const std::vector<Case> cases = {
        {"--foot /a.kavro --score=/b.kavro", "/a.kavro", "/b.kavro", "", {}},
        {"/Foot:/a.kavro --SCORE \"/my b.kavro\"", "/a.kavro", "/my b.kavro", "", {}},
        {"--foot /a.kavro --foot /b.kavro", "/b.kavro", "", "", {}}, // the last one wins
        {"--server=/s.kavro --foot=/a.kavro", "/a.kavro", "", "/s.kavro", {}},
        {"--score= /noauto", "", "", "", {}},
        {"--foot", "", "", "", {"--foot"}},
        {"--footnote=/a.kavro", "", "", "", {"--footnote=/a.kavro"}},
    };
    for (const Case& c : cases) {
        CommandLineOptionsImpl options;
        options.AddEventOption(QStringLiteral("foot"));
        options.AddEventOption(QStringLiteral("score"));
        options.Parse(nullptr, QString::fromUtf8(c.commandLine));
        EXPECT_EQ(options.EventNamed(QStringLiteral("foot")), QString::fromUtf8(c.foot))
            << c.commandLine;
        EXPECT_EQ(options.EventNamed(QStringLiteral("Score")), QString::fromUtf8(c.score))
            << c.commandLine;
        EXPECT_EQ(options.ServerName(), QString::fromUtf8(c.server)) << c.commandLine;
        EXPECT_EQ(options.UnknownWords(), c.unknown) << c.commandLine;
    }
    // Undeclared, they are words like any other.
    CommandLineOptionsImpl plain;
    plain.Parse(nullptr, QStringLiteral("--foot /a.kavro"));
    EXPECT_EQ(plain.UnknownWords(), (QStringList{"--foot", "/a.kavro"}));
    EXPECT_TRUE(plain.EventNamed(QStringLiteral("foot")).isEmpty());
}

TEST(DecodeFileLinesTest, EncodingsAndLineEnds) {
    QStringEncoder utf16(QStringConverter::Utf16LE);
    const QString japanese = QStringLiteral("番号,氏名\r\n1,佐藤\r\n");
    const std::vector<std::pair<QByteArray, QStringList>> cases = {
        {QByteArray(), {}},
        {QByteArray("a"), {QStringLiteral("a")}},
        {QByteArray("a\r\nb\r\n"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QByteArray("a\nb"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QByteArray("a\r\n\r\n"), {QStringLiteral("a"), QString()}},
        {QByteArray("a\rb\n"), {QStringLiteral("a\rb")}}, // a bare CR stays inside its line
        {QByteArray("\n"), {QString()}},
        {QByteArray("\n\r"), {QString(), QString()}},
        {japanese.toUtf8(), {QStringLiteral("番号,氏名"), QStringLiteral("1,佐藤")}},
        {QByteArray("x\xEF\xBF\xBEy\n"), {QStringLiteral("x\uFFFEy")}}, // not surely UTF-8
        {QByteArray("\xEF\xBB\xBF") + japanese.toUtf8(),
         {QStringLiteral("番号,氏名"), QStringLiteral("1,佐藤")}},
        {QByteArray("\xFF\xFE") + QByteArray(utf16.encode(japanese)),
         {QStringLiteral("番号,氏名"), QStringLiteral("1,佐藤")}},
    };
    for (const auto& [bytes, expected] : cases) {
        QStringList lines;
        QString error;
        EXPECT_TRUE(DecodeFileLines(bytes, &lines, &error)) << bytes.toHex().constData();
        EXPECT_EQ(lines, expected) << bytes.toHex().constData();
    }
}

// Imported lines handed over one at a time are the lines of the whole
// decoded text, with the same encoding, or the same refusal.
TEST(DecodeFileLinesTest, ImportedLinesOneAtATimeAreTheWholeText) {
    QStringEncoder utf16(QStringConverter::Utf16LE);
    const QString japanese = QStringLiteral("番号,氏名\r\n1,佐藤\n\n2,\t鈴木\r\n");
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("a\r\nb"),
        japanese.toUtf8(),
        QByteArray("\xEF\xBB\xBF") + japanese.toUtf8(),
        QByteArray("\xFF\xFE") + QByteArray(utf16.encode(japanese)),
        QByteArray("1,\x8d\xb2\x93\xa1\r\n"), // not UTF-8
        QByteArray("a\r\nb\x01c\r\n"),        // a control character
        QByteArray("a\xEF\xBF\xBD\n"),        // a replacement character
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        QStringList whole;
        QString wholeEncoding, wholeError;
        const bool decoded = DecodeImportedLines(bytes, &whole, &wholeEncoding, &wholeError);
        QStringList visited;
        QString encoding, error;
        const bool read = ForEachImportedLine(bytes, &encoding, &error, [&](const QString& line) {
            visited.append(line);
            return true;
        });
        EXPECT_EQ(read, decoded);
        EXPECT_EQ(error, wholeError);
        if (decoded) {
            EXPECT_EQ(visited, whole);
            EXPECT_EQ(encoding, wholeEncoding);
        } else {
            EXPECT_TRUE(visited.isEmpty()) << "no line before the text is known to be clean";
        }
    }
    int calls = 0;
    QString encoding, error;
    EXPECT_FALSE(ForEachImportedLine(QByteArray("a\nb\nc\n"), &encoding, &error,
                                     [&calls](const QString&) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2) << "a visitor's false stops the reading";
}

// A byte order mark settles the encoding, so bytes that do not fit it must fail with a message
// instead of being tried in another encoding.
TEST(DecodeFileLinesTest, BrokenBytesAfterAMarkAreAnError) {
    QStringList lines;
    QString error;
    // FF can never occur in UTF-8. The literal is split because a hex escape takes in every hex
    // digit after it, and "ab" and "c" would otherwise become part of the escapes.
    EXPECT_FALSE(DecodeFileLines(QByteArray("\xEF\xBB\xBF"
                                            "ab\xFF\xFE"
                                            "c"),
                                 &lines, &error));
    EXPECT_FALSE(error.isEmpty());
    // The length is given because the data holds a zero byte, where the constructor would
    // otherwise stop. After the two mark bytes, three bytes remain: one whole UTF-16 unit and half
    // of another.
    EXPECT_FALSE(DecodeFileLines(QByteArray("\xFF\xFE"
                                            "a\x00"
                                            "b",
                                            5),
                                 &lines, &error));
}

// Covers both directions of the comma format: how a stored record becomes a line, and which
// commands are refused because they would not fit into one.
TEST(LineDataTest, RecordFieldsAndRefusals) {
    const ExtraRecordRow record{42,
                                QStringLiteral("ENTRY"),
                                QStringLiteral("ENTRY_RELAY"),
                                QStringLiteral("RELAY_TEAM_5/zq2wd/ENTRY_12/zq2wd//zq2wd/ENTRY_7"),
                                QStringLiteral("DESK,2"),
                                QStringLiteral("2026-05-16T09:00:00.000Z")};
    // The line holds id, desk, time, command and then the words of the data. The comma in "DESK,2"
    // becomes a blank so that it does not start a new field, and two separators in a row give the
    // empty field before ENTRY_7.
    EXPECT_EQ(RecordLineData(record),
              QStringLiteral(
                  "42,DESK 2,2026-05-16T09:00:00.000Z,ENTRY_RELAY,RELAY_TEAM_5,ENTRY_12,,ENTRY_7"));
    // Without data the line ends after the command, with no trailing comma that would read as one
    // empty word.
    ExtraRecordRow noWords = record;
    noWords.data.clear();
    EXPECT_EQ(RecordLineData(noWords),
              QStringLiteral("42,DESK 2,2026-05-16T09:00:00.000Z,ENTRY_RELAY"));

    // An empty result means that the command is accepted; otherwise the result is the reason. A
    // comma inside a word is refused because "a,b" would read as two fields of the line.
    EXPECT_TRUE(CommandRefusal(QStringLiteral("ENTRY"), QStringLiteral("ENTRY_CANCEL"),
                               QStringLiteral("ENTRY_1"))
                    .isEmpty());
    EXPECT_FALSE(CommandRefusal(QStringLiteral("ENTRY"), QStringLiteral("ENTRY_CANCEL"),
                                QStringLiteral("ENTRY_1/zq2wd/a,b"))
                     .isEmpty());
    EXPECT_FALSE(
        CommandRefusal(QStringLiteral("ENTRY"), QStringLiteral("BAD,NAME"), QString()).isEmpty());
    EXPECT_FALSE(CommandRefusal(QStringLiteral("ENTRY"), QString(), QString()).isEmpty());
    EXPECT_FALSE(CommandRefusal(QString(), QStringLiteral("X"), QString()).isEmpty());
}

// Checks the words before they are joined, when it is still known where each one starts and ends,
// and then the joined data, where only some of these mistakes can be seen.
TEST(LineDataTest, WordsTheRecordsCannotCarryAreRefusedWithOneLine) {
    struct Case {
        QStringList words;
        const char* reason; // "" when the words can be sent
    };
    const QString sep = kWordSeparator.toString();
    // "Read back" means joining the words and splitting them again. "ENTRY_1/zq2wd" and "/x" join
    // to "ENTRY_1/zq2wd/zq2wd//x", which splits at the first separator into "ENTRY_1" and
    // "zq2wd//x", not the words sent. "a/" and "zq2wd/b" come back unchanged.
    const Case cases[] = {
        {{QStringLiteral("RELAY_TEAM_5"), QStringLiteral("ENTRY_1")}, ""},
        {{QStringLiteral("ENTRY_1") + sep + QStringLiteral("ENTRY_2")}, "word separator"},
        {{QStringLiteral("ENTRY_1\nENTRY_2")}, "line break"},
        {{QStringLiteral("ENTRY_1\r")}, "line break"},
        {{QStringLiteral("RUNNER_12"), QString()}, "is empty"},
        {{QStringLiteral("ENTRY_1,ENTRY_2")}, "comma"},
        {{QStringLiteral(" ENTRY_1")}, "blank"},
        {{QStringLiteral("ENTRY_1/zq2wd"), QStringLiteral("/x")}, "read back"},
        {{QStringLiteral("RUNNER_1/zq2wd"), QStringLiteral("ENTRY_1")}, "read back"},
        // Read back as sent although it looks close to the separator.
        {{QStringLiteral("a/"), QStringLiteral("zq2wd/b")}, ""},
    };
    for (const Case& c : cases) {
        const QString label = c.words.join(u'|');
        const QString refusal = CommandWordsRefusal(QStringLiteral("ENTRY_CANCEL"), c.words);
        if (*c.reason == 0) {
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
            continue;
        }
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.reason)))
            << label.toStdString() << ": " << refusal.toStdString();
        // The refusal must stay on one line even when the refused word itself holds a line break.
        EXPECT_FALSE(refusal.contains(u'\n') || refusal.contains(u'\r')) << label.toStdString();
    }
    // The client refuses the same words once they are joined, as far as the
    // joined data still shows them.
    for (const char* data : {"ENTRY_1\n", "RUNNER_1/zq2wd//zq2wd/ENTRY_1", "/zq2wd/ENTRY_1",
                             "ENTRY_1/zq2wd/", "ENTRY_1 "}) {
        // An empty word is refused at the start, in the middle and at the end of the data,
        // although RecordLineData can still print a record that has one.
        const QString refusal = CommandRefusal(
            QStringLiteral("ENTRY"), QStringLiteral("ENTRY_CANCEL"), QString::fromUtf8(data));
        EXPECT_FALSE(refusal.isEmpty()) << data;
        EXPECT_FALSE(refusal.contains(u'\n')) << data;
    }
    // The rule on line breaks holds for the first two arguments too, not just for the data.
    EXPECT_FALSE(
        CommandRefusal(QStringLiteral("EN\nTRY"), QStringLiteral("X"), QString()).isEmpty());
    EXPECT_FALSE(
        CommandRefusal(QStringLiteral("ENTRY"), QStringLiteral("X\n"), QString()).isEmpty());
}

// Text without a mark may be taken as UTF-8 or windows-1252, but it is refused when the result
// would hold characters that point to a wrong guess or to earlier damage.
TEST(DecodeImportedLinesTest, GuessesThatWouldDamageTheTextAreRefused) {
    // The expected windows-1252 must not depend on the environment of the machine that runs the
    // tests. The variable stays unset for the rest of the process, not just for this test.
    qunsetenv("KAVRO_ANSI_CODEPAGE");
    QStringEncoder utf16(QStringConverter::Utf16LE);
    struct Case {
        QByteArray bytes;
        const char* encoding; // "" when refused
        QStringList lines;
    };
    // A lone FC is not valid UTF-8 but is "ü" in windows-1252. Adding 81, which windows-1252
    // leaves undefined, rules out both. The last two cases decode without an error, yet are
    // refused for a control character and for U+FFFD.
    const Case cases[] = {
        {"number,name1\n1,M\xFCller\n",
         "windows-1252",
         {QStringLiteral("number,name1"), QStringLiteral("1,Müller")}},
        {QStringLiteral("1,Müller").toUtf8(), "UTF-8", {QStringLiteral("1,Müller")}},
        {QByteArray("\xFF\xFE") + QByteArray(utf16.encode(QStringLiteral("1,佐藤\r\n"))),
         "UTF-16LE",
         {QStringLiteral("1,佐藤")}},
        {"1,M\xFC\x81ller\n", "", {}},
        {QByteArray("\xFF\xFE") + QByteArray(utf16.encode(QStringLiteral("1,a\x01b"))), "", {}},
        {QByteArray("\xEF\xBB\xBF") + QStringLiteral("a\uFFFDb").toUtf8(), "", {}},
    };
    for (const Case& c : cases) {
        // The old entry proves that the call replaces the list: it must be gone after a success
        // and also after a refusal, so a caller never takes old lines for new ones.
        QStringList lines{QStringLiteral("stale")};
        QString encoding;
        QString error;
        const bool decoded = DecodeImportedLines(c.bytes, &lines, &encoding, &error);
        EXPECT_EQ(decoded, *c.encoding != 0) << c.bytes.toHex().constData();
        if (decoded) {
            EXPECT_EQ(encoding, QString::fromUtf8(c.encoding));
            EXPECT_EQ(lines, c.lines);
        } else {
            EXPECT_TRUE(lines.isEmpty());
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

} // namespace
} // namespace kavro::client
