/*
 * Checks how an event becomes a start list and how that list is exported as CSV or IOF XML.
 * SmallList fills a fake event and collects it, and the tests compare the collected list, the CSV
 * text, the parsed XML tree and the written files with expected values. Two tests build a
 * StartList by hand instead, to try a line break in a name and an event without entries. The XML
 * tests go through ParseXml, ChildNames and ChildText, which rely on namespace-aware parsing.
 * Expected numbers, names and row positions follow what FillSmallEvent puts in the event, so a
 * change there has to be matched here.
 */
#include "FakeEvent.h"
#include "StartListExport.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kavro::controls {
namespace {

using kavro::testing::FakeEventSystem;
using kavro::testing::FillSmallEvent;

// Compared as text with the namespace of the root element, so it has to match to the character.
const QString kIof = QStringLiteral("http://www.orienteering.org/datastandard/3.0");

// The event system is destroyed when this returns, so the list has to stand on its own afterwards.
// Each call builds a fresh event with the same content, which lets a test call it again for an
// expected value.
StartList SmallList() {
    FakeEventSystem events;
    FillSmallEvent(events);
    return CollectStartList(events);
}

// Gives the direct child elements in document order, duplicates included, so one comparison checks
// presence, absence and order. Text nodes and comments are skipped, so the indentation of the XML
// does not matter. localName() is only filled in when the document was parsed with namespace
// processing, as ParseXml does.
QStringList ChildNames(const QDomElement& parent) {
    QStringList names;
    for (QDomElement child = parent.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        names.append(child.localName());
    return names;
}

// A missing child gives a null element whose text is empty, so an absent child and an empty one
// look the same here. Use ChildNames where the difference matters.
QString ChildText(const QDomElement& parent, const QString& name) {
    return parent.firstChildElement(name).text();
}

QDomDocument ParseXml(const QByteArray& bytes) {
    QDomDocument document;
    // The second argument turns on namespace processing; without it localName() and namespaceURI()
    // would be empty and the name checks would fail.
    const auto parsed = document.setContent(bytes, true);
    // An ASSERT macro returns without a value and cannot be used in a function that returns one.
    // After a parse failure the test therefore goes on and its later checks fail too.
    EXPECT_TRUE(parsed);
    return document;
}

TEST(StartListTest, CollectsTeamsWithLegPlacesThenSprintRunnersByNumber) {
    const StartList list = SmallList();
    EXPECT_EQ(list.eventName, QStringLiteral("Test Relay 2024"));
    // The size checks are ASSERTs because the at() calls after them would go out of range on a
    // shorter list.
    ASSERT_EQ(list.teams.size(), 2);
    EXPECT_EQ(list.teams.at(0).number, 1);
    EXPECT_EQ(list.teams.at(1).number, 2);
    ASSERT_EQ(list.teams.at(1).legs.size(), 3);
    EXPECT_TRUE(list.teams.at(1).legs.at(1).runner.has_value());
    // An empty place keeps its entry in legs: team 2 has three legs, and the one at index 2 is leg
    // 3 without a runner.
    EXPECT_FALSE(list.teams.at(1).legs.at(2).runner.has_value());
    EXPECT_EQ(list.teams.at(1).legs.at(2).leg, 3);
    ASSERT_EQ(list.sprintRunners.size(), 2); // leg runners are not sprint runners
    EXPECT_EQ(list.sprintRunners.at(0).number, 10);
    EXPECT_EQ(list.sprintRunners.at(1).number, 20);
}

TEST(StartListExportTest, FormatFollowsTheFileExtension) {
    // The last extension decides, whatever its case, and anything but xml means CSV. A file named
    // just "xml" has no extension, and "a.xml.txt" ends in txt, so both are CSV.
    const std::vector<std::pair<QString, ExportFormat>> cases = {
        {QStringLiteral("/tmp/a.xml"), ExportFormat::IofXml},
        {QStringLiteral("/tmp/a.XML"), ExportFormat::IofXml},
        {QStringLiteral("/tmp/a.csv"), ExportFormat::Csv},
        {QStringLiteral("/tmp/xml"), ExportFormat::Csv},
        {QStringLiteral("/tmp/a.xml.txt"), ExportFormat::Csv},
    };
    for (const auto& [path, format] : cases)
        EXPECT_EQ(ExportFormatForPath(path), format) << path.toStdString();
}

TEST(StartListExportTest, CsvHasBomOneLinePerLegPlaceAndSprintRunnerWithQuoting) {
    const QByteArray csv = StartListCsv(SmallList());
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    // Drops the three bytes of the byte order mark, which would otherwise become part of the first
    // heading.
    const QString text = QString::fromUtf8(csv.mid(3));
    ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    // The last row ends in a line break too; without chopped(2) the split would give an empty
    // tenth entry instead of nine rows. Splitting like this works only because no field of this
    // event contains a line break.
    const QStringList lines = text.chopped(2).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 1 + 6 + 2); // header, 2 teams x 3 places, 2 sprint runners
    // Team No., name, leg, Runner No., name, family and given name, club,
    // country, sex, age, card, start, team flags.
    EXPECT_EQ(lines.at(0).count(QLatin1Char(',')), 13);
    // The row of a leg is 1 + 3 * (team - 1) + (leg - 1), so team 1 leg 1 is row 1 and team 2 leg
    // 3 is row 6. "Reid Samuel" gives family name Samuel and given name Reid.
    EXPECT_EQ(lines.at(1),
              QStringLiteral("1,Forest Foxes,1,101,Reid Samuel,Samuel,Reid,Forest OK,,M,,54321,,"));
    // A Japanese name is read family name first, the opposite of the Latin name above. The missing
    // card leaves its field empty rather than 0.
    EXPECT_EQ(lines.at(2),
              QStringLiteral("1,Forest Foxes,2,102,山田 花子,山田,花子,東京OLC,,M,,,,"));
    // The team name holds quotes and a comma, so the field is quoted and each inner quote is
    // doubled.
    EXPECT_EQ(lines.at(4), QStringLiteral("2,\"Hill \"\"Runners\"\", B\",1,201,Parker Jeffrey,"
                                          "Jeffrey,Parker,,,M,,33354,,"));
    // An empty place still gets a row with its team and leg, and the other columns stay empty so
    // that the column count is kept.
    EXPECT_EQ(lines.at(6), QStringLiteral("2,\"Hill \"\"Runners\"\", B\",3,,,,,,,,,,,"));
    // Sprint runners leave the three team columns empty. A name of one word counts as the family
    // name, with no given name.
    EXPECT_EQ(lines.at(7), QStringLiteral(",,,10,Collins,Collins,,,,F,,96463,,"));
    EXPECT_EQ(lines.at(8),
              QStringLiteral(",,,20,Jenkins Allison,Allison,Jenkins,Sprint Club,,F,,68490,,"));
}

TEST(StartListExportTest, CsvQuotesLineBreaks) {
    StartList list;
    StartListRunner runner;
    runner.number = 5;
    runner.name1 = QStringLiteral("Two\nLines");
    list.sprintRunners.append(runner);
    const QString text = QString::fromUtf8(StartListCsv(list).mid(3));
    // The break inside the quotes stays a single LF while the row ends in CRLF. It does not
    // separate name parts either: the whole text is the family name and the given name is empty.
    EXPECT_TRUE(text.contains(QStringLiteral(",,,5,\"Two\nLines\",\"Two\nLines\",,,,,,,,\r\n")))
        << text.toStdString();
}

TEST(StartListExportTest, IofXmlRootCarriesNamespaceVersionTimeAndCreator) {
    // A fixed offset of 9 * 3600 seconds makes the expected +09:00 independent of the time zone of
    // the machine.
    const QDateTime created(QDate(2024, 5, 12), QTime(9, 30, 0), Qt::OffsetFromUTC, 9 * 3600);
    const QDomDocument document =
        ParseXml(StartListIofXml(SmallList(), created, QStringLiteral("Kavro 2")));
    const QDomElement root = document.documentElement();
    EXPECT_EQ(root.localName(), QStringLiteral("StartList"));
    EXPECT_EQ(root.namespaceURI(), kIof);
    EXPECT_EQ(root.attribute(QStringLiteral("iofVersion")), QStringLiteral("3.0"));
    EXPECT_EQ(root.attribute(QStringLiteral("createTime")),
              QStringLiteral("2024-05-12T09:30:00+09:00"));
    EXPECT_EQ(root.attribute(QStringLiteral("creator")), QStringLiteral("Kavro 2"));
    // The relay class comes before the sprint class; the tests below rely on this when they take
    // the first or the last ClassStart.
    EXPECT_EQ(ChildNames(root), (QStringList{QStringLiteral("Event"), QStringLiteral("ClassStart"),
                                             QStringLiteral("ClassStart")}));
    EXPECT_EQ(ChildText(root.firstChildElement(QStringLiteral("Event")), QStringLiteral("Name")),
              QStringLiteral("Test Relay 2024"));
}

TEST(StartListExportTest, IofXmlRelayTeamHasTeamMemberStartPerLegInSchemaOrder) {
    const QDomDocument document =
        ParseXml(StartListIofXml(SmallList(), QDateTime::currentDateTime(), QStringLiteral("x")));
    const QDomElement relay = document.documentElement().firstChildElement("ClassStart");
    // Comparing with ExportClassName keeps the check independent of the wording of the class name.
    EXPECT_EQ(ChildText(relay.firstChildElement("Class"), QStringLiteral("Name")),
              ExportClassName(SmallList(), QStringLiteral("RES_CTL_CLASS_RELAY")));
    EXPECT_EQ(ChildNames(relay), (QStringList{"Class", "TeamStart", "TeamStart"}));

    const QDomElement team = relay.firstChildElement("TeamStart");
    // IOF XML 3.0 fixes the order of child elements, so the lists are compared in order and not as
    // sets.
    EXPECT_EQ(ChildNames(team), (QStringList{"Name", "BibNumber", "TeamMemberStart",
                                             "TeamMemberStart", "TeamMemberStart"}));
    EXPECT_EQ(ChildText(team, "Name"), QStringLiteral("Forest Foxes"));
    EXPECT_EQ(ChildText(team, "BibNumber"), QStringLiteral("1"));

    const QDomElement member = team.firstChildElement("TeamMemberStart");
    EXPECT_EQ(ChildNames(member), (QStringList{"Person", "Organisation", "Start"}));
    const QDomElement person = member.firstChildElement("Person");
    // The runner's number is its bib, never a Person/Id: the runner has none.
    EXPECT_EQ(ChildNames(person), (QStringList{"Name"}));
    EXPECT_EQ(person.attribute("sex"), QStringLiteral("M"));
    EXPECT_EQ(ChildNames(person.firstChildElement("Name")), (QStringList{"Family", "Given"}));
    // A Latin name is given name first.
    EXPECT_EQ(ChildText(person.firstChildElement("Name"), "Family"), QStringLiteral("Samuel"));
    EXPECT_EQ(ChildText(person.firstChildElement("Name"), "Given"), QStringLiteral("Reid"));
    const QDomElement start = member.firstChildElement("Start");
    EXPECT_EQ(ChildNames(start), (QStringList{"Leg", "BibNumber", "ControlCard"}));
    EXPECT_EQ(ChildText(start, "Leg"), QStringLiteral("1"));
    EXPECT_EQ(ChildText(start, "BibNumber"), QStringLiteral("101"));
    EXPECT_EQ(ChildText(start, "ControlCard"), QStringLiteral("54321"));

    // Leg 2 of team 1: Japanese name split at the space, no card.
    const QDomElement second = member.nextSiblingElement("TeamMemberStart");
    const QDomElement secondName = second.firstChildElement("Person").firstChildElement("Name");
    EXPECT_EQ(ChildText(secondName, "Family"), QStringLiteral("山田"));
    EXPECT_EQ(ChildText(secondName, "Given"), QStringLiteral("花子"));
    // Without a card the ControlCard element is left out, not written empty or as 0.
    EXPECT_EQ(ChildNames(second.firstChildElement("Start")), (QStringList{"Leg", "BibNumber"}));
}

TEST(StartListExportTest, IofXmlEmptyLegPlaceIsATeamMemberStartWithOnlyItsLeg) {
    const QDomDocument document =
        ParseXml(StartListIofXml(SmallList(), QDateTime::currentDateTime(), QStringLiteral("x")));
    const QDomElement team2 = document.documentElement()
                                  .firstChildElement("ClassStart")
                                  .firstChildElement("TeamStart")
                                  .nextSiblingElement("TeamStart");
    // Parsing has undone any escaping, so the name is compared in its plain form, without the
    // doubled quotes of the CSV.
    EXPECT_EQ(ChildText(team2, "Name"), QStringLiteral("Hill \"Runners\", B"));
    const QDomElement last = team2.lastChildElement("TeamMemberStart");
    EXPECT_EQ(ChildNames(last), QStringList{"Start"});
    EXPECT_EQ(ChildNames(last.firstChildElement("Start")), QStringList{"Leg"});
    EXPECT_EQ(ChildText(last.firstChildElement("Start"), "Leg"), QStringLiteral("3"));
    // A runner without a club has no Organisation.
    EXPECT_EQ(ChildNames(team2.firstChildElement("TeamMemberStart")),
              (QStringList{"Person", "Start"}));
}

TEST(StartListExportTest, IofXmlSprintRunnersArePersonStartsWithBibAndCard) {
    const QDomDocument document =
        ParseXml(StartListIofXml(SmallList(), QDateTime::currentDateTime(), QStringLiteral("x")));
    const QDomElement sprint = document.documentElement().lastChildElement("ClassStart");
    EXPECT_EQ(ChildText(sprint.firstChildElement("Class"), "Name"),
              ExportClassName(SmallList(), QStringLiteral("RES_CTL_CLASS_SPRINT")));
    EXPECT_EQ(ChildNames(sprint), (QStringList{"Class", "PersonStart", "PersonStart"}));
    const QDomElement first = sprint.firstChildElement("PersonStart");
    EXPECT_EQ(ChildNames(first), (QStringList{"Person", "Start"}));
    const QDomElement person = first.firstChildElement("Person");
    EXPECT_EQ(person.attribute("sex"), QStringLiteral("F"));
    EXPECT_EQ(ChildText(person.firstChildElement("Name"), "Family"), QStringLiteral("Collins"));
    // Passes both for an empty Given element and for none at all, as ChildText does not tell them
    // apart.
    EXPECT_EQ(ChildText(person.firstChildElement("Name"), "Given"), QString());
    const QDomElement start = first.firstChildElement("Start");
    // Unlike a relay start, an individual start has no Leg.
    EXPECT_EQ(ChildNames(start), (QStringList{"BibNumber", "ControlCard"}));
    EXPECT_EQ(ChildText(start, "BibNumber"), QStringLiteral("10"));
    EXPECT_EQ(ChildText(start, "ControlCard"), QStringLiteral("96463"));
}

TEST(StartListExportTest, IofXmlOfAnEmptyEventHoldsOnlyTheEvent) {
    StartList list;
    list.eventName = QStringLiteral("<Empty & Co>");
    const QDomDocument document =
        ParseXml(StartListIofXml(list, QDateTime::currentDateTime(), QStringLiteral("x")));
    // With no teams and no sprint runners neither ClassStart is written, not even an empty one.
    EXPECT_EQ(ChildNames(document.documentElement()), QStringList{"Event"});
    // The name comes back unchanged only if the writer escapes < and &; otherwise the document
    // would not parse.
    EXPECT_EQ(ChildText(document.documentElement().firstChildElement("Event"), "Name"),
              QStringLiteral("<Empty & Co>"));
}

TEST(StartListExportTest, WritesBothFilesAndReportsAnUnwritablePath) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const StartList list = SmallList();
    const QString csvPath = dir.filePath(QStringLiteral("list.csv"));
    const QString xmlPath = dir.filePath(QStringLiteral("list.xml"));
    ASSERT_TRUE(WriteStartListFile(list, csvPath, ExportFormat::Csv));
    ASSERT_TRUE(WriteStartListFile(list, xmlPath, ExportFormat::IofXml));
    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll(), StartListCsv(list));
    QFile xml(xmlPath);
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(&xml, true));
    // The file carries its own creation time, which the test cannot know, so the creator is
    // checked rather than the bytes as for the CSV.
    EXPECT_EQ(document.documentElement().attribute("creator"), ExportCreatorName());

    QString error;
    // The folders in this path do not exist, so the call also shows that missing folders are not
    // created. The error argument is optional, as the calls above leave it out.
    EXPECT_FALSE(WriteStartListFile(list, dir.filePath(QStringLiteral("no/such/dir/list.csv")),
                                    ExportFormat::Csv, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace kavro::controls
