/*
 * Checks path and text helpers with tables of inputs and expected results, then file helpers on
 * real files, then the choice of encoding for text without a byte-order mark. The file tests build
 * what they need in a temporary folder held by their fixture. The encoding tests steer the decoder
 * through the environment variable KAVRO_ANSI_CODEPAGE, which the whole process shares, so they
 * clear it before they start and again when they end.
 */
#include "AnsiCodePage.h"
#include "CommonTestSupport.h"
#include "ListHelpers.h"
#include "PathHelpers.h"
#include "TextHelpers.h"

#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace kavro;
using namespace kavro::test;

namespace {

struct Pair {
    QString input;
    QString expected;
};

} // namespace

// Both kinds of slash count as a separator, and an empty path becomes "/". Removal takes one
// separator only, so "//" becomes "/". Unquote needs a mark at each end: a lone quote character
// stays, while two of them give an empty text.
TEST(PathText, SeparatorsAndQuotes) {
    for (const Pair& c : {Pair{"", "/"}, Pair{"/opt", "/opt/"}, Pair{"/opt/", "/opt/"},
                          Pair{"C:\\Tools\\", "C:\\Tools\\"}, Pair{"a", "a/"}})
        EXPECT_EQ(AddPathSeparator(c.input), c.expected) << c.input.toStdString();
    for (const Pair& c : {Pair{"", ""}, Pair{"/opt/", "/opt"}, Pair{"x\\", "x"},
                          Pair{"/opt", "/opt"}, Pair{"//", "/"}})
        EXPECT_EQ(RemovePathSeparator(c.input), c.expected) << c.input.toStdString();
    for (const Pair& c : {Pair{"\"a b\"", "a b"}, Pair{"\"\"", ""}, Pair{"\"a", "\"a"},
                          Pair{"a\"", "a\""}, Pair{"\"", "\""}, Pair{"plain", "plain"}})
        EXPECT_EQ(Unquote(c.input), c.expected) << c.input.toStdString();
}

// Each result ends in a slash, except the empty one for climbing too far: three ".." from
// /opt/tools/bin reach "/", a fourth gives "". In "a/b/../c" the ".." takes back b, which leaves a
// and c to be appended to /opt.
TEST(PathText, ResolvePathClimbsAndAppends) {
    struct Case {
        QString relative, base, expected;
    };
    const Case cases[] = {
        {"../", "/opt/tools/bin", "/opt/tools/"},
        {"..", "/opt/tools/bin/", "/opt/tools/"},
        {"../../", "/opt/tools/bin", "/opt/"},
        {"../../../", "/opt/tools/bin", "/"},
        {"../../../../", "/opt/tools/bin", ""}, // more ".." than the base has
        {"./", "/opt/tools/bin", "/opt/tools/bin/"},
        {"data", "/opt/tools", "/opt/tools/data/"},
        {"a/b/../c", "/opt", "/opt/a/c/"},
        {"a/../../x", "/opt/tools", "/opt/x/"},        // ".." empties, then climbs
        {"../a/./b", "/opt/tools", "/opt/tools/a/b/"}, // "." resets the level only
        {"/etc/kavro", "/opt/tools", "/etc/kavro/"},   // absolute: as it stands
        {"/", "/opt", "/"},
        {"..\\..\\", "/opt/tools/bin", "/opt/"}, // backslashes count as separators
        {"", "/opt/tools", "/"},                 // "" becomes "/", an absolute path
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolvePath(c.relative, c.base), c.expected)
            << c.relative.toStdString() << " against " << c.base.toStdString();
}

// Cuts count characters off the end, but only if the text ends in the given suffix, compared with
// case; an empty suffix always agrees. A count beyond the length gives an empty text, and zero or
// a negative count changes nothing.
TEST(PathText, TrimSuffixTable) {
    struct Case {
        QString text;
        int count;
        QString suffix, expected;
    };
    const Case cases[] = {
        {"report.txt", 4, ".txt", "report"},
        {"report.txt", 4, ".TXT", "report.txt"},
        {"report.txt", 3, "", "report."},
        {"ab", 5, "", ""},
        {"ab", 2, "", ""},
        {"ab", 0, "", "ab"},
        {"ab", 2, "ab", ""},
        {"ab", -1, "", "ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrimSuffix(c.text, c.count, c.suffix), c.expected)
            << c.text.toStdString() << " " << c.count << " " << c.suffix.toStdString();
}

// The split is at the first separator, so later ones stay in the second part: "ja = x".
TEST(PathText, SplitPairTrimsOnlySpaces) {
    QString first, second;
    SplitPair("  LANGUAGE = ja = x ", "=", first, second);
    EXPECT_EQ(first, "LANGUAGE");
    EXPECT_EQ(second, "ja = x");
    // Without a separator the whole text goes to the first part and the second is emptied, so no
    // value from an earlier call is left. The spaces around it go only when the last argument is
    // true.
    SplitPair("  no separator  ", "=", first, second);
    EXPECT_EQ(first, "  no separator  ");
    EXPECT_EQ(second, "");
    SplitPair("  no separator  ", "=", first, second, true);
    EXPECT_EQ(first, "no separator");
    // The first TAB splits and the second belongs to the value. Only the space at the very end is
    // trimmed.
    SplitPair("KEY\t\ttext\t ", "\t", first, second);
    EXPECT_EQ(first, "KEY");
    EXPECT_EQ(second, "\ttext\t"); // TAB characters stay
    SplitPair("a=", "=", first, second);
    EXPECT_EQ(first, "a");
    EXPECT_EQ(second, "");
}

// Accented and full-width letters must come out unchanged in both directions, even where Unicode
// has a case mapping for them.
TEST(PathText, AsciiCaseLeavesOtherLettersAlone) {
    EXPECT_EQ(AsciiUpper(QString::fromUtf8("abz ÄéＡａ1")), QString::fromUtf8("ABZ ÄéＡａ1"));
    EXPECT_EQ(AsciiLower(QString::fromUtf8("ABZ ÄÉＡａ1")), QString::fromUtf8("abz ÄÉＡａ1"));
}

TEST(PathText, NormalizeWidthFlags) {
    const QString input = QString::fromUtf8("ＡｂＣ０９　！～［＼］￥Ab ｶ");
    struct Case {
        WidthOptions options;
        const char* expected;
    };
    // Each flag narrows its own group and leaves the others alone. With symbols, the full-width
    // yen sign becomes a backslash while the full-width backslash stays wide. With toUpper and
    // toLower together each letter swaps its case, so "Ab" turns into "aB". Half-width katakana is
    // left alone in every row.
    const Case cases[] = {
        {{}, "ＡｂＣ０９　！～［＼］￥Ab ｶ"},
        {{.letters = true}, "AbC０９　！～［＼］￥Ab ｶ"},
        {{.digits = true}, "ＡｂＣ09　！～［＼］￥Ab ｶ"},
        {{.space = true}, "ＡｂＣ０９ ！～［＼］￥Ab ｶ"},
        {{.symbols = true}, "ＡｂＣ０９　!~[＼]\\Ab ｶ"},
        {{.letters = true, .digits = true, .space = true, .symbols = true, .toUpper = true},
         "ABC09 !~[＼]\\AB ｶ"},
        {{.letters = true, .toLower = true}, "abc０９　！～［＼］￥ab ｶ"},
        {{.toUpper = true}, "ＡｂＣ０９　！～［＼］￥AB ｶ"}, // only ASCII letters change
        {{.letters = true, .toUpper = true, .toLower = true}, "aBc０９　！～［＼］￥aB ｶ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeWidth(input, c.options), QString::fromUtf8(c.expected)) << c.expected;
}

TEST(PathText, NormalizeWidthSymbolRanges) {
    // Every full-width punctuation mark maps 0xFEE0 lower; U+FF3C does not.
    const WidthOptions symbols{.symbols = true};
    // The range is the full-width copy of ASCII 0x21 to 0x7E: 0xFF01 - 0xFEE0 = 0x21 and 0xFF5E -
    // 0xFEE0 = 0x7E.
    for (char16_t c = 0xFF01; c <= 0xFF5E; ++c) {
        // The three ranges are the full-width digits, capitals and small letters. They have flags
        // of their own, so symbols alone must not touch them.
        const bool letterOrDigit = (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) ||
                                   (c >= 0xFF41 && c <= 0xFF5A);
        const QString out = NormalizeWidth(QString(QChar(c)), symbols);
        if (letterOrDigit || c == 0xFF3C)
            EXPECT_EQ(out, QString(QChar(c))) << std::hex << int(c);
        else
            EXPECT_EQ(out, QString(QChar(char16_t(c - 0xFEE0)))) << std::hex << int(c);
    }
}

// RemoveSpaces drops the plain space, the ideographic space and the NUL character. VersionValue
// reads full-width digits and the full-width point too, stops at the first letter, and gives 0 for
// text without a number or for a variant that holds no string, even the number 3.5.
TEST(PathText, RemoveSpacesAndVersionValue) {
    EXPECT_EQ(RemoveSpaces(QString::fromUtf8(" a　b ") + QChar(0) + "c"), "abc");
    EXPECT_DOUBLE_EQ(VersionValue(QString("2.29")), 2.29);
    EXPECT_DOUBLE_EQ(VersionValue(QString::fromUtf8("２．３")), 2.3);
    EXPECT_DOUBLE_EQ(VersionValue(QString(" 2.1beta")), 2.1);
    EXPECT_DOUBLE_EQ(VersionValue(QString("beta")), 0);
    EXPECT_DOUBLE_EQ(VersionValue(QVariant()), 0);
    EXPECT_DOUBLE_EQ(VersionValue(QVariant(3.5)), 0); // not a string
}

// AppendToListWithKey throws on a key that is already there, where KeyedList::Add would return
// false. The failed call adds nothing, so the count stays 2.
TEST(PathText, ListHelpers) {
    KeyedList<int> list;
    AppendToList(list, 1);
    AppendToListWithKey(list, 2, "ENTRY_7");
    EXPECT_THROW(AppendToListWithKey(list, 3, "entry_7"), std::invalid_argument);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(ListItemOrDefault(list, "Entry_7", -1), 2);
    EXPECT_EQ(ListItemOrDefault(list, "ENTRY_8", -1), -1);
}

// GoogleTest builds a new fixture object for each test, so each one starts with an empty folder,
// and QTemporaryDir deletes it with its contents when the test ends.
class FileHelpers : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir_.path() + "/" + name; }
    QTemporaryDir dir_;
};

// FileExists is true for files only, PathExists for files and folders. A trailing slash asks for a
// folder, so "a.txt/" is no file. An empty name is neither.
TEST_F(FileHelpers, FileAndPathExistence) {
    WriteBytes(Path("a.txt"), "x");
    QDir().mkpath(Path("sub"));
    EXPECT_TRUE(FileExists(Path("a.txt")));
    EXPECT_FALSE(FileExists(Path("sub")));
    EXPECT_FALSE(FileExists(Path("missing.txt")));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(Path("a.txt/")));
    EXPECT_TRUE(PathExists(Path("a.txt")));
    EXPECT_TRUE(PathExists(Path("sub")));
    EXPECT_TRUE(PathExists(Path("sub/")));
    EXPECT_TRUE(PathExists("/"));
    EXPECT_FALSE(PathExists(Path("missing")));
    EXPECT_FALSE(PathExists(""));
}

TEST_F(FileHelpers, FileExistsForFilesThatCannotBeRead) {
    // A file held open elsewhere in the process still counts.
    WriteBytes(Path("held.txt"), "x");
    QFile held(Path("held.txt"));
    ASSERT_TRUE(held.open(QIODevice::ReadWrite));
    EXPECT_TRUE(FileExists(Path("held.txt")));
    // A file whose permissions refuse reading exists as well (as root the
    // open simply succeeds; either way the answer is true).
    WriteBytes(Path("locked.txt"), "x");
    // Mode 0 takes away every permission. The file can still be deleted with the temporary folder,
    // since deleting depends on the rights of the folder and not of the file.
    ASSERT_EQ(::chmod(QFile::encodeName(Path("locked.txt")).constData(), 0), 0);
    EXPECT_TRUE(FileExists(Path("locked.txt")));
    // Root may read the file whatever its mode, so the refusal can be checked only for other
    // users.
    if (::geteuid() != 0) {
        EXPECT_EQ(ReadTextLines(Path("locked.txt")), std::nullopt);
    }
}

TEST_F(FileHelpers, FileExtensionTable) {
    // The folder has to exist on disk, because its name alone looks like a file with the extension
    // "xml".
    QDir().mkpath(Path("folder.xml"));
    // The extension comes back in lower case and without surrounding quotes. A dot in a folder
    // name does not count, so "/data.d/file" has none. A bare name without dot, slash or colon is
    // returned whole: "README" gives "readme", but "/data/Resource/README" gives "".
    const Pair cases[] = {
        {"/data/Resource/texts.XML", "xml"},
        {"/data/Resource/texts.Xml", "xml"},
        {"/data/Resource/README", ""},
        {"README", "readme"},
        {"archive.tar.gz", "gz"},
        {"\"/a b/c.TXT\"", "txt"},
        {"/data.d/file", ""},
        {"C:file", ""},
        {"", ""},
        {"name.", ""},
        {Path("folder.xml"), ""}, // an existing folder has no extension
        {Path("folder.xml") + "/", ""},
    };
    for (const Pair& c : cases)
        EXPECT_EQ(FileExtension(c.input), c.expected) << c.input.toStdString();
}

// The second argument includes subfolders, the third asks for full paths; without it, names are
// relative to the listed folder, as in "sub/c.xml". Results are in sorted order although b.xml is
// written first, and hidden files are left out. A missing folder, a file in place of a folder and
// an empty name all give an empty list.
TEST_F(FileHelpers, ListFolderFilesFlatAndRecursive) {
    WriteBytes(Path("b.xml"), "1");
    WriteBytes(Path("a.txt"), "1");
    WriteBytes(Path(".hidden"), "1");
    WriteBytes(Path("sub/c.xml"), "1");
    WriteBytes(Path("sub/deeper/d.xml"), "1");
    EXPECT_EQ(ListFolderFiles(dir_.path(), false, false), QStringList({"a.txt", "b.xml"}));
    EXPECT_EQ(ListFolderFiles(dir_.path() + "/", false, true),
              QStringList({Path("a.txt"), Path("b.xml")}));
    EXPECT_EQ(ListFolderFiles(dir_.path(), true, false),
              QStringList({"a.txt", "b.xml", "sub/c.xml", "sub/deeper/d.xml"}));
    EXPECT_EQ(
        ListFolderFiles(dir_.path(), true, true),
        QStringList({Path("a.txt"), Path("b.xml"), Path("sub/c.xml"), Path("sub/deeper/d.xml")}));
    EXPECT_TRUE(ListFolderFiles(Path("missing"), true, true).isEmpty());
    EXPECT_TRUE(ListFolderFiles(Path("a.txt"), true, true).isEmpty());
    EXPECT_TRUE(ListFolderFiles("", false, false).isEmpty());
}

TEST_F(FileHelpers, ReadTextLinesLineEnds) {
    struct Case {
        QByteArray bytes;
        std::optional<QStringList> expected;
    };
    // Only CR LF ends a line, and further CRs right before it are dropped, so "a\r\r\n" gives "a".
    // A lone CR or LF stays inside its line. A line end at the very end adds an empty last line,
    // but an empty file gives no lines at all.
    const Case cases[] = {
        {"", QStringList()},
        {"one", QStringList({"one"})},
        {"a\r\nb", QStringList({"a", "b"})},
        {"a\r\nb\r\n", QStringList({"a", "b", ""})},
        {"a\r\r\nb\r\r\n", QStringList({"a", "b", ""})},
        {"a\nb\nc", QStringList({"a\nb\nc"})}, // LF only: one line
        {"a\rb\r\nc", QStringList({"a\rb", "c"})},
        {"\r\n\r\n", QStringList({"", "", ""})},
    };
    for (const Case& c : cases) {
        WriteBytes(Path("t.txt"), c.bytes);
        EXPECT_EQ(ReadTextLines(Path("t.txt")), c.expected) << c.bytes.toStdString();
    }
    // A missing file or a folder gives no value, which callers can tell from the empty list of an
    // empty file.
    EXPECT_EQ(ReadTextLines(Path("none.txt")), std::nullopt);
    QDir().mkpath(Path("dir"));
    EXPECT_EQ(ReadTextLines(Path("dir")), std::nullopt);
    // With the second argument true every double quote is removed, including those inside the
    // line; the comma stays and nothing is split there.
    WriteBytes(Path("q.txt"), "\"a\",\"b\"\r\nc");
    EXPECT_EQ(ReadTextLines(Path("q.txt"), true), QStringList({"a,b", "c"}));
    EXPECT_EQ(ReadTextLines(Path("q.txt"), false), QStringList({"\"a\",\"b\"", "c"}));
}

// The same text is written in four encodings and must read back the same: UTF-16 and UTF-8 with a
// mark, then UTF-8 and CP932 without one, where the bytes themselves have to decide.
TEST_F(FileHelpers, ReadTextLinesEncodings) {
    const QString text = QString::fromUtf8("LANGUAGE=ja\r\r\nFONT_NAME=ＭＳ ゴシック\r\n①");
    const QStringList expected = {"LANGUAGE=ja", QString::fromUtf8("FONT_NAME=ＭＳ ゴシック"),
                                  QString::fromUtf8("①")};
    WriteBytes(Path("u16.txt"), Utf16Bom(text));
    EXPECT_EQ(ReadTextLines(Path("u16.txt")), expected); // the mark is gone
    WriteBytes(Path("u8bom.txt"), "\xEF\xBB\xBF" + text.toUtf8());
    EXPECT_EQ(ReadTextLines(Path("u8bom.txt")), expected);
    WriteBytes(Path("u8.txt"), text.toUtf8());
    EXPECT_EQ(ReadTextLines(Path("u8.txt")), expected);
    WriteBytes(Path("sjis.txt"), Encoded("CP932", text));
    EXPECT_EQ(ReadTextLines(Path("sjis.txt")), expected);
}

TEST_F(FileHelpers, ReadTextLinesSurvivesBadFiles) {
    // 7 and 256 share no factor, so i * 7 % 256 runs through all byte values, 16 times over in
    // 4096 bytes. The content is unspecified; the file only has to give a result.
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary.append(char(i * 7 % 256));
    WriteBytes(Path("binary.bin"), binary);
    EXPECT_TRUE(ReadTextLines(Path("binary.bin")).has_value());
    // The explicit length keeps the zero byte inside the array, and the literal is split so that
    // "a" is not read as part of the hex escape. After the mark come a whole "a" and half of
    // another unit, and the "a" must survive.
    WriteBytes(Path("odd16.txt"), QByteArray("\xFF\xFE"
                                             "a\0b",
                                             5)); // odd byte count
    const auto odd = ReadTextLines(Path("odd16.txt"));
    ASSERT_TRUE(odd.has_value());
    EXPECT_TRUE(odd->value(0).startsWith("a"));
    // A file with nothing but a mark counts as an empty file, not as an unreadable one.
    WriteBytes(Path("bom-only.txt"), "\xFF\xFE");
    EXPECT_EQ(ReadTextLines(Path("bom-only.txt")), QStringList());
    // Larger than the limit: no result, and nothing is read into memory.
    QFile huge(Path("huge.txt"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // Resizing sets the length without writing the content, so a file one byte over the limit is
    // quick to make.
    ASSERT_TRUE(huge.resize(kMaxTextFileBytes + 1));
    huge.close();
    EXPECT_EQ(ReadTextLines(Path("huge.txt")), std::nullopt);
}

// SurelyReadAsUtf8 may say no to bytes that DecodeAnsi reads as UTF-8, but
// never yes to bytes it does not: a yes is always valid UTF-8 for Qt too.
TEST(AnsiCodePage, SurelyReadAsUtf8IsNeverLooserThanTheDecoder) {
    qunsetenv("KAVRO_ANSI_CODEPAGE");
    // The valid row touches the edges: ED 9F BF is U+D7FF, the last character before the
    // surrogates, and ED A0 80 is the first surrogate. C0 AF is "/" in two bytes where one is
    // enough, and F4 90 80 80 would be U+110000. The two noncharacters are well-formed UTF-8 and
    // still get a no, which is the side on which the function may err.
    const struct {
        const char* label;
        QByteArray bytes;
        bool sure;
    } cases[] = {
        {"empty", QByteArray(), true},
        {"ascii longer than a word", "EntryNo\tName\r\n12\tTaro\r\n", true},
        {"japanese", QString::fromUtf8("山田 太郎\t大学\tｶﾅ①").toUtf8(), true},
        {"two, three and four bytes", "\xC3\xA9 \xE0\xA4\x85 \xED\x9F\xBF \xF0\x9F\x98\x80", true},
        {"cp932", Encoded("CP932", QString::fromUtf8("日本語")), false},
        {"overlong slash", "ab\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"cut off at the end", "abcdefgh\xE5\xB1", false},
        {"stray continuation byte", "abc\x80", false},
        {"noncharacter U+FFFE", "\xEF\xBF\xBE", false},
        {"noncharacter U+FDD0", "\xEF\xB7\x90", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SurelyReadAsUtf8(c.bytes), c.sure);
        if (SurelyReadAsUtf8(c.bytes)) {
            // Stateless makes a sequence cut off at the end count as an error instead of being
            // kept for a next call.
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            // The result must be stored as a QString: decode returns a lazy object that converts
            // only on assignment, so with auto hasError would be asked before any byte was read.
            const QString text = decoder.decode(c.bytes);
            EXPECT_FALSE(decoder.hasError());
            EXPECT_EQ(DecodeAnsi(c.bytes), text);
        }
    }
    qputenv("KAVRO_ANSI_CODEPAGE", "UTF-8");
    EXPECT_FALSE(SurelyReadAsUtf8("abc")); // a configured code page is not second-guessed
    qunsetenv("KAVRO_ANSI_CODEPAGE");
}

// Without a configured page, valid UTF-8 is taken as such and the Japanese bytes that are not
// valid UTF-8 are read as CP932.
TEST(AnsiCodePage, RuleForFilesWithoutMark) {
    qunsetenv("KAVRO_ANSI_CODEPAGE");
    const QString japanese = QString::fromUtf8("日本語①ｶﾅ");
    EXPECT_EQ(AnsiEncodingName("plain ascii"), "UTF-8");
    EXPECT_EQ(DecodeAnsi(japanese.toUtf8()), japanese);
    EXPECT_EQ(AnsiEncodingName(Encoded("CP932", japanese)), "CP932");
    EXPECT_EQ(DecodeAnsi(Encoded("CP932", japanese)), japanese);
    EXPECT_EQ(DecodeAnsi(QByteArray()), QString());

    // A configured page wins even over valid UTF-8: the two bytes C3 A9 of "é" come out as two
    // characters of windows-1252.
    qputenv("KAVRO_ANSI_CODEPAGE", "windows-1252");
    EXPECT_EQ(DecodeAnsi("caf\xE9"), QString::fromUtf8("café"));
    EXPECT_EQ(DecodeAnsi(QString::fromUtf8("é").toUtf8()), QString::fromUtf8("Ã©"));
    qputenv("KAVRO_ANSI_CODEPAGE", "no-such-encoding");
    EXPECT_EQ(AnsiEncodingName("abc"), "UTF-8"); // an unknown name is ignored
    // The variable would outlive this test and change how later tests in the same process decode
    // their files.
    qunsetenv("KAVRO_ANSI_CODEPAGE");
}
