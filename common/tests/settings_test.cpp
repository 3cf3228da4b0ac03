/*
 * Writes settings files into a temporary folder tree and checks the values that loading them
 * yields. The loader takes the nearest installation file, then lets a user file replace its values
 * if both name the same language. The result is one record shared by the whole process and kept
 * after the first read, so a test writes its files first, then reads, and resets before it reads
 * changed files. The tests of number and list parsing skip the files and feed lines straight into
 * a record of their own.
 */
#include "CommonSettings.h"
#include "CommonTestSupport.h"

#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::test;

namespace {

using Sizes = std::array<qint32, 5>;

// Adds nothing to the base fixture; TEST_F takes the suite name from the class.
class Settings : public CommonStateFixture {};

} // namespace

// Finding no file is not an error: the record still counts as loaded, with empty and zero values,
// and the base folder falls back to two levels above the executable.
TEST_F(Settings, NoFileAnywhereGivesEmptyValuesAndTheGrandparent) {
    // AppBaseFolder does not start a load, it only reports the result of one. Elsewhere it is
    // therefore called after CommonSettings or CurrentLanguage.
    EXPECT_EQ(AppBaseFolder(), ""); // nothing loaded yet
    const CommonSettingsRecord& s = CommonSettings();
    EXPECT_TRUE(s.loaded);
    EXPECT_EQ(s.language, "");
    EXPECT_EQ(s.charset, 0);
    EXPECT_EQ(s.fontName, "");
    EXPECT_EQ(s.fontSizes, (Sizes{0, 0, 0, 0, 0}));
    EXPECT_EQ(AppBaseFolder(), Root() + "/");
}

// Puts a file in all three folders, with the language naming the folder, so the value read tells
// which file was used. Deleting the nearest one makes the next pass climb a level.
TEST_F(Settings, InstallationFileIsFoundBesideOrAboveTheExecutable) {
    struct Case {
        QString folder;
        QString language;
    };
    for (const Case& c :
         {Case{ExeFolder(), "beside"}, Case{Inst(), "parent"}, Case{Root(), "grandparent"}}) {
        WriteCrLf(c.folder + "/Kavro2.ini", {"LANGUAGE=" + c.language});
    }
    // The nearest folder wins; remove them one by one.
    for (const Case& c :
         {Case{ExeFolder(), "beside"}, Case{Inst(), "parent"}, Case{Root(), "grandparent"}}) {
        // Without the reset the language of the previous pass would be returned.
        ResetCommonSettingsForTest();
        EXPECT_EQ(CurrentLanguage(), c.language);
        EXPECT_EQ(AppBaseFolder(), c.folder + "/");
        QFile::remove(c.folder + "/Kavro2.ini");
    }
}

// Keys ignore case and surrounding spaces, and a line is split at its first equals sign, so the
// font name keeps its own "=". The sixth size, 99, is dropped. Lines without "=", with an unknown
// key or with an empty key have no effect.
TEST_F(Settings, LineRules) {
    WriteCrLf(ExeFolder() + "/Kavro2.ini",
              {"  language = ja  ", "Font_Name=IPA Gothic=Sans", "LOCAL_CHARSET=128abc",
               "FONT_SIZE= 10 , 11,12 ,13,14,99", "no equals sign", "RTL=1", "SPECIFIED_LCID=1041",
               "UNKNOWN=5", "LANGUAGE\t=en", "=orphan"});
    const CommonSettingsRecord& s = CommonSettings();
    EXPECT_EQ(s.language, "ja"); // the TAB makes "LANGUAGE\t" another key
    EXPECT_EQ(s.fontName, "IPA Gothic=Sans");
    EXPECT_EQ(s.charset, 128);
    EXPECT_EQ(s.fontSizes, (Sizes{10, 11, 12, 13, 14}));
}

// Digits are read up to the first character that does not fit, and halves go to the even
// neighbour: 2.5 gives 2, 3.5 gives 4. "&H80" is hexadecimal, 8 * 16 = 128. A value beyond 32 bits
// becomes 0 and is not clamped.
TEST_F(Settings, NumbersRoundHalfToEvenAndLettersGiveZero) {
    struct Case {
        QString value;
        qint32 expected;
    };
    for (const Case& c : {Case{"128abc", 128}, Case{"abc", 0}, Case{"2.5", 2}, Case{"3.5", 4},
                          Case{"-1", -1}, Case{"", 0}, Case{"&H80", 128}, Case{"99999999999", 0}}) {
        CommonSettingsRecord record;
        ApplySettingsLines(record, {"LOCAL_CHARSET=" + c.value});
        EXPECT_EQ(record.charset, c.expected) << c.value.toStdString();
    }
}

// Only the places present in the list are written. "10,x" sets the first size to 10 and the second
// to 0, as "x" is no number. An empty list still counts as one empty part and zeroes the first
// size; the second 0 remains from the line before.
TEST_F(Settings, ShortFontSizeListKeepsTheOtherSizes) {
    CommonSettingsRecord record;
    record.fontSizes = {9, 12, 15, 18, 36};
    ApplySettingsLines(record, {"FONT_SIZE=10,x"});
    EXPECT_EQ(record.fontSizes, (Sizes{10, 0, 15, 18, 36}));
    ApplySettingsLines(record, {"FONT_SIZE="});
    EXPECT_EQ(record.fontSizes, (Sizes{0, 0, 15, 18, 36}));
}

// "font_name" is the same key as "FONT_NAME", so it replaces the earlier value.
TEST_F(Settings, LaterLinesWin) {
    CommonSettingsRecord record;
    ApplySettingsLines(
        record, {"FONT_NAME=A", "font_name=B", "FONT_SIZE=1,2,3,4,5", "FONT_SIZE=6,7,8,9,10"});
    EXPECT_EQ(record.fontName, "B");
    EXPECT_EQ(record.fontSizes, (Sizes{6, 7, 8, 9, 10}));
}

// The language decides about the user file as a whole: its font name is dropped too. The sizes
// show that an installation file starts from zeros, since "8" alone gives 8, 0, 0, 0, 0.
TEST_F(Settings, UserFileWithAnotherLanguageIsIgnored) {
    WriteCrLf(ExeFolder() + "/Kavro2.ini", {"LANGUAGE=ja", "FONT_NAME=Inst", "FONT_SIZE=8"});
    WriteCrLf(UserSettingsPath(), {"LANGUAGE=en", "FONT_NAME=User"});
    const CommonSettingsRecord& s = CommonSettings();
    EXPECT_EQ(s.language, "ja");
    EXPECT_EQ(s.fontName, "Inst");
    EXPECT_EQ(s.fontSizes, (Sizes{8, 0, 0, 0, 0}));
}

// An accepted user file is not laid over the installation values; the record is reset first. Hence
// charset 128 returns to 0 and the sizes become the reset values, not 1 to 5. The base folder
// stays that of the installation file.
TEST_F(Settings, UserFileWithTheSameLanguageStartsFromResetValues) {
    WriteCrLf(ExeFolder() + "/Kavro2.ini",
              {"LANGUAGE=ja", "FONT_NAME=Inst", "LOCAL_CHARSET=128", "FONT_SIZE=1,2,3,4,5"});
    WriteCrLf(UserSettingsPath(), {"language = ja", "FONT_NAME=User"});
    const CommonSettingsRecord& s = CommonSettings();
    EXPECT_EQ(s.language, "ja");
    EXPECT_EQ(s.fontName, "User");
    EXPECT_EQ(s.charset, 0);
    EXPECT_EQ(s.fontSizes, (Sizes{9, 12, 15, 18, 36}));
    EXPECT_EQ(AppBaseFolder(), ExeFolder() + "/");
}

// Two missing languages count as equal, so the user file is accepted and the reset discards the
// font name "Inst".
TEST_F(Settings, UserFileWithoutLanguageAppliesWhenNeitherSetsOne) {
    WriteCrLf(ExeFolder() + "/Kavro2.ini", {"FONT_NAME=Inst"});
    WriteCrLf(UserSettingsPath(), {"FONT_SIZE=20,21,22,23,24"});
    const CommonSettingsRecord& s = CommonSettings();
    EXPECT_EQ(s.fontName, "");
    EXPECT_EQ(s.fontSizes, (Sizes{20, 21, 22, 23, 24}));
}

// The language is settled before the file is applied: "User" stands between two language lines,
// and only the last of them tells whether it takes effect.
TEST_F(Settings, LastLanguageLineOfTheUserFileDecides) {
    WriteCrLf(ExeFolder() + "/Kavro2.ini", {"LANGUAGE=ja"});
    WriteCrLf(UserSettingsPath(), {"LANGUAGE=ja", "FONT_NAME=User", "LANGUAGE=en"});
    EXPECT_EQ(CurrentLanguage(), "ja");
    EXPECT_EQ(CommonSettings().fontName, ""); // ignored: its last line says en

    ResetCommonSettingsForTest();
    SetExecutableFolderOverride(ExeFolder());
    WriteCrLf(UserSettingsPath(), {"LANGUAGE=en", "FONT_NAME=User", "LANGUAGE=ja"});
    EXPECT_EQ(CurrentLanguage(), "ja");
    EXPECT_EQ(CommonSettings().fontName, "User");
}

// Two of the four forms, CP932 and plain UTF-8, have no byte order mark, so the reader has to tell
// them apart by the bytes themselves.
TEST_F(Settings, Utf16AndAnsiFilesGiveTheSameSettings) {
    const QString text =
        QString::fromUtf8("LANGUAGE=ja\r\nFONT_NAME=ＭＳ "
                          "Ｐゴシック\r\nLOCAL_CHARSET=128\r\nFONT_SIZE=9,12,15,18,36\r\n");
    std::vector<CommonSettingsRecord> results;
    for (const QByteArray& bytes : {Utf16Bom(text), Encoded("CP932", text), text.toUtf8(),
                                    QByteArray("\xEF\xBB\xBF") + text.toUtf8()}) {
        ResetCommonSettingsForTest();
        SetExecutableFolderOverride(ExeFolder());
        WriteBytes(ExeFolder() + "/Kavro2.ini", bytes);
        // Stores a copy, because the next pass resets the shared record.
        results.push_back(CommonSettings());
    }
    for (const CommonSettingsRecord& r : results) {
        EXPECT_EQ(r.language, "ja");
        EXPECT_EQ(r.fontName, QString::fromUtf8("ＭＳ Ｐゴシック"));
        EXPECT_EQ(r.charset, 128);
        EXPECT_EQ(r.fontSizes, (Sizes{9, 12, 15, 18, 36}));
    }
}

// With no CR LF the text after the first "=" is one value, line feeds included; trimming takes off
// spaces, not line ends.
TEST_F(Settings, LfOnlyFileIsOneLineAndIsReportedOnStandardError) {
    WriteBytes(ExeFolder() + "/Kavro2.ini", "LANGUAGE=ja\nFONT_NAME=X\n");
    // Must exist before the first read, since the load writes the warning. The second read below
    // adds none.
    CapturedWarnings warnings;
    EXPECT_EQ(CurrentLanguage(), "ja\nFONT_NAME=X\n");
    EXPECT_EQ(CommonSettings().fontName, "");
    ASSERT_EQ(warnings.lines.size(), 1);
    EXPECT_TRUE(warnings.lines.first().startsWith("kavro.settings: "));
    EXPECT_TRUE(warnings.lines.first().contains(ExeFolder() + "/Kavro2.ini"));
    EXPECT_TRUE(warnings.lines.first().contains("CR LF"));
}

TEST_F(Settings, CrLfFilesAreNotReported) {
    WriteCrLf(ExeFolder() + "/Kavro2.ini", {"LANGUAGE=ja", "FONT_NAME=X"});
    WriteCrLf(UserSettingsPath(), {"LANGUAGE=ja", "FONT_NAME=Y"});
    CapturedWarnings warnings;
    EXPECT_EQ(CommonSettings().fontName, "Y");
    EXPECT_TRUE(warnings.lines.isEmpty()) << warnings.lines.join("\n").toStdString();
}

// The data folder is reached from the parent of the executable's folder, and it also becomes the
// base folder.
TEST_F(Settings, InstalledProgramFindsItsFilesInShareKavro2) {
    // <prefix>/bin/program and <prefix>/share/kavro2/Kavro2.ini
    const QString data = Inst() + "/share/kavro2";
    WriteCrLf(data + "/Kavro2.ini", {"LANGUAGE=installed"});
    EXPECT_EQ(CurrentLanguage(), "installed");
    EXPECT_EQ(AppBaseFolder(), data + "/");
    // A file beside the program, as in the build tree, still comes first.
    ResetCommonSettingsForTest();
    WriteCrLf(ExeFolder() + "/Kavro2.ini", {"LANGUAGE=build tree"});
    EXPECT_EQ(CurrentLanguage(), "build tree");
    EXPECT_EQ(AppBaseFolder(), ExeFolder() + "/");
}

// Broken content still counts as a file that was found: loading completes and the base folder is
// the file's folder. Both the installation and the user file get the same bytes.
TEST_F(Settings, BadFilesNeverFail) {
    QByteArray binary;
    // 131 is odd, so i * 131 runs through all 256 byte values in every 256 steps.
    for (int i = 0; i < 70000; ++i)
        binary.append(char((i * 131) % 256));
    // The fourth case needs its length, 6, because the text contains zero bytes and would
    // otherwise end at the first. The last one is a single line of 1,048,576 equals signs.
    const QByteArray cases[] = {QByteArray(), binary, QByteArray("\xFF\xFE"),
                                QByteArray("\xFF\xFE=\0=\0", 6), QByteArray(1 << 20, '=')};
    for (const QByteArray& bytes : cases) {
        ResetCommonSettingsForTest();
        SetExecutableFolderOverride(ExeFolder());
        WriteBytes(ExeFolder() + "/Kavro2.ini", bytes);
        WriteBytes(UserSettingsPath(), bytes);
        LoadCommonSettings();
        EXPECT_TRUE(CommonSettings().loaded);
        EXPECT_EQ(AppBaseFolder(), ExeFolder() + "/");
    }
}

// An explicit LoadCommonSettings does nothing once the record is loaded, so the rewritten file
// goes unseen until a reset.
TEST_F(Settings, LoadsOnceAndNestedReadersDoNotReload) {
    WriteCrLf(ExeFolder() + "/Kavro2.ini", {"LANGUAGE=ja"});
    EXPECT_EQ(CurrentLanguage(), "ja");
    WriteCrLf(ExeFolder() + "/Kavro2.ini", {"LANGUAGE=en"});
    LoadCommonSettings();
    EXPECT_EQ(CurrentLanguage(), "ja");
}

// The variable is set before the first read, because the user file is looked up during the load,
// at Kavro2/Kavro2.ini below that folder.
TEST_F(Settings, UserFileFollowsXdgConfigHome) {
    WriteCrLf(ExeFolder() + "/Kavro2.ini", {"LANGUAGE=en"});
    WriteCrLf(Root() + "/other/Kavro2/Kavro2.ini", {"LANGUAGE=en", "FONT_NAME=Other"});
    qputenv("XDG_CONFIG_HOME", (Root() + "/other").toUtf8());
    EXPECT_EQ(SpecialFolderPath(nullptr, kAppDataFolderId), Root() + "/other");
    EXPECT_EQ(CommonSettings().fontName, "Other");
    // An id other than the application data folder; the result is empty, not an error.
    EXPECT_EQ(SpecialFolderPath(nullptr, 5), "");
}

// The XDG rules accept absolute paths only, so a relative one is ignored in favour of .config in
// the home folder. The override set by the program outranks both.
TEST_F(Settings, RelativeXdgConfigHomeFallsBackToHome) {
    qputenv("XDG_CONFIG_HOME", "relative/path");
    EXPECT_EQ(SpecialFolderPath(nullptr, kAppDataFolderId), QDir::homePath() + "/.config");
    SetAppDataFolderOverride(Root() + "/forced");
    EXPECT_EQ(SpecialFolderPath(nullptr, kAppDataFolderId), Root() + "/forced");
}
