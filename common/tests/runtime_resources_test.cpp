// Checks the settings and language files that the build places beside the
// programs: every text key has a text in every language, the XML resource
// folder is applied, and the texts fit the controls that show them.
#include "CommonTestSupport.h"
#include "FontHelpers.h"
#include "TextResources.h"
#include "WindowHelpers.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QFontMetrics>
#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::test;

namespace {

// The folder the build filled, with no separator at its end. Tests read it in place; those that
// edit files work on a copy under ExeFolder().
const QString kRuntimeDir = QStringLiteral(KAVRO_RUNTIME_DIR_FOR_TESTS);

// Scanning the language files alone would miss a key that is absent from both of them. This list
// adds the keys that must exist whatever the files say.
const char* const kTextKeys[] = {
    "RES_BUTTON_REGISTER",
    "RES_BUTTON_SHOW",
    "RES_CAPTION_ADJUST_POINT",
    "RES_CAPTION_CONTROL_CODE",
    "RES_CAPTION_CONTROL_POINT",
    "RES_CAPTION_RAW_POINT",
    "RES_CAPTION_SCORE_MANUAL_EDIT",
    "RES_CARD_MANAGER_UNKNOWN_CARD",
    "RES_CLIENT_CLOSE",
    "RES_CLIENT_CONTROL_RESULT",
    "RES_CLIENT_CONTROL_RUNNER_NAME",
    "RES_CLIENT_DATA_ERROR",
    "RES_CLIENT_DATA_ERROR_NEED_DISCONNECT",
    "RES_CLIENT_DUPLICATE_FIELD",
    "RES_LABEL_ASSIGN",
    "RES_LABEL_CANCEL_ENTRY",
    "RES_LABEL_CLUB_NAME",
    "RES_LABEL_ENTRY_DATA",
    "RES_LABEL_ENTRY_DATA_MORE_USE",
    "RES_LABEL_ENTRY_DATA_NO_USE",
    "RES_LABEL_ENTRY_DATA_ONE_USE",
    "RES_LABEL_ENTRY_NUMBER",
    "RES_LABEL_FRESHMEN",
    "RES_LABEL_OVER_AGE_TEAM",
    "RES_LABEL_RELAY_CODE_HELP",
    "RES_LABEL_RELAY_ENTRY",
    "RES_LABEL_RUNNER_NAME",
    "RES_LABEL_SPRINT_ENTRY",
    "RES_LOG_ENTRY_CANCEL",
    "RES_LOG_INDIVIDUAL_ENTRY",
    "RES_LOG_RELAY_ENTRY",
    "RES_MENU_CANCEL_RELAY_INPUT",
    "RES_MENU_CANCEL_SPRINT_INPUT",
    "RES_MENU_CONNECT",
    "RES_MENU_DISCONNECT",
    "RES_MENU_EDIT",
    "RES_MENU_EDIT_TEAM",
    "RES_MENU_EXPORT",
    "RES_MENU_FILE",
    "RES_MENU_NETWORK",
    "RES_MENU_PRINT",
    "RES_MESSAGE_CONFIRM_NUMBER",
    "RES_MESSAGE_DATA_FILE_ERROR",
    "RES_MESSAGE_DUPLICATE_ENTRY_NUMBER",
    "RES_MESSAGE_INPUT_SPRINT_NUMBER",
    "RES_MESSAGE_INPUT_TEAM_NUMBER",
    "RES_MESSAGE_WRONG_ENTRY_NUMBER",
    "RES_META_DEFAULT_STYLE",
    "RES_META_FIELD_FRESHMEN_TEAM",
    "RES_META_FIELD_OVER_AGE_TEAM",
    "RES_TITLE_RELAY_ENTRY",
    "RES_UNLOAD_MAIN_FORM_CONFIRM",
    "RES_WINDOW_CARD_NUMBER",
    "RES_WINDOW_CHECK_TIME",
    "RES_WINDOW_FINISH_TIME",
};

// A copy of the run-time folder whose settings name the given language; the
// language text file may be edited on the way.
class RuntimeResources : public CommonStateFixture {
protected:
    // Needs a target folder without these files, because QFile::copy refuses to overwrite; callers
    // that loop over languages empty the folder first. A failed ASSERT leaves only this function,
    // and the calling test goes on.
    void CopyRuntime(const QString& language) {
        QDirIterator it(kRuntimeDir, {"Kavro2.ini", "resource-*.txt", "*.xml"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            // Cutting off the root's length keeps the subfolder: with root "/r", "/r/xml/a.xml"
            // becomes ExeFolder() + "/xml/a.xml".
            const QString target = ExeFolder() + source.mid(kRuntimeDir.size());
            // QFile::copy does not create missing folders.
            QDir().mkpath(QFileInfo(target).absolutePath());
            ASSERT_TRUE(QFile::copy(source, target)) << source.toStdString();
        }
        QStringList settings = ReadTextLines(ExeFolder() + "/Kavro2.ini").value();
        // Only a line spelled exactly this way is changed; the reader itself would also accept
        // other letter case and spaces.
        for (QString& line : settings)
            if (line.startsWith("LANGUAGE="))
                line = "LANGUAGE=" + language;
        // The copy carries the permissions of its source, so a read-only source would give a file
        // that cannot be rewritten. Removing it first avoids depending on them.
        QFile::remove(ExeFolder() + "/Kavro2.ini");
        // The settings reader ends lines at CR LF only; joined with LF alone, the file would be
        // read as one long line.
        WriteBytes(ExeFolder() + "/Kavro2.ini", settings.join("\r\n").toUtf8());
    }
    // Works on the copy, so CopyRuntime must run first. The TAB is part of the match: without it
    // "RES_LABEL_ENTRY_DATA" would also hit "RES_LABEL_ENTRY_DATA_NO_USE". A key that the file
    // lacks changes nothing.
    void ReplaceText(const QString& language, const QString& key, const QString& text) {
        const QString path = ExeFolder() + "/resource-" + language + ".txt";
        QStringList lines = ReadTextLines(path).value();
        for (QString& line : lines)
            if (line.startsWith(key + "\t"))
                line = key + "\t" + text;
        QFile::remove(path);
        WriteBytes(path, Utf16Bom(lines.join("\r\n")));
    }
};

} // namespace

TEST_F(RuntimeResources, SettingsBesideTheProgramsNameTheInstalledFont) {
    // Points at the built folder itself, not a copy, so the values below are those the programs
    // start with.
    SetExecutableFolderOverride(kRuntimeDir);
    const CommonSettingsRecord& s = CommonSettings();
    EXPECT_EQ(s.language, "en");
    EXPECT_EQ(s.fontName, "IPAGothic");
    EXPECT_EQ(s.fontSizes, (std::array<qint32, 5>{9, 12, 15, 18, 36}));
    EXPECT_GE(s.charset, 0);
    EXPECT_EQ(AppBaseFolder(), AddPathSeparator(kRuntimeDir));
    EXPECT_EQ(ResourceText("RES_BUTTON_REGISTER"), "Register");
    // Qt quietly substitutes another font for a family it does not know, and text widths would
    // then differ from the intended ones.
    EXPECT_TRUE(QFontDatabase::families().contains("IPAGothic"));
}

// Builds the union of the fixed list and the keys of both files, then looks up each key through
// ResourceText once per language. A key defined for one language only therefore fails in the
// other.
TEST_F(RuntimeResources, EveryKeyHasATextInEveryLanguage) {
    // The keys this module's programs use, and every key that any language
    // file defines, have a text in both languages.
    QStringList keys;
    for (const char* key : kTextKeys)
        keys << key;
    for (const QString& language : {QString("en"), QString("ja")}) {
        const QStringList lines =
            ReadTextLines(kRuntimeDir + "/resource-" + language + ".txt").value();
        // The key is the part before the first TAB. Empty lines, such as the one after a final
        // line end, would otherwise add an empty key.
        for (const QString& line : lines)
            if (!line.isEmpty() && !keys.contains(line.section('\t', 0, 0)))
                keys << line.section('\t', 0, 0);
    }
    for (const QString& language : {QString("en"), QString("ja")}) {
        // Settings are loaded once and kept, so the second language needs a reset before its files
        // are read.
        ResetAll();
        SetExecutableFolderOverride(ExeFolder());
        QDir(ExeFolder()).removeRecursively();
        CopyRuntime(language);
        EXPECT_EQ(CurrentLanguage(), language);
        for (const QString& key : keys)
            EXPECT_FALSE(ResourceText(key).isEmpty())
                << language.toStdString() << " " << key.toStdString();
    }
    // Still in the state of the last pass, which was Japanese.
    EXPECT_EQ(ResourceText("RES_BUTTON_REGISTER"), QString::fromUtf8("登録"));
}

// Spoils two texts in the language file and expects the XML values all the same. The language is
// Japanese, yet the first name comes from the English block.
TEST_F(RuntimeResources, XmlFolderPinsTheNamesForEveryLanguage) {
    CopyRuntime("ja");
    ReplaceText("ja", "RES_META_FIELD_FRESHMEN_TEAM", "placeholder");
    ReplaceText("ja", "RES_META_DEFAULT_STYLE", "placeholder");
    EXPECT_EQ(ResourceText("RES_META_FIELD_FRESHMEN_TEAM"), "FRESHMEN_TEAM"); // English block
    EXPECT_EQ(ResourceText("RES_META_DEFAULT_STYLE"),
              QString::fromUtf8("標準")); // Japanese block
    EXPECT_EQ(ResourceText("RES_META_FIELD_OVER_AGE_TEAM"), "OVER_AGE_TEAM");
}

TEST_F(RuntimeResources, TextsFitTheirControls) {
    // Widths in twips of the controls (or the room beside them) that show
    // the texts in the size-1 font.
    struct Room {
        const char* key;
        int twips;
    };
    // A difference is the room left after a deduction: 615 - 120 gives 495 twips. A full-width
    // character at 9 pt takes 180, so two fit (360) and three do not (540).
    const Room rooms[] = {
        {"RES_BUTTON_SHOW", 615 - 120},          {"RES_BUTTON_REGISTER", 1155 - 120},
        {"RES_LABEL_ENTRY_DATA_NO_USE", 660},    {"RES_LABEL_ENTRY_DATA_ONE_USE", 660},
        {"RES_LABEL_ENTRY_DATA_MORE_USE", 660},  {"RES_LABEL_ENTRY_DATA", 1500},
        {"RES_LABEL_FRESHMEN", 1635 - 330},      {"RES_LABEL_OVER_AGE_TEAM", 1635 - 330},
        {"RES_LABEL_RELAY_ENTRY", 1620},         {"RES_LABEL_RELAY_CODE_HELP", 7680 - 1800},
        {"RES_LABEL_ENTRY_NUMBER", 1200},        {"RES_LABEL_RUNNER_NAME", 1200},
        {"RES_LABEL_CLUB_NAME", 1200},           {"RES_LABEL_ASSIGN", 3600},
        {"RES_WINDOW_CARD_NUMBER", 1500},        {"RES_CLIENT_CONTROL_RUNNER_NAME", 1500},
        {"RES_WINDOW_FINISH_TIME", 1500},        {"RES_CAPTION_RAW_POINT", 1500},
        {"RES_CAPTION_ADJUST_POINT", 1500},      {"RES_CLIENT_CONTROL_RESULT", 1500},
        {"RES_CAPTION_SCORE_MANUAL_EDIT", 2835},
    };
    for (const QString& language : {QString("en"), QString("ja")}) {
        ResetAll();
        SetExecutableFolderOverride(ExeFolder());
        QDir(ExeFolder()).removeRecursively();
        CopyRuntime(language);
        QFont font;
        // Must follow CopyRuntime, since the font comes from the settings there. Size 1 is the
        // first entry of the FONT_SIZE list, 9 pt.
        ApplyCommonFont(font, 1, false, false);
        ASSERT_EQ(font.family(), "IPAGothic");
        const QFontMetrics metrics(font);
        // Checks the ruler before measuring: 9 pt at 20 twips per point is 180 twips. If font and
        // conversion disagreed here, the comparisons below would mean nothing, hence ASSERT.
        ASSERT_EQ(metrics.horizontalAdvance(QString::fromUtf8("あ")),
                  TwipsToPixels(180)); // 9 pt, full width
        for (const Room& room : rooms) {
            // The ampersand marks the shortcut letter and takes no room on the control.
            const QString text = ResourceText(room.key).remove('&');
            // EXPECT rather than ASSERT, so one run lists all texts that are too wide.
            EXPECT_LE(metrics.horizontalAdvance(text), TwipsToPixels(room.twips))
                << language.toStdString() << " " << room.key << ": " << text.toStdString();
        }
    }
}
