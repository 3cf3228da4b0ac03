/*
 * Pins down how a text is found by its key when several sources hold it: the language file beside
 * the program, XML files in a program folder and a user folder, and a user file that the argument
 * "/d" switches to. The fixture's tests write small files under a root folder and read the outcome
 * through ResourceText, so they check the layering and not the parsing steps. Where a test loads
 * more than once with other files or arguments, it calls ResetTextResourcesForTest first, so that
 * the table is built anew.
 */
#include "CommonTestSupport.h"
#include "ProgramCommandLine.h"
#include "TextResources.h"

#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::test;

namespace {

// Installation in <root>/inst/bin with language `language`; the language
// text file and folder A lie in the base folder <root>/inst/bin/.
class TextResources : public CommonStateFixture {
protected:
    // An empty line list still writes a language file holding one line break. Tests about XML
    // alone need it, because without a language file the XML is not read.
    void Install(const QString& language, const QStringList& languageLines) {
        WriteCrLf(ExeFolder() + "/Kavro2.ini", {"LANGUAGE=" + language});
        WriteBytes(ExeFolder() + "/resource-" + language + ".txt",
                   Utf16Bom(languageLines.join("\r\n") + "\r\n"));
    }
    QString FolderA() const { return ExeFolder() + "/Resource"; }
    QString FolderB() const { return AppData() + "/Kavro2/Resource"; }

    static QByteArray Xml(const QString& body, const QString& version = "2.0") {
        // Only a null version leaves the attribute out; an empty but non-null one would still be
        // written as version="".
        const QString versionAttribute =
            version.isNull() ? QString() : QString(" version=\"%1\"").arg(version);
        return QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kavro%1>%2</kavro>\n")
            .arg(versionAttribute, body)
            .toUtf8();
    }
    // Takes keys and values in turn: {"RES_A", "x"} gives one string element with key RES_A and
    // value x. Nothing is escaped, so values must be fit for an XML attribute.
    static QString Block(const QString& language, const QStringList& keyValues) {
        QString body = QString("<resource languageCode=\"%1\">").arg(language);
        for (int i = 0; i + 1 < keyValues.size(); i += 2)
            body +=
                QString("<string key=\"%1\" value=\"%2\"/>").arg(keyValues[i], keyValues[i + 1]);
        return body + "</resource>";
    }
};

} // namespace

TEST_F(TextResources, LanguageFileFormat) {
    // The first tab ends the key and later tabs belong to the text; blanks around both are
    // dropped. Of two lines with the same key the first wins, the reverse of the XML files, where
    // the later one does.
    Install("en", {"RES_A\tAlpha", "  RES_B  \t  Beta text\twith tab  ", "RES_A\tsecond wins not",
                   "RES_NO_TAB", "\tempty key", "res_c\tLine one\\nLine two", "RES_E\t"});
    EXPECT_EQ(ResourceText("RES_A"), "Alpha");
    EXPECT_EQ(ResourceText("RES_B"), "Beta text\twith tab");
    EXPECT_EQ(ResourceText("rEs_b"), "Beta text\twith tab"); // letter case ignored
    // A line without a tab gives the same empty result as an unknown key.
    EXPECT_EQ(ResourceText("RES_NO_TAB"), "");
    // The file holds a backslash and an n, not a line break. They come back untouched unless the
    // second argument asks for them to be turned into CR LF.
    EXPECT_EQ(ResourceText("RES_C"), "Line one\\nLine two");
    EXPECT_EQ(ResourceText("RES_C", true), "Line one\r\nLine two");
    EXPECT_EQ(ResourceText("RES_MISSING"), "");
    EXPECT_TRUE(TextTableExists());
}

TEST_F(TextResources, MissingLanguageFileMeansNoTableAndXmlIsNotRead) {
    WriteCrLf(ExeFolder() + "/Kavro2.ini", {"LANGUAGE=ja"});
    // This block fits the chosen language, so only the missing language file can keep it from
    // being used.
    WriteBytes(FolderA() + "/a.xml", Xml(Block("ja", {"RES_A", "from xml"})));
    EXPECT_EQ(ResourceText("RES_A"), "");
    EXPECT_FALSE(TextTableExists());
    // Every lookup tries again: the file appearing later is found.
    WriteBytes(ExeFolder() + "/resource-ja.txt", Utf16Bom("RES_B\tlater\r\n"));
    EXPECT_EQ(ResourceText("RES_B"), "later");
    // The same XML file now counts, since the table it adds to exists.
    EXPECT_EQ(ResourceText("RES_A"), "from xml");
}

TEST_F(TextResources, NoSettingsLooksForResourceDashDotTxtInTheGrandparent) {
    // Without settings the language is empty, which leaves "resource-.txt". The program lies in
    // <root>/inst/bin, so the root is two levels up.
    WriteBytes(Root() + "/resource-.txt", Utf16Bom("RES_A\tno language\r\n"));
    EXPECT_EQ(ResourceText("RES_A"), "no language");
}

TEST_F(TextResources, PrecedenceOfXmlBlocks) {
    // Three layers, each overriding the one before: RES_A goes from "file A" over "en A" to "ja
    // A", RES_B stops at "en B", and RES_C is never overridden.
    Install("ja", {"RES_A\tfile A", "RES_B\tfile B", "RES_C\tfile C"});
    WriteBytes(FolderA() + "/1-en.xml", Xml(Block("en", {"RES_A", "en A", "RES_B", "en B"})));
    WriteBytes(FolderA() + "/2-ja.xml", Xml(Block("ja", {"RES_A", "ja A"})));
    EXPECT_EQ(ResourceText("RES_A"), "ja A");   // chosen language beats English
    EXPECT_EQ(ResourceText("RES_B"), "en B");   // English block beats the language file
    EXPECT_EQ(ResourceText("RES_C"), "file C"); // only in the language file
}

TEST_F(TextResources, EnglishPassRunsBeforeAllChosenLanguageBlocks) {
    // The Japanese text of the earlier file still beats the English text of a
    // later file: the English pass runs over every file first.
    Install("ja", {});
    WriteBytes(FolderA() + "/1.xml", Xml(Block("ja", {"RES_A", "ja A"})));
    // A single pass in file order would end with "en A", as this file comes second.
    WriteBytes(FolderA() + "/2.xml", Xml(Block("en", {"RES_A", "en A"})));
    EXPECT_EQ(ResourceText("RES_A"), "ja A");
}

TEST_F(TextResources, LaterFileInSortOrderWins) {
    Install("en", {});
    WriteBytes(FolderA() + "/b.xml", Xml(Block("en", {"RES_A", "from b"})));
    // Written after b.xml but sorted before it, so the order of writing cannot decide the result.
    WriteBytes(FolderA() + "/a.xml", Xml(Block("en", {"RES_A", "from a"})));
    WriteBytes(FolderA() + "/B.XML", Xml(Block("en", {"RES_A", "from B"})));
    // Sorts last and would win if files of other extensions were read.
    WriteBytes(FolderA() + "/c.txt", Xml(Block("en", {"RES_A", "not xml"})));
    EXPECT_EQ(ResourceText("RES_A"), "from b"); // "B.XML" < "a.xml" < "b.xml"
}

TEST_F(TextResources, NamesDifferingOnlyInCaseAreBothRead) {
    Install("en", {});
    // Needs a file system that tells letter case apart. RES_U stands in this file alone and shows
    // that it was read, though a.xml overrides its RES_A.
    WriteBytes(FolderA() + "/A.xml", Xml(Block("en", {"RES_A", "upper", "RES_U", "only upper"})));
    WriteBytes(FolderA() + "/a.xml", Xml(Block("en", {"RES_A", "lower"})));
    EXPECT_EQ(ResourceText("RES_A"), "lower");
    EXPECT_EQ(ResourceText("RES_U"), "only upper");
}

TEST_F(TextResources, UserFolderBlocksOfTheChosenLanguageWinAndEnglishOnesAreIgnored) {
    Install("ja", {"RES_A\tfile", "RES_B\tfile B"});
    WriteBytes(FolderA() + "/a.xml", Xml(Block("ja", {"RES_A", "folder A"})));
    // The English block would replace "file B" if it lay in the program's folder; in the user
    // folder only the chosen language counts.
    WriteBytes(FolderB() + "/a.xml",
               Xml(Block("ja", {"RES_A", "folder B"}) + Block("en", {"RES_B", "user en"})));
    EXPECT_EQ(ResourceText("RES_A"), "folder B");
    EXPECT_EQ(ResourceText("RES_B"), "file B");
}

TEST_F(TextResources, XmlVersionsAndRoots) {
    Install("en", {});
    struct Case {
        QString file;
        QByteArray content;
        bool used;
    };
    // 2.29 is accepted and 2.3 is not, so versions compare as decimal numbers; compared part by
    // part, 29 would be above 3. A missing version or one that is no number is accepted. The root
    // must be named kavro in exactly this letter case, while a namespace prefix does not matter.
    const Case cases[] = {
        {"v229.xml", Xml(Block("en", {"RES_V229", "x"}), "2.29"), true},
        {"v23.xml", Xml(Block("en", {"RES_V23", "x"}), "2.3"), false},
        {"v3.xml", Xml(Block("en", {"RES_V3", "x"}), "3"), false},
        {"none.xml", Xml(Block("en", {"RES_NONE", "x"}), QString()), true},
        {"text.xml", Xml(Block("en", {"RES_TEXT", "x"}), "beta"), true},
        {"wide.xml", Xml(Block("en", {"RES_WIDE", "x"}), QString::fromUtf8("２．１")), true},
        {"root.xml",
         "<other version=\"2.0\">" + Block("en", {"RES_ROOT", "x"}).toUtf8() + "</other>", false},
        {"ns.xml",
         "<k:kavro xmlns:k=\"urn:k\" version=\"2.0\"><k:resource languageCode=\"en\">"
         "<k:string key=\"RES_NS\" value=\"x\"/></k:resource></k:kavro>",
         true},
        {"case.xml",
         "<Kavro version=\"2.0\">" + Block("en", {"RES_CASE", "x"}).toUtf8() + "</Kavro>", false},
    };
    // All files lie there together, so a rejected one must not stop the rest: case.xml sorts first
    // and is refused, none.xml after it is used.
    for (const Case& c : cases)
        WriteBytes(FolderA() + "/" + c.file, c.content);
    for (const Case& c : cases) {
        // The key comes from the file name up to its first dot: v229.xml gives RES_V229.
        const QString key = "RES_" + c.file.section('.', 0, 0).toUpper();
        EXPECT_EQ(ResourceText(key), c.used ? "x" : "") << c.file.toStdString();
    }
}

TEST_F(TextResources, BrokenXmlIsSkippedAndPartialFilesKeepWhatWasRead) {
    Install("en", {"RES_KEEP\tkept"});
    WriteBytes(FolderA() + "/1-bad.xml", "<kavro><resource languageCode=\"en\"><string key=");
    // The byte 0x9C cannot start a character in UTF-8, so this file fails at its very beginning.
    WriteBytes(FolderA() + "/2-binary.xml", QByteArray(5000, '\x9C'));
    WriteBytes(FolderA() + "/3-empty.xml", "");
    // A string element without a value ends the reading of its file: RES_FIRST before it stays,
    // RES_AFTER behind it is lost.
    WriteBytes(FolderA() + "/4-partial.xml",
               Xml(Block("en", {"RES_FIRST", "first"}) +
                   "<resource languageCode=\"en\"><string key=\"RES_X\"/>"
                   "<string key=\"RES_AFTER\" value=\"after\"/></resource>"));
    // A resource element without a language code ends the file in the same way, so RES_LATE is
    // lost though its own block is well formed.
    WriteBytes(FolderA() + "/5-nolang.xml", Xml(Block("en", {"RES_BEFORE", "before"}) +
                                                "<resource/>" + Block("en", {"RES_LATE", "late"})));
    // An unknown element, by contrast, is passed over and the block after it is read.
    WriteBytes(FolderA() + "/6-other.xml", Xml("<note/>" + Block("en", {"RES_OTHER", "other"}) +
                                               "<resource languageCode=\"de\"/>"));
    EXPECT_EQ(ResourceText("RES_KEEP"), "kept");
    EXPECT_EQ(ResourceText("RES_FIRST"), "first");
    EXPECT_EQ(ResourceText("RES_X"), "");
    EXPECT_EQ(ResourceText("RES_AFTER"), "");
    EXPECT_EQ(ResourceText("RES_BEFORE"), "before");
    EXPECT_EQ(ResourceText("RES_LATE"), "");
    EXPECT_EQ(ResourceText("RES_OTHER"), "other");
}

TEST_F(TextResources, ExternalEntitiesAreNotFollowed) {
    Install("en", {});
    WriteBytes(Root() + "/secret.txt", "TOP-SECRET");
    // The first entity points at the file written above, the second holds its text inline.
    // Following the first would put the file's content between "a" and "b".
    const QByteArray xml =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE kavro [\n<!ENTITY ext SYSTEM \"file://" +
        Root().toUtf8() +
        "/secret.txt\">\n<!ENTITY inner \"inside\">\n]>\n"
        "<kavro version=\"2.0\"><resource languageCode=\"en\">"
        "<string key=\"RES_EXT\" value=\"a&ext;b\"/>"
        "<string key=\"RES_INNER\" value=\"&inner;\"/>"
        "</resource></kavro>";
    WriteBytes(FolderA() + "/entity.xml", xml);
    WriteBytes(FolderA() + "/z.xml", Xml(Block("en", {"RES_Z", "z"})));
    // Only the absence of the content is asked for, so the parser may drop the entity or give up
    // the whole file.
    EXPECT_FALSE(ResourceText("RES_EXT").contains("SECRET"));
    EXPECT_FALSE(ResourceText("RES_INNER").contains("SECRET"));
    EXPECT_EQ(ResourceText("RES_Z"), "z"); // later files are still read
}

TEST_F(TextResources, EntityExpansionBombDoesNotHang) {
    Install("en", {});
    QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE kavro [\n<!ENTITY e0 \"lol\">\n";
    // Each level names the one below ten times: e1 is 30 characters, e2 300, and e9 would be 3 *
    // 10^9.
    for (int i = 1; i <= 9; ++i)
        xml += QString("<!ENTITY e%1 \"&e%2;&e%2;&e%2;&e%2;&e%2;&e%2;&e%2;&e%2;&e%2;&e%2;\">\n")
                   .arg(i)
                   .arg(i - 1)
                   .toUtf8();
    xml += "]>\n<kavro><resource languageCode=\"en\"><string key=\"RES_BOMB\" value=\"&e9;\"/>"
           "</resource></kavro>";
    WriteBytes(FolderA() + "/bomb.xml", xml);
    // The limit leaves open whether the text is cut short or missing; it must only stay far from
    // full expansion.
    EXPECT_LT(ResourceText("RES_BOMB").size(), 1000000);
}

TEST_F(TextResources, XmlDeclaredEncodingIsHonoured) {
    Install("ja", {});
    const QString body = QString::fromUtf8(
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<kavro version=\"2.0\">"
        "<resource languageCode=\"ja\"><string key=\"RES_J\" value=\"登録\"/></resource></kavro>");
    // The bytes must match the declared encoding; read as UTF-8 they would not give the expected
    // characters.
    WriteBytes(FolderA() + "/sjis.xml", Encoded("Shift_JIS", body));
    EXPECT_EQ(ResourceText("RES_J"), QString::fromUtf8("登録"));
}

TEST_F(TextResources, SlashDReplacesTheTableWithTheUserFile) {
    Install("ja", {"RES_A\tinstalled", "RES_B\tinstalled B"});
    WriteBytes(FolderA() + "/a.xml", Xml(Block("ja", {"RES_C", "xml C"})));
    // The first of two equal keys wins in the user file too.
    WriteBytes(AppData() + "/resource-ja.txt", Utf16Bom("RES_A\tuser A\r\nRES_A\tdropped\r\n"));
    SetProgramArgumentsOverride(QString("/d"));
    EXPECT_EQ(ResourceText("RES_A"), "user A");
    // The user file is not laid over the table but takes its place, so keys from the language file
    // and from XML are both gone.
    EXPECT_EQ(ResourceText("RES_B"), "");
    EXPECT_EQ(ResourceText("RES_C"), "");
}

TEST_F(TextResources, OtherArgumentsDoNotReadTheUserFile) {
    Install("ja", {"RES_A\tinstalled"});
    WriteBytes(AppData() + "/resource-ja.txt", Utf16Bom("RES_A\tuser A\r\n"));
    // Only exactly "/d" counts: a capital letter, a further word, a leading blank or a dash makes
    // it something else.
    for (const QString& arguments :
         {QString("/D"), QString("/d x"), QString(" /d"), QString("-d"), QString()}) {
        ResetTextResourcesForTest();
        SetProgramArgumentsOverride(arguments);
        EXPECT_EQ(ResourceText("RES_A"), "installed") << arguments.toStdString();
    }
}

// Qt takes its own options (-reverse, -style NAME, ...) out of the
// application's argument list; "/d" is checked on the arguments as given.
TEST_F(TextResources, SlashDIsCheckedOnTheArgumentsAsGivenWithQtOptions) {
    Install("ja", {"RES_A\tinstalled"});
    WriteBytes(AppData() + "/resource-ja.txt", Utf16Bom("RES_A\tuser A\r\n"));
    // Takes away any override, so that the arguments captured below are the ones looked at.
    SetProgramArgumentsOverride(std::nullopt);
    struct Case {
        std::vector<const char*> argv;
        QString expected;
    };
    // Qt would remove its own options and leave "/d" alone in the last three cases. They expect
    // the installed text, because the arguments as given hold more than "/d".
    const std::vector<Case> cases = {
        {{"KavroTeamorder2", "/d"}, "user A"},
        {{"KavroTeamorder2", "/d", "-reverse"}, "installed"},
        {{"KavroTeamorder2", "-style", "fusion", "/d"}, "installed"},
        {{"KavroTeamorder2", "-platform", "offscreen", "/d"}, "installed"},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        for (const char* word : c.argv)
            argv.push_back(const_cast<char*>(word));
        CaptureProgramArguments(static_cast<int>(argv.size()), argv.data());
        ResetTextResourcesForTest();
        EXPECT_EQ(ResourceText("RES_A"), c.expected)
            << JoinCommandLine(GivenProgramArguments()).toStdString();
    }
    // Captured arguments outlive the test and would otherwise reach the ones after it.
    ResetCapturedProgramArgumentsForTest();
}

TEST_F(TextResources, SlashDWithoutUserFileKeepsTheTable) {
    Install("ja", {"RES_A\tinstalled"});
    // "/d" takes effect only when the user's file is there to replace the table.
    SetProgramArgumentsOverride(QString("/d"));
    EXPECT_EQ(ResourceText("RES_A"), "installed");
}

TEST_F(TextResources, BadLanguageFilesNeverFail) {
    WriteCrLf(ExeFolder() + "/Kavro2.ini", {"LANGUAGE=en"});
    QByteArray binary;
    // A formula instead of random numbers gives the same mixed bytes in each run.
    for (int i = 0; i < 100000; ++i)
        binary.append(char((i * 37 + i / 7) % 256));
    // The explicit length 4 keeps the closing zero byte: a UTF-16 byte order mark and one tab,
    // thus a line with an empty key. The last file has no byte order mark and is in CP932.
    for (const QByteArray& bytes : {QByteArray(), binary, QByteArray("\xFF\xFE\t\0", 4),
                                    Encoded("CP932", QString::fromUtf8("RES_A\t登録\r\n"))}) {
        ResetTextResourcesForTest();
        WriteBytes(ExeFolder() + "/resource-en.txt", bytes);
        // The result does not matter here; the lookup only has to load the file without failing.
        ResourceText("RES_A");
        // Even an empty file counts as a table; only a missing one does not.
        EXPECT_TRUE(TextTableExists());
    }
    // The last file of the loop is still loaded, so its CP932 text must have been decoded
    // properly.
    EXPECT_EQ(ResourceText("RES_A"), QString::fromUtf8("登録"));
}

TEST(SortedFileList, AscendingByCodeUnits) {
    // The underscore (0x5F) lies between the capital letters and the small ones, which tells this
    // order from one that ignores case. "a.XML" precedes "a.xml" since X is 0x58 and x is 0x78.
    EXPECT_EQ(SortedFileList({"/r/b.xml", "/r/B.xml", "/r/a.xml", "/r/a.XML", "/r/_.xml"}),
              QStringList({"/r/B.xml", "/r/_.xml", "/r/a.XML", "/r/a.xml", "/r/b.xml"}));
    EXPECT_EQ(SortedFileList({}), QStringList());
    // Equal names are refused even when they are not neighbours in the input.
    EXPECT_THROW(SortedFileList({"x", "y", "x"}), std::invalid_argument);
}
