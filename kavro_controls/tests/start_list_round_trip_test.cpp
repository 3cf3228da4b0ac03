// The start list export read back by the event tool: an event's start list,
// exported as CSV in either language or as IOF XML, imports into a new event
// with the same relay teams, leg places and runners.

#include "ClientSystemImpl.h"
#include "ControlsTestSupport.h"
#include "EventSystem.h"
#include "StartListExport.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace kavro::controls {
namespace {

using kavro::client::ClientSystemImpl;

class StartListRoundTripTest : public kavro::testing::ControlsFixture {
protected:
    // The language texts the programs use, as the export looks them up.
    static void UseLanguage(const char* language) {
        QFile file(QStringLiteral(KAVRO_LANGUAGE_SOURCES "/resource-%1.txt").arg(language));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        LoadTextResourceLines(QString::fromUtf8(file.readAll()).split(u'\n'));
    }
    QString Write(const QString& name, const QByteArray& content) {
        const QString path = Root() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }
    // Runs the tool; false (and a test failure) when it does not succeed.
    static bool Tool(const QStringList& arguments) {
        QProcess tool;
        tool.start(QStringLiteral(KAVRO_EVENT_TOOL), arguments);
        const bool done = tool.waitForFinished(60000);
        EXPECT_TRUE(done && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0)
            << arguments.join(u' ').toStdString() << ": "
            << tool.readAllStandardError().toStdString();
        return done && tool.exitCode() == 0;
    }
    QString NewEvent(const QString& name) {
        const QString path = Root() + u'/' + name;
        Tool({QStringLiteral("create"), path, QStringLiteral("--name"), QStringLiteral("Relay")});
        return path;
    }
    // Relay teams with a leg left empty, and sprint runners, with names and
    // clubs that need quotes in CSV and names in Japanese.
    QString SourceEvent() {
        const QString event = NewEvent(QStringLiteral("source.kavro"));
        Tool({QStringLiteral("import-teams"), event,
              Write(QStringLiteral("teams.csv"), "number,name,legs\n1,\"North, A\",3\n2,南,2\n")});
        Tool({QStringLiteral("import-runners"), event,
              Write(QStringLiteral("runners.csv"), "number,name1,club1,country1,card,team,leg\n"
                                                   "11,Anna Berg,OK Nord,SWE,5011,1,1\n"
                                                   "12,山田 花子,\"Kita, OK\",JPN,5012,1,2\n"
                                                   "21,James Dubois,,FRA,,2,1\n"
                                                   "22,\"Say \"\"Hi\"\"\",Club;Semi,,5022,2,2\n"
                                                   "1001,Eva Lind,OK Syd,SWE,6001,,\n"
                                                   "1002,佐藤 健,大学OLC,,6002,,\n")});
        return event;
    }
    // The start list of an event as the print and export dialogs get it.
    static StartList Collected(const QString& event) {
        ClientSystemImpl client;
        client.Init(nullptr, QStringLiteral("RelayEntry"), true);
        bool loaded = false;
        QObject::connect(client.EventSystem(), &EventSystem::FinishRefreshEvent,
                         [&loaded] { loaded = true; });
        client.Connect(event);
        EXPECT_TRUE(QTest::qWaitFor([&] { return loaded; }, 10000)) << event.toStdString();
        StartList list = CollectStartList(*client.EventSystem());
        client.Disconnect();
        return list;
    }
    // The list as text, a line per team, leg place and sprint runner, with
    // what the export writes of each runner. The IOF export carries no
    // country, and numbers only teams and sprint runners.
    static std::string Lines(const StartList& list, bool iof) {
        const auto runner = [iof](const StartListRunner& r, bool onLeg) {
            return QStringLiteral("%1 %2 | %3 | %4 | %5")
                .arg(iof && onLeg ? QStringLiteral("#") : QString::number(r.number), r.name1,
                     r.club1, iof ? QString() : r.country1)
                .arg(r.cardNumber);
        };
        QStringList lines;
        for (const StartListTeam& team : list.teams) {
            lines.append(QStringLiteral("team %1 %2").arg(team.number).arg(team.name));
            for (const StartListLeg& place : team.legs)
                lines.append(
                    QStringLiteral("  leg %1: %2")
                        .arg(place.leg)
                        .arg(place.runner ? runner(*place.runner, true) : QStringLiteral("-")));
        }
        for (const StartListRunner& sprint : list.sprintRunners)
            lines.append(runner(sprint, false));
        return lines.join(u'\n').toStdString();
    }
};

TEST_F(StartListRoundTripTest, ACsvExportInEitherLanguageImportsBackAsTheSameRunners) {
    const StartList source = Collected(SourceEvent());
    ASSERT_EQ(source.teams.size(), 2);
    ASSERT_EQ(source.sprintRunners.size(), 2);
    for (const auto& [language, heading] :
         {std::pair("en", "Team No.,Team name,Leg,Runner No."), std::pair("ja", "チーム番号")}) {
        UseLanguage(language);
        const QByteArray csv = StartListCsv(source);
        ASSERT_TRUE(csv.startsWith(QByteArray("\xEF\xBB\xBF") + heading)) << language;
        const QString copy = NewEvent(QStringLiteral("copy-%1.kavro").arg(language));
        ASSERT_TRUE(Tool({QStringLiteral("import-runners"), copy,
                          Write(QStringLiteral("export-%1.csv").arg(language), csv)}));
        EXPECT_EQ(Lines(Collected(copy), false), Lines(source, false)) << language;
    }
}

TEST_F(StartListRoundTripTest, AnIofXmlExportImportsBackAsTheSameTeamsAndRunners) {
    UseLanguage("en");
    const StartList source = Collected(SourceEvent());
    const QByteArray xml =
        StartListIofXml(source, QDateTime::currentDateTime(), ExportCreatorName());
    const QString copy = NewEvent(QStringLiteral("copy.kavro"));
    ASSERT_TRUE(
        Tool({QStringLiteral("import-iof"), copy, Write(QStringLiteral("export.xml"), xml)}));
    const StartList imported = Collected(copy);
    EXPECT_EQ(Lines(imported, true), Lines(source, true));
    // The leg runners, who have no bib in the export, get numbers of their own.
    for (const StartListTeam& team : imported.teams) {
        for (const StartListLeg& place : team.legs)
            EXPECT_TRUE(!place.runner || place.runner->number > 1002) << team.number;
    }
}

} // namespace
} // namespace kavro::controls
