// The start list export read back by the event tool: `kavro-event export`
// writes what the export dialog writes, and an event exported as CSV (in
// either language) or as IOF XML imports into a new event with the same
// content, which exports the same again. Names keep their roles through
// every writer.

#include "ControlsTestSupport.h"
#include "EventSystem.h"
#include "NumberText.h"
#include "PersonName.h"
#include "StartListDocument.h"
#include "StartListExport.h"
#include "impl/ClientSystemImpl.h"
#include "store/EventStore.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace kavro::controls {
namespace {

using kavro::client::ClientSystemImpl;

QByteArray IofDocument(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StartList xmlns=\"http://"
           "www.orienteering.org/datastandard/3.0\" iofVersion=\"3.0\">\n<Event><Name>Relay</Name>"
           "</Event>\n" +
           body + "</StartList>\n";
}

// A relay team with a name of two parts that came from an IOF list, a runner
// without a name yet and an empty place; sprint runners from an IOF list
// and from a CSV file, with start times (one between whole seconds).
const QByteArray kSourceStartList = IofDocument(R"(<ClassStart><Class><Name>Relay</Name></Class>
<TeamStart><EntryId>T-5</EntryId><Name>North, A</Name><BibNumber>5</BibNumber>
  <TeamMemberStart><EntryId>E-51</EntryId>
    <Person sex="F"><Id>P-51</Id><Name><Family>van der Berg</Family><Given>Anna Maria</Given></Name>
      <Nationality code="NED">Netherlands</Nationality></Person>
    <Organisation><Name>OK "Nord"</Name></Organisation>
    <Start><Leg>1</Leg><BibNumber>51</BibNumber><StartTime>2024-05-12T10:00:00.5+09:00</StartTime>
      <ControlCard>5011</ControlCard></Start></TeamMemberStart>
  <TeamMemberStart><Start><Leg>2</Leg><BibNumber>52</BibNumber></Start></TeamMemberStart>
  <TeamMemberStart><Start><Leg>3</Leg></Start></TeamMemberStart>
</TeamStart></ClassStart>
<ClassStart><Class><Name>Sprint</Name></Class>
<PersonStart><EntryId>E-1001</EntryId>
  <Person sex="M"><Name><Family>山田</Family><Given>花子</Given></Name></Person>
  <Organisation><Name>東京OLC</Name></Organisation>
  <Start><BibNumber>1001</BibNumber><StartTime>2024-05-12T10:30:00+09:00</StartTime>
    <ControlCard>6001</ControlCard></Start></PersonStart>
</ClassStart>
)");

struct ToolResult {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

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
    static ToolResult Run(const QStringList& arguments) {
        QProcess tool;
        tool.start(QStringLiteral(KAVRO_EVENT_TOOL), arguments);
        const bool done = tool.waitForFinished(60000);
        return {done && tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
                tool.readAllStandardOutput(), QString::fromUtf8(tool.readAllStandardError())};
    }
    // Runs the tool; its output, and a test failure when it does not succeed.
    static QByteArray Tool(const QStringList& arguments) {
        const ToolResult run = Run(arguments);
        EXPECT_EQ(run.exitCode, 0)
            << arguments.join(u' ').toStdString() << ": " << run.err.toStdString();
        return run.out;
    }
    QString NewEvent(const QString& name) {
        const QString path = Root() + u'/' + name;
        Tool({QStringLiteral("create"), path, QStringLiteral("--name"), QStringLiteral("Relay")});
        return path;
    }
    QString SourceEvent() {
        const QString event = NewEvent(QStringLiteral("source.kavro"));
        Tool({QStringLiteral("import-iof"), event,
              Write(QStringLiteral("source.xml"), kSourceStartList)});
        Tool({QStringLiteral("import-runners"), event,
              Write(QStringLiteral("runners.csv"),
                    "number,name1,club1,country1,sex,age,card,start\n"
                    "1002,\"Sato, Taro\",\"Kita, OK\",JPN,M,23,6002,2024-05-12T11:00:00\n"
                    "1003,George Wood,,GBR,,,,\n")});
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
    // What the event holds of its teams and runners, one line each. The IOF
    // list has no age, and a name's roles rather than how it is written
    // ("Sato, Taro" comes back as "Taro Sato"); CSV carries no IOF ids.
    enum class Carried { Csv, Iof };
    static std::string Content(const QString& event, Carried carried) {
        QString error;
        auto store = client::OpenEventStore(event, &error);
        client::ChangeSet all;
        EXPECT_TRUE(store && store->ReadChanges(client::StoreMarks(), &all, &error))
            << error.toStdString();
        QStringList lines;
        const bool iof = carried == Carried::Iof;
        for (const client::TeamRow& team : all.teams)
            lines.append(QStringLiteral("team %1 \"%2\" %3 legs %4")
                             .arg(team.number)
                             .arg(team.name)
                             .arg(team.legs)
                             .arg(iof ? team.entryId : QString()));
        for (const client::RunnerRow& r : all.runners) {
            const PersonNameParts name = PersonNameOf(r.name1, r.familyName, r.givenName);
            lines.append(
                QStringLiteral("%1 on %2/%3 \"%4\" (%5 | %6) %7 %8 sex %9 age %10 card %11 %12 %13")
                    .arg(r.number)
                    .arg(r.teamNumber)
                    .arg(r.leg)
                    .arg(iof ? JoinPersonName(name.family, name.given) : r.name1, name.family,
                         name.given, r.club1, r.country1)
                    .arg(r.sex)
                    .arg(iof ? 0 : r.age)
                    .arg(r.cardNumber)
                    .arg(r.startTime < 0 ? QStringLiteral("-") : LocalDateTimeText(r.startTime),
                         iof ? r.personId + u'/' + r.entryId : QString()));
        }
        return lines.join(u'\n').toStdString();
    }
    static QByteArray WithoutCreateTime(QByteArray xml) {
        static const QRegularExpression createTime(QStringLiteral(" createTime=\"[^\"]*\""));
        return QString::fromUtf8(xml).remove(createTime).toUtf8();
    }
};

TEST_F(StartListRoundTripTest, ACsvExportInEitherLanguageImportsBackAsTheSameEvent) {
    const QString source = SourceEvent();
    const std::string content = Content(source, Carried::Csv);
    ASSERT_NE(content.find("51 on 5/1 \"Anna Maria van der Berg\" (van der Berg | Anna Maria)"),
              std::string::npos)
        << content;
    ASSERT_NE(content.find("52 on 5/2 \"\""), std::string::npos) << content;

    // The tool writes what the export dialog writes (the tool's language
    // files are the English ones).
    UseLanguage("en");
    const QByteArray exported =
        Tool({QStringLiteral("export"), source, QStringLiteral("--format"), QStringLiteral("csv")});
    EXPECT_EQ(exported, StartListCsv(Collected(source)));
    const QString written = Root() + QStringLiteral("/written.csv");
    Tool({QStringLiteral("export"), source, QStringLiteral("--output"), written});
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), exported);

    for (const auto& [language, heading] :
         {std::pair("en", "Team No.,Team name,Leg,Runner No.,Name,Family name,Given name,Club"),
          std::pair("ja", "チーム番号,チーム名,走順,選手番号,氏名,姓,名,所属")}) {
        UseLanguage(language);
        const QByteArray csv = StartListCsv(Collected(source));
        ASSERT_TRUE(csv.startsWith(QByteArray("\xEF\xBB\xBF") + heading)) << language;
        const QString copy = NewEvent(QStringLiteral("copy-%1.kavro").arg(language));
        Tool({QStringLiteral("import-runners"), copy,
              Write(QStringLiteral("export-%1.csv").arg(language), csv)});
        EXPECT_EQ(Content(copy, Carried::Csv), content) << language;
        EXPECT_EQ(StartListCsv(Collected(copy)), csv) << language;
    }
}

TEST_F(StartListRoundTripTest, AnIofXmlExportImportsBackAsTheSameEvent) {
    const QString source = SourceEvent();
    const QByteArray xml =
        Tool({QStringLiteral("export"), source, QStringLiteral("--format"), QStringLiteral("iof")});
    UseLanguage("en");
    EXPECT_EQ(WithoutCreateTime(xml),
              WithoutCreateTime(StartListIofXml(Collected(source), QDateTime::currentDateTime(),
                                                ExportCreatorName())));
    // Every runner has its number as BibNumber, also on a leg and without a
    // name; the number is never a Person/Id.
    for (const char* element :
         {"<BibNumber>51</BibNumber>", "<BibNumber>52</BibNumber>", "<Id>P-51</Id>",
          "<EntryId>T-5</EntryId>", "<Nationality code=\"NED\">NED</Nationality>",
          "<Person sex=\"F\">", "<StartTime>2024-05-12T"})
        EXPECT_TRUE(xml.contains(element)) << element;
    EXPECT_FALSE(xml.contains("<Id>51</Id>"));

    const QString copy = NewEvent(QStringLiteral("copy.kavro"));
    Tool({QStringLiteral("import-iof"), copy, Write(QStringLiteral("export.xml"), xml)});
    EXPECT_EQ(Content(copy, Carried::Iof), Content(source, Carried::Iof));
    const QByteArray again =
        Tool({QStringLiteral("export"), copy, QStringLiteral("--format"), QStringLiteral("iof")});
    EXPECT_EQ(WithoutCreateTime(again), WithoutCreateTime(xml));
}

// Names of two parts from an IOF list and names of one string from a CSV
// file, through every writer: the export (CSV and IOF), the result list
// (IOF, CSV, HTML) and the print.
TEST_F(StartListRoundTripTest, NamesKeepTheirRolesInEveryWriter) {
    struct Name {
        int number;
        QString shown, family, given;
    };
    const QList<Name> names = {
        {8001, "Anna Maria van der Berg", "van der Berg", "Anna Maria"}, // IOF
        {8002, "山田 花子", "山田", "花子"},                             // IOF
        {8003, "Taro Sato", "Sato", "Taro"},                             // IOF
        {8004, "George Wood", "Wood", "George"},                         // CSV
        {8005, "鈴木 一郎", "鈴木", "一郎"},                             // CSV
        {8006, "Dubois, James", "Dubois", "James"},                      // CSV
    };
    const QString foot = Root() + QStringLiteral("/foot.kavro");
    const QString event = Root() + QStringLiteral("/score.kavro");
    Tool({QStringLiteral("demo-cardpair"), foot, event});
    QByteArray entries;
    for (const Name& name : names.mid(0, 3))
        entries += QStringLiteral("<PersonEntry><Person><Name><Family>%1</Family><Given>%2</Given>"
                                  "</Name></Person><ControlCard>%3</ControlCard></PersonEntry>\n")
                       .arg(name.family, name.given)
                       .arg(name.number)
                       .toUtf8();
    Tool({QStringLiteral("import-iof"), event,
          Write(QStringLiteral("entries.xml"),
                "<EntryList xmlns=\"http://www.orienteering.org/datastandard/3.0\" "
                "iofVersion=\"3.0\">\n" +
                    entries + "</EntryList>\n")});
    QByteArray csv = "number,name1,card\n";
    for (const Name& name : names.mid(3))
        csv += QStringLiteral("%1,\"%2\",%1\n").arg(name.number).arg(name.shown).toUtf8();
    Tool({QStringLiteral("import-runners"), event, Write(QStringLiteral("names.csv"), csv)});

    // The IOF import numbers its runners after the event's; find them by card.
    const StartList list = Collected(event);
    QMap<int, StartListRunner> byCard;
    for (const StartListRunner& runner : list.sprintRunners)
        byCard.insert(runner.cardNumber, runner);

    const QString exportCsv = QString::fromUtf8(Tool({QStringLiteral("export"), event}));
    const QString exportIof = QString::fromUtf8(
        Tool({QStringLiteral("export"), event, QStringLiteral("--format"), QStringLiteral("iof")}));
    const QString resultIof = QString::fromUtf8(Tool(
        {QStringLiteral("results"), event, QStringLiteral("--format"), QStringLiteral("iof")}));
    const QString resultCsv = QString::fromUtf8(Tool(
        {QStringLiteral("results"), event, QStringLiteral("--format"), QStringLiteral("csv")}));
    const QString resultHtml = QString::fromUtf8(Tool(
        {QStringLiteral("results"), event, QStringLiteral("--format"), QStringLiteral("html")}));
    UseLanguage("en");
    const QString printed = StartListDocument(list)->toPlainText();
    for (const Name& name : names) {
        SCOPED_TRACE(name.shown.toStdString());
        ASSERT_TRUE(byCard.contains(name.number));
        const StartListRunner& runner = byCard.value(name.number);
        EXPECT_EQ(runner.name1, name.shown);
        const QString number = QString::number(runner.number);
        EXPECT_TRUE(
            exportCsv.contains(QStringLiteral(",%1,\"%2\",%3,%4,")
                                   .arg(number, name.shown, name.family, name.given)) ||
            exportCsv.contains(
                QStringLiteral(",%1,%2,%3,%4,").arg(number, name.shown, name.family, name.given)));
        const QRegularExpression iofName(
            QRegularExpression::escape(QStringLiteral("<Family>%1</Family>").arg(name.family)) +
            QStringLiteral("\\s*") +
            QRegularExpression::escape(QStringLiteral("<Given>%1</Given>").arg(name.given)));
        EXPECT_EQ(exportIof.count(iofName), 1);
        EXPECT_EQ(resultIof.count(iofName), 1);
        EXPECT_TRUE(resultCsv.contains(QStringLiteral(",%1,%2\n").arg(name.family, name.given)));
        EXPECT_TRUE(resultHtml.contains(name.shown.toHtmlEscaped()));
        EXPECT_TRUE(printed.contains(name.shown));
    }
}

} // namespace
} // namespace kavro::controls
