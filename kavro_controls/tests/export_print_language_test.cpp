// Exports and print as officials use them in either language: IOF name
// order, no empty Person, team flags and class names as language texts, the
// export format from the chosen filter, the same pages in the preview and its
// PDF, and the runner's number in the operation view.

#include "ControlsTestSupport.h"
#include "DialogLauncher.h"
#include "FakeEvent.h"
#include "MessageLabel.h"
#include "ModalSeam.h"
#include "OperationView.h"
#include "StartListDocument.h"
#include "StartListExport.h"
#include "StartListPreview.h"
#include "impl/OperationLogImpl.h"

#include <QDomDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace kavro::controls {
namespace {

using kavro::test::ReadBytes;
using kavro::testing::FakeClientSystem;

// Sets up a program folder with Japanese texts, so a text that bypasses the language resource
// shows up as English. The tests build their lists by hand or fill a FakeClientSystem of their
// own.
class LanguageExportTest : public kavro::testing::ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        // Japanese texts of the keys the export and the print use.
        WriteCrLf(ExeFolder() + "/Kavro2.ini", {"LANGUAGE=ja", "FONT_NAME=IPAGothic"});
        // Each entry is a key, a tab and the text. The WOMEN_TEAM flag has no entry, and
        // TeamFlagsAreLanguageTextsInTheCsvAndThePrint relies on that: with one, its expected
        // "Women team" would no longer appear.
        WriteCrLf(ExeFolder() + "/resource-ja.txt",
                  {"RES_CTL_FLAG_OVER_AGE_TEAM\t年齢超過", "RES_CTL_FLAG_FRESHMEN_TEAM\t新人チーム",
                   "RES_CTL_CLASS_RELAY\tリレー", "RES_CTL_CLASS_SPRINT\tスプリント",
                   "RES_CTL_COLUMN_TEAM_FLAGS\tチーム区分", "RES_CTL_PRINT_RELAY_TEAMS\tリレー",
                   "RES_CTL_EXPORT_DONE\t%1 に書き出しました。"});
        ASSERT_TRUE(dir.isValid());
    }
    // A team with a single leg and two flags, one with a Japanese text and one without, so that
    // both ways of naming a flag appear in one short row.
    static StartListTeam FlaggedTeam() {
        StartListTeam team;
        team.number = 3;
        team.name = QStringLiteral("Owls");
        team.flagsSet = {QStringLiteral("OVER_AGE_TEAM"), QStringLiteral("WOMEN_TEAM")};
        StartListRunner runner;
        runner.number = 31;
        runner.name1 = QStringLiteral("James Dubois");
        team.legs.append({1, runner});
        return team;
    }

    // A folder for written files, removed with its contents when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(LanguageExportTest, IofXmlWritesNoEmptyPersonAndNamesClassesFromTheEvent) {
    StartList list;
    list.eventName = QStringLiteral("春季リレー");
    StartListTeam team = FlaggedTeam();
    // Has a number and an object id but no name; neither is enough for a Person element.
    StartListRunner unnamed;
    unnamed.number = 32;
    unnamed.objectId = QStringLiteral("RUNNER_32");
    team.legs.append({2, unnamed});
    list.teams.append(team);
    // The same case among the sprint runners, here with a club, which must still be written.
    StartListRunner empty;
    empty.number = 77;
    empty.club1 = QStringLiteral("OLC");
    list.sprintRunners.append(empty);

    QDomDocument xml;
    ASSERT_TRUE(xml.setContent(StartListIofXml(list, QDateTime::currentDateTime(), "x"), true));
    const QDomNodeList persons = xml.elementsByTagName(QStringLiteral("Person"));
    ASSERT_EQ(persons.size(), 1) << "only James Dubois has a name";
    const QDomElement name = persons.at(0).firstChildElement(QStringLiteral("Name"));
    // The single text "James Dubois" is split: the last word becomes the family name and the first
    // the given name.
    EXPECT_EQ(name.firstChildElement(QStringLiteral("Family")).text(), "Dubois");
    EXPECT_EQ(name.firstChildElement(QStringLiteral("Given")).text(), "James");
    for (int i = 0; i < persons.size(); ++i)
        EXPECT_FALSE(
            persons.at(i).firstChildElement("Name").firstChildElement("Family").text().isEmpty());
    // The runner without a name keeps its club and start.
    const QDomElement personStart =
        xml.elementsByTagName(QStringLiteral("PersonStart")).at(0).toElement();
    EXPECT_TRUE(personStart.firstChildElement(QStringLiteral("Person")).isNull());
    EXPECT_FALSE(personStart.firstChildElement(QStringLiteral("Organisation")).isNull());

    const QDomNodeList classes = xml.elementsByTagName(QStringLiteral("Class"));
    ASSERT_EQ(classes.size(), 2);
    // A class name is the event name, a blank and the language text of the class. Relay comes
    // first and sprint second.
    EXPECT_EQ(classes.at(0).firstChildElement("Name").text(), QStringLiteral("春季リレー リレー"));
    EXPECT_EQ(classes.at(1).firstChildElement("Name").text(),
              QStringLiteral("春季リレー スプリント"));
    // The English word must be absent from the entire output, element names included, which shows
    // that no built-in class name slipped through.
    EXPECT_FALSE(StartListIofXml(list, QDateTime::currentDateTime(), "x").contains("Relay"));
}

TEST_F(LanguageExportTest, TeamFlagsAreLanguageTextsInTheCsvAndThePrint) {
    StartList list;
    list.teams.append(FlaggedTeam());
    // A flag without a text of its own is shown in the words of its field
    // name, never as the bare key.
    EXPECT_EQ(TeamFlagTexts(list.teams.first()),
              (QStringList{QStringLiteral("年齢超過"), QStringLiteral("Women team")}));
    // Skips three bytes ahead of the header, the length of a UTF-8 byte order mark; left in, they
    // would become part of the first column title.
    const QString csv = QString::fromUtf8(StartListCsv(list).mid(3));
    // Section 0 is the header row. The flags are its last column, so the row checked next ends
    // with them.
    EXPECT_TRUE(csv.section(QStringLiteral("\r\n"), 0, 0).endsWith(QStringLiteral(",チーム区分")));
    // The row holds the full name, then family and given name, then empty columns and the flags.
    // The flags are joined by a slash, since a comma would start a new column; the print below
    // uses commas inside brackets.
    EXPECT_TRUE(
        csv.contains(QStringLiteral("James Dubois,Dubois,James,,,,,,,年齢超過 / Women team\r\n")))
        << csv.toStdString();
    const QString printed = StartListDocument(list)->toPlainText();
    EXPECT_TRUE(printed.contains(QStringLiteral("[年齢超過, Women team]")));
    // Neither output may leak a flag's raw key, whether or not the flag has a language text.
    for (const char* key : {"OVER_AGE_TEAM", "WOMEN_TEAM"}) {
        EXPECT_FALSE(printed.contains(QLatin1String(key))) << key;
        EXPECT_FALSE(csv.contains(QLatin1String(key))) << key;
    }
    EXPECT_EQ(list.TextLines().filter(QStringLiteral("WOMEN_TEAM")), QStringList());
}

TEST_F(LanguageExportTest, TheExportFormatFollowsTheSelectedFilterForANameWithoutExtension) {
    const QString csvFilter = QStringLiteral("CSV UTF-8 (*.csv)");
    const QString xmlFilter = QStringLiteral("IOF XML 3.0 start list (*.xml)");
    struct Case {
        QString path, filter;
        ExportFormat format;
    };
    // A known extension wins in upper or lower case, so start.CSV stays CSV under the XML filter.
    // An unknown one such as .txt counts like none and leaves the choice to the filter; with an
    // empty filter the result is CSV. The paths are just compared as text, and no file is written
    // to them.
    const std::vector<Case> cases = {
        {"/tmp/start", xmlFilter, ExportFormat::IofXml},
        {"/tmp/start", csvFilter, ExportFormat::Csv},
        {"/tmp/start", "", ExportFormat::Csv},
        {"/tmp/start.txt", xmlFilter, ExportFormat::IofXml},
        {"/tmp/start.xml", csvFilter, ExportFormat::IofXml}, // the extension decides
        {"/tmp/start.CSV", xmlFilter, ExportFormat::Csv},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportFormatFor(c.path, c.filter), c.format)
            << c.path.toStdString() << " " << c.filter.toStdString();

    // Through the dialog: a name without extension and the XML filter.
    FakeClientSystem client;
    kavro::testing::FillSmallEvent(client.events);
    DialogLauncher launcher;
    launcher.SetClientSystem(&client);
    const QString path = dir.filePath(QStringLiteral("start"));
    kavro::ScopedModalAnswers answers;
    // Queues the filter along with the name, as a user would pick both in the file dialog.
    answers.QueueFileName(path, xmlFilter);
    launcher.ShowExport();
    QDomDocument xml;
    // Read from exactly the chosen path: the export adds no extension to the name.
    ASSERT_TRUE(xml.setContent(ReadBytes(path), true));
    EXPECT_EQ(xml.documentElement().localName(), QStringLiteral("StartList"));
}

TEST_F(LanguageExportTest, PreviewAndPdfHaveTheSamePages) {
    StartList list;
    list.eventName = QStringLiteral("長いリスト");
    // 120 teams with 4 legs give 480 runners, enough for several pages; on a single page the
    // comparison would prove little. The numbers stay unique: leg 3 of team 12 is runner 123 with
    // card 500123.
    for (int number = 1; number <= 120; ++number) {
        StartListTeam team;
        team.number = number;
        team.name = QStringLiteral("Team %1").arg(number);
        for (int leg = 1; leg <= 4; ++leg) {
            StartListRunner runner;
            runner.number = number * 10 + leg;
            runner.name1 = QStringLiteral("山田 花子 %1").arg(leg);
            runner.club1 = QStringLiteral("東京OLC");
            runner.cardNumber = 500000 + runner.number;
            team.legs.append({leg, runner});
        }
        list.teams.append(team);
    }
    StartListPreview preview(StartListDocument(list));
    preview.show();
    // The page count is polled after show(), since the preview may need the event loop to lay out
    // its pages.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.PreviewPageCount() > 1; }, 10000));
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    {
        kavro::ScopedModalAnswers answers;
        answers.QueueFileName(path);
        ASSERT_TRUE(preview.SavePdf());
    }
    const QByteArray pdf = ReadBytes(path);
    // Counts the page objects in the raw file. Latin-1 maps each byte to one character, so binary
    // parts do no harm, and [^s] leaves out the /Pages nodes that group them. This works as long
    // as the page objects are stored uncompressed.
    const qsizetype pdfPages =
        QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")));
    EXPECT_EQ(pdfPages, preview.PreviewPageCount());
    preview.close();
}

TEST_F(LanguageExportTest, AnOperationLineOfARunnerShowsTheRunnersNumber) {
    FakeClientSystem client;
    kavro::testing::FillSmallEvent(client.events);
    OperationView view;
    view.SetClientSystem(&client);
    // For this kind of line the number comes from the object id: RUNNER_20 puts 20 before the
    // name, while the gone runner 999 gets its number in parentheses.
    client.log.Add(client::OperationLogImpl::kRunnerLine, QStringLiteral("RUNNER_20"),
                   QStringLiteral("Jenkins Allison"));
    client.log.Add(client::OperationLogImpl::kRunnerLine, QStringLiteral("RUNNER_999"),
                   QStringLiteral("Gone Runner"));
    // A line of another kind is shown unchanged, even with a number in brackets in its text.
    client.log.Add(1, QStringLiteral("ENTRY"), QStringLiteral("Relay order [05] North"));
    ASSERT_EQ(view.LineCount(), 3);
    // Newest first, so the line added first has the highest index.
    EXPECT_EQ(view.LineText(2), QStringLiteral("20 Jenkins Allison"));
    EXPECT_EQ(view.LineText(1), QStringLiteral("(999) Gone Runner"));
    EXPECT_EQ(view.LineText(0), QStringLiteral("Relay order [05] North"));
}

TEST_F(LanguageExportTest, ALongClientMessageIsElidedNotWidened) {
    FakeClientSystem client;
    // 300 characters are far too wide for the 200 pixels given below, so the label has to shorten
    // them.
    client.message = QString(300, u'x');
    MessageLabel label;
    label.resize(200, 30);
    label.SetClientSystem(&client);
    label.show();
    // Text() keeps the full message; shortening affects just what ShownText() returns, which ends
    // with an ellipsis.
    EXPECT_EQ(label.Text(), client.message);
    EXPECT_LT(label.ShownText().size(), client.message.size());
    EXPECT_TRUE(label.ShownText().endsWith(QChar(0x2026)));
    // A size hint as wide as the message would make a layout stretch the window around it.
    EXPECT_LT(label.sizeHint().width(), 200);
}

} // namespace
} // namespace kavro::controls
