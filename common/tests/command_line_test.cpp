// The program's command line as one text: arguments keep their quoting, and
// the words that Qt takes as its own are known.

#include "CommonTestSupport.h"
#include "ProgramCommandLine.h"
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace kavro;

namespace {

TEST(CommandLineText, ArgumentsSurviveJoiningAndSplitting) {
    struct Case {
        QStringList arguments;
        QString commandLine;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{"/pgmd:relayorder", "/noauto"}, "/pgmd:relayorder /noauto"},
        // A path with a space stays one word.
        {{"--server=/data/my events/relay.kavro"}, "\"--server=/data/my events/relay.kavro\""},
        {{"--server", "/data/my events/relay.kavro"}, "--server \"/data/my events/relay.kavro\""},
        {{"/server:C:\\Events\\a b.kavro"}, "\"/server:C:\\Events\\a b.kavro\""},
        {{"say \"hi\"", ""}, "\"say \"\"hi\"\"\" \"\""},
        {{"tab\there"}, "\"tab\there\""},
        {{"/d"}, "/d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JoinCommandLine(c.arguments), c.commandLine) << c.commandLine.toStdString();
        EXPECT_EQ(SplitCommandLine(c.commandLine), c.arguments) << c.commandLine.toStdString();
    }
}

TEST(CommandLineText, SplittingReadsQuotesInsideWordsAndRunsOfBlanks) {
    EXPECT_EQ(SplitCommandLine("/server:\"/my events/a.kavro\"  /noauto\t-x"),
              (QStringList{"/server:/my events/a.kavro", "/noauto", "-x"}));
    EXPECT_EQ(SplitCommandLine("\"unclosed quote"), QStringList{"unclosed quote"});
}

TEST(CommandLineText, WordsNotInTakesEachUnderstoodWordOnce) {
    EXPECT_EQ(WordsNotIn({"-x", "/d", "-x", "b"}, {"-x", "b"}), (QStringList{"/d", "-x"}));
    EXPECT_EQ(WordsNotIn({"a"}, {}), QStringList{"a"});
}

TEST(CommandLineText, WindowSystemArgumentsAreTheGivenWordsTheApplicationTookAway) {
    // The application object of the tests was made from the test's own
    // arguments; the captured ones stand for a program started with Qt options.
    QStringList given = QCoreApplication::arguments();
    given.insert(1, "-reverse");
    given.append({"-style", "fusion"});
    std::vector<QByteArray> bytes;
    for (const QString& word : given)
        bytes.push_back(word.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : bytes)
        argv.push_back(word.data());
    CaptureProgramArguments(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(GivenProgramArguments(), given.mid(1));
    EXPECT_EQ(WindowSystemArguments(), (QStringList{"-reverse", "-style", "fusion"}));
    ResetCapturedProgramArgumentsForTest();
    EXPECT_TRUE(WindowSystemArguments().isEmpty());
    EXPECT_EQ(GivenProgramArguments(), QCoreApplication::arguments().mid(1));
}

// Qt's own texts follow the program's language once its translation is
// installed (package qt6-translations-l10n).
TEST(QtTranslationsTest, StandardButtonsSpeakJapanese) {
    ASSERT_TRUE(InstallQtTranslations("ja"));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                             QDialogButtonBox::Yes | QDialogButtonBox::No);
    const auto text = [&buttons](QDialogButtonBox::StandardButton which) {
        return buttons.button(which)->text().remove(u'&');
    };
    EXPECT_EQ(text(QDialogButtonBox::Cancel), QString::fromUtf8("キャンセル"));
    EXPECT_EQ(text(QDialogButtonBox::Yes).left(2), QString::fromUtf8("はい"));
    EXPECT_EQ(text(QDialogButtonBox::No).left(3), QString::fromUtf8("いいえ"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"),
              QString::fromUtf8("キャンセル"));

    // English replaces the Japanese translation: Qt's own texts again.
    InstallQtTranslations("en");
    QDialogButtonBox english(QDialogButtonBox::Cancel);
    EXPECT_EQ(english.button(QDialogButtonBox::Cancel)->text().remove(u'&'), "Cancel");
}

} // namespace
