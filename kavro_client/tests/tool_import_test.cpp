// kavro-event import-iof and the CSV import of start times, run as the built
// tool on both backends: what an import stores, read back through the event
// store and the card store, and that a refused file changes nothing.

#include "IofTestFiles.h"
#include "ToolTestSupport.h"
#include "store/CardStore.h"

#include <QMap>

namespace kavro::client::test {
namespace {

// Japan's time without the zone database: offsets in the files convert to it.
const QHash<QString, QString> kJapanTime = {{QStringLiteral("TZ"), QStringLiteral("JST-9")}};
// Whole days are the date and the fraction is the time of day, counted from 1899-12-30. 10:30 on
// this day is 45424 + 10.5 / 24 = 45424.4375.
constexpr double kMay12 = 45424.0; // 2024-05-12 as a date-time value

using kavro::testing::IofDocument;
using kavro::testing::IofTestFile;

// Runs the built tool once per backend. A test makes an event, hands the tool a file through
// Import, and looks at the result through Read, which opens the stores directly and does not trust
// what the tool printed.
class ToolImportTest : public ToolTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        // The backend is chosen before the base class sets itself up. GTEST_SKIP returns from
        // here, so without a server neither the base set-up nor the test body runs.
        if (!UseBackend(GetParam()))
            GTEST_SKIP() << "no test server: scripts/test starts one (KAVRO_TEST_PG)";
        ToolTest::SetUp();
    }
    // The event is made by the tool as well, at a location that suits the chosen backend. Having
    // no runners or teams, it makes the numbers that an import gives out predictable, as they
    // start from 1.
    QString EmptyEvent() {
        const QString event = NewEventLocation(QStringLiteral("empty.kavro"));
        const ToolRun created = Tool(
            {QStringLiteral("create"), event, QStringLiteral("--name"), QStringLiteral("Import")});
        EXPECT_EQ(created.exitCode, 0) << created.err.toStdString();
        return event;
    }
    // Writes content to list.xml or list.csv, depending on the command, and runs the tool on it.
    // The expected messages quote these names, so changing them breaks the texts below. A later
    // call overwrites the file of an earlier one.
    ToolRun Import(const char* command, const QString& event, const QByteArray& content,
                   const QStringList& options = {}) {
        const QString name = QString::fromLatin1(command) == u"import-iof"
                                 ? QStringLiteral("list.xml")
                                 : QStringLiteral("list.csv");
        WriteText(name, content);
        // JST-9 is the POSIX notation, whose sign runs against the usual one: it means nine hours
        // ahead of UTC. The file is given by its bare name, which is why messages say "list.xml:5"
        // without a folder.
        return Tool(QStringList{QString::fromLatin1(command), event, name} + options, kJapanTime);
    }

    // What the event holds, through the read paths of the programs.
    struct Stored {
        // QMap keeps its keys sorted, so keys() can be compared directly with a list in rising
        // order. The start times are looked up by runner number and need no order.
        QMap<int, RunnerRow> runners;
        QMap<int, TeamRow> teams;
        QHash<int, double> starts;
    };
    // Default marks ask for the whole event. When a store cannot be opened, the failure is
    // recorded and the result stays empty, so the caller goes on to its own checks.
    Stored Read(const QString& event) {
        Stored stored;
        QString error;
        auto store = OpenEventStore(event, &error);
        ChangeSet all;
        EXPECT_TRUE(store && store->ReadChanges(StoreMarks(), &all, &error)) << error.toStdString();
        for (const RunnerRow& runner : all.runners)
            stored.runners.insert(runner.number, runner);
        for (const TeamRow& team : all.teams)
            stored.teams.insert(team.number, team);
        // Start times are not part of a runner's row; they come from the card store and are keyed
        // by runner number.
        auto cards = CardStore::Open(event, &error);
        ScoreSide side;
        EXPECT_TRUE(cards && cards->ReadScoreSide(true, &side, &error)) << error.toStdString();
        stored.starts = side.starts;
        return stored;
    }
    // A refused import: one error line with the reason, the event as it was.
    void ExpectRefused(const ToolRun& run, const QString& event, const Stored& before,
                       const QString& reason, const char* label) {
        EXPECT_EQ(run.exitCode, 1) << label;
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("kavro-event: error: "))) << label;
        // Counts the line breaks to hold the tool to a single line, even where the refused value
        // itself contains one.
        EXPECT_EQ(run.err.count(u'\n'), 1) << label << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(reason)) << label << ": " << run.err.toStdString();
        const Stored after = Read(event);
        // Compares which numbers are held and how many start times there are, not the fields of
        // each row. That is enough to find a row added by a refused import, not one changed by it.
        EXPECT_EQ(after.runners.keys(), before.runners.keys()) << label;
        EXPECT_EQ(after.teams.keys(), before.teams.keys()) << label;
        EXPECT_EQ(after.starts.size(), before.starts.size()) << label;
    }
};

TEST_P(ToolImportTest, AnEntryListBringsItsRunnersAndRelayTeam) {
    const QString event = EmptyEvent();
    const ToolRun run = Import("import-iof", event, IofTestFile("entry-list.xml"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The event is empty and the file gives no bibs, so numbers start at 1. The leg runners come
    // first as 1 and 2, and the sprint runner follows as 3.
    EXPECT_TRUE(run.out.contains(QStringLiteral("Numbered without a bib: runners 1 to 3, relay "
                                                "teams 1\n")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Imported 1 sprint runner and 1 relay team with "
                                                "2 leg runners (1 empty leg place) into ")))
        << run.out.toStdString();

    const Stored stored = Read(event);
    // Asserted, not expected, because operator[] on a QMap adds a default row for a missing key;
    // the lines below would then check an invented runner or team.
    ASSERT_EQ(stored.teams.keys(), QList<int>{1});
    EXPECT_EQ(stored.teams[1].name, QStringLiteral("Kita OK 1"));
    EXPECT_EQ(stored.teams[1].legs, 3); // as its class declares
    ASSERT_EQ(stored.runners.keys(), (QList<int>{1, 2, 3}));
    const RunnerRow& first = stored.runners[1];
    EXPECT_EQ(first.name1, QStringLiteral("山田 花子"));
    EXPECT_EQ(first.club1, QStringLiteral("Kita OK")); // the team's club
    EXPECT_EQ(first.country1, QStringLiteral("JPN"));
    EXPECT_EQ(first.age, 23); // 2024 - 2001
    EXPECT_EQ(first.sex, 2);
    EXPECT_EQ(first.cardNumber, 8001234);
    EXPECT_EQ(std::pair(first.teamNumber, first.leg), std::pair(1, 1));
    const RunnerRow& third = stored.runners[2];
    EXPECT_EQ(third.name1, QStringLiteral("Anna Maria Berg"));
    EXPECT_EQ(third.club1, QStringLiteral("Guest Club"));
    // Legs 1 and 3 are taken, so leg 2 is the one empty place that the summary counts. The place
    // is kept: this runner does not move up to leg 2.
    EXPECT_EQ(std::pair(third.teamNumber, third.leg), std::pair(1, 3));
    const RunnerRow& sprint = stored.runners[3];
    EXPECT_EQ(sprint.name1, QStringLiteral("James Dubois"));
    EXPECT_EQ(sprint.club1, QStringLiteral("OKN"));
    EXPECT_EQ(sprint.country1, QStringLiteral("FRA"));
    EXPECT_EQ(sprint.age, 44);
    EXPECT_EQ(sprint.sex, 1);
    EXPECT_EQ(sprint.cardNumber, 123456);
    EXPECT_EQ(sprint.teamNumber, 0);
    // An entry list says who takes part, not when they start, so no start time may turn up.
    EXPECT_TRUE(stored.starts.isEmpty());
}

TEST_P(ToolImportTest, AStartListWithARelayBringsBibsStartTimesAndSaysWhatItSkipped) {
    const QString event = EmptyEvent();
    const ToolRun run = Import("import-iof", event, IofTestFile("start-list.xml"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList out = run.out.split(u'\n', Qt::SkipEmptyParts);
    const QStringList skipped = out.filter(QRegularExpression(QStringLiteral("^skipped ")));
    ASSERT_EQ(skipped.size(), 3) << run.out.toStdString();
    EXPECT_TRUE(skipped[0].contains(QStringLiteral("list.xml:39: 1 start of later races: the "
                                                   "event holds one race")))
        << skipped[0].toStdString();
    EXPECT_TRUE(skipped[1].contains(QStringLiteral("list.xml:5: the classes Relay, Score: the "
                                                   "event keeps no classes")))
        << skipped[1].toStdString();
    EXPECT_TRUE(skipped[2].contains(QStringLiteral("list.xml:18: runner \"Rin Kato\": leg 2 of "
                                                   "relay team 7 already has a runner")))
        << skipped[2].toStdString();
    // The summary comes last, and its count has to agree with the three lines found above.
    EXPECT_TRUE(out.last().endsWith(QStringLiteral("; 2 start times; 3 skipped")))
        << out.last().toStdString();

    const Stored stored = Read(event);
    ASSERT_EQ(stored.teams.keys(), (QList<int>{7, 8})); // the bib, then the next number
    EXPECT_EQ(stored.teams[8].name, QStringLiteral("Minami 2"));
    EXPECT_EQ(stored.teams[8].legs, 2);
    // 71, 1001 and 1002 from their bibs (1002 a runner without a name yet);
    // Sato's bib is the team's and Mori's no number, so both are numbered
    // after the highest bib.
    ASSERT_EQ(stored.runners.keys(), (QList<int>{71, 1001, 1002, 1003, 1004}));
    EXPECT_EQ(stored.runners[1002].name1, QString());
    EXPECT_EQ(stored.runners[1002].teamNumber, 0);
    // Names are stored twice, joined for display and in their two parts. Here the given name comes
    // first in the joined form, whereas the entry list's 山田 花子 has the family name first.
    EXPECT_EQ(stored.runners[1003].name1, QStringLiteral("Ken Sato"));
    EXPECT_EQ(std::pair(stored.runners[1003].familyName, stored.runners[1003].givenName),
              std::pair(QStringLiteral("Sato"), QStringLiteral("Ken")));
    EXPECT_EQ(std::pair(stored.runners[1003].teamNumber, stored.runners[1003].leg),
              std::pair(7, 1));
    EXPECT_EQ(stored.runners[1003].cardNumber, 501);
    EXPECT_EQ(std::pair(stored.runners[71].teamNumber, stored.runners[71].leg), std::pair(7, 2));
    EXPECT_EQ(std::pair(stored.runners[1004].teamNumber, stored.runners[1004].leg),
              std::pair(8, 2)); // leg 1 of team 8 stays an empty place
    EXPECT_EQ(stored.runners[1001].teamNumber, 0);
    EXPECT_EQ(stored.runners[1001].cardNumber, 601);
    // Five runners but two start times: the others came without one, and for them there must be no
    // entry at all, not a zero.
    ASSERT_EQ(stored.starts.size(), 2);
    // Without an offset, 10:00 is taken as local time, which gives 45424 + 10 / 24. The tolerance
    // of 1e-9 days is under a tenth of a millisecond, so the half second of the next check, about
    // 5.8e-6 days, cannot get lost in it.
    EXPECT_NEAR(stored.starts.value(1003), kMay12 + 10.0 / 24, 1e-9); // local time as written
    // 03:30:00.5+02:00 is 10:30:00.5 JST.
    EXPECT_NEAR(stored.starts.value(1001), kMay12 + (10.5 * 3600 + 0.5) / 86400, 1e-9);
}

TEST_P(ToolImportTest, AFileWithAnErrorImportsNothing) {
    const QString event = CreateEvent(); // teams 1 to 5, runners 11 to 54 and 1001 to 1010
    // Read once for all cases: as each import is refused, the state before the first is also the
    // state before the next.
    const Stored before = Read(event);
    // A runner without fault who stands ahead of the error in the start lists below. If anything
    // were stored before the whole file had been checked, runner 2001 would be found in the event.
    const QByteArray fine = "<ClassStart><PersonStart><Person><Name><Family>Fine</Family></Name>"
                            "</Person><Start><BibNumber>2001</BibNumber></Start></PersonStart>\n";
    const auto startList = [&](const QByteArray& more) {
        return IofDocument("StartList", fine + more + "</ClassStart>\n");
    };
    // Some reasons rest on the numbers given out: the first P7 becomes runner 2002, one after bib
    // 2001, and the first T1 becomes relay team 6, after teams 1 to 5. The file cut off near its
    // end is checked for its line only, since the rest of that message is the XML parser's own
    // wording.
    const std::vector<std::tuple<const char*, QByteArray, QString>> cases = {
        {"a Person Id twice",
         startList("<PersonStart><Person><Id>P7</Id></Person><Start/></PersonStart>\n"
                   "<PersonStart><Person><Id>P7</Id></Person><Start/></PersonStart>"),
         "list.xml:5: the Person Id \"P7\" is runner 2002's, earlier in the file"},
        {"a bib twice",
         startList(
             "<PersonStart><Person/><Start><BibNumber>2001</BibNumber></Start></PersonStart>"),
         "list.xml:4: runner 2001 is already in the event or earlier in the file"},
        {"a team's entry id twice",
         startList("<TeamStart><EntryId>T1</EntryId><TeamMemberStart><Start><Leg>1</Leg>"
                   "</Start></TeamMemberStart></TeamStart>\n<TeamStart><EntryId>T1</EntryId>"
                   "<TeamMemberStart><Start><Leg>1</Leg></Start></TeamMemberStart></TeamStart>"),
         "list.xml:5: the entry id \"T1\" is relay team 6's"},
        {"a card that is no number",
         startList("<PersonStart><Person/><Start><ControlCard>SI-5</ControlCard></Start>"
                   "</PersonStart>"),
         "list.xml:4: ControlCard must be a whole number, not \"SI-5\""},
        {"a birth after the event",
         IofDocument("EntryList", "<Event><StartTime><Date>2024-05-12</Date></StartTime></Event>\n"
                                  "<PersonEntry><Person><BirthDate>2030-01-01</BirthDate></Person>"
                                  "</PersonEntry>\n"),
         "list.xml:4: the birth year 2030 does not fit the event's year 2024"},
        {"a file cut off after a runner", startList("").chopped(25), "list.xml:4: "},
    };
    for (const auto& [label, content, reason] : cases)
        ExpectRefused(Import("import-iof", event, content), event, before, reason, label);
}

TEST_P(ToolImportTest, AFileThatIsNotIofXml3IsRefusedInOneLine) {
    const QString event = CreateEvent();
    const Stored before = Read(event);
    // Three ways to be the wrong file: no XML at all, an older format whose root has the same name
    // but no iofVersion, and a proper 3.0 document of a kind that brings neither entries nor
    // starts.
    const std::vector<std::tuple<const char*, QByteArray, QString>> cases = {
        {"CSV", "number,name1\n1001,Taro\n", "list.xml:1: not an XML file"},
        {"IOF 2.0.3",
         "<?xml version=\"1.0\"?>\n<EntryList><IOFVersion version=\"2.0.3\"/>"
         "<PersonEntry/></EntryList>\n",
         "list.xml:2: not an IOF XML 3.0 file: the root element <EntryList> has no iofVersion"},
        {"a result list", IofDocument("ResultList", "<ClassResult/>\n"),
         "list.xml:2: the IOF XML 3.0 file is a ResultList, not an EntryList or a StartList"},
    };
    for (const auto& [label, content, reason] : cases)
        ExpectRefused(Import("import-iof", event, content), event, before, reason, label);
    // Calls the tool directly because Import would write the file first. A file that does not
    // exist ends with exit code 2, as the malformed --date does in the CSV test, while refused
    // contents end with 1.
    const ToolRun missing = Tool({QStringLiteral("import-iof"), event, QStringLiteral("none.xml")});
    EXPECT_EQ(missing.exitCode, 2) << missing.err.toStdString();
}

TEST_P(ToolImportTest, CsvStartTimesComeInWithTheRunnersOrNotAtAll) {
    const QString event = EmptyEvent();
    const QString date = QStringLiteral("--date=2024-05-12");
    // The three rows cover the forms a start can take: a bare time that needs --date, a full date
    // and time that overrides it, and an empty field that gives no start time. The quoted memo
    // holds both a line break and the separator, so cutting at either would break the rows.
    const ToolRun run = Import("import-runners", event,
                               "number;name1;memo;start\n"
                               "1;Taro;\"first line\nsecond; line\";10:30:00\n"
                               "2;Jiro;;2024-05-13T09:00:00+09:00\n"
                               "3;Saburo;;\n",
                               {date});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Imported 3 runners with 2 start times into")))
        << run.out.toStdString();
    Stored stored = Read(event);
    ASSERT_EQ(stored.runners.keys(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(stored.runners[1].memo, QStringLiteral("first line\nsecond; line"));
    ASSERT_EQ(stored.starts.size(), 2);
    EXPECT_NEAR(stored.starts.value(1), kMay12 + 10.5 / 24, 1e-9);
    // Runner 2 starts on the next day in spite of --date: 45424 + 1 + 9 / 24 = 45425.375. Its
    // offset +09:00 is that of the tool's time zone, so the hour stays 9.
    EXPECT_NEAR(stored.starts.value(2), kMay12 + 1 + 9.0 / 24, 1e-9);

    const Stored before = stored;
    const std::vector<std::tuple<const char*, QByteArray, QString>> refused = {
        {"a start that is no time", "number,start\n4,10:30:00\n5,half past ten\n",
         "list.csv:3: start must be hh:mm:ss or a date and time YYYY-MM-DDThh:mm:ss, not "
         "\"half past ten\""},
        {"a line break in a number", "number,name1\n\"10\n01\",Taro\n",
         "list.csv:2: number must be a whole number from 1 to 2147483647, not \"10\\n01\""},
        {"a team named twice", "number,team,leg,team_name\n4,9,1,Nine\n5,9,2,Nein\n",
         "list.csv:3: relay team 9 is named \"Nein\" here but \"Nine\" on line 2"},
    };
    for (const auto& [label, content, reason] : refused)
        ExpectRefused(Import("import-runners", event, content, {date}), event, before, reason,
                      label);
    // A date in the wrong form is a fault of the command line and not of the file, so the exit
    // code is 2 and not 1.
    const ToolRun badDate =
        Import("import-runners", event, "number,start\n4,10:30:00\n", {"--date=12.5.2024"});
    EXPECT_EQ(badDate.exitCode, 2) << badDate.err.toStdString();
    EXPECT_EQ(Read(event).runners.size(), 3);
}

// The same entry list twice, then the start list of the same event: every
// runner and team is found again (by entry id, Person/Id, bib or leg place)
// and updated, never added twice; each update is one line.
TEST_P(ToolImportTest, ImportingTwiceOrTheStartListAfterTheEntryListAddsNoRunner) {
    const QString event = EmptyEvent();
    ASSERT_EQ(Import("import-iof", event, IofTestFile("entry-list.xml")).exitCode, 0);
    // The state after the first import; the later checks compare with its runner and team numbers,
    // so a second copy of anyone would show.
    const Stored first = Read(event);
    const ToolRun again = Import("import-iof", event, IofTestFile("entry-list.xml"));
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    // The entry list has no bibs, so a second import could easily number everyone anew as 4 to 6.
    // Finding them again has to rest on ids and leg places.
    EXPECT_TRUE(again.out.contains(QStringLiteral("Matched in the event: 3 runners (0 updated, 3 "
                                                  "unchanged) and 1 relay team (0 updated, 1 "
                                                  "unchanged)\n")))
        << again.out.toStdString();
    EXPECT_FALSE(again.out.contains(QStringLiteral("updated list.xml")));
    EXPECT_EQ(Read(event).runners.keys(), first.runners.keys());

    // The start list of the event: the entries' ids, bibs and start times.
    const QByteArray startList =
        IofDocument("StartList", R"(<Event><Name>Spring Relay</Name></Event>
<ClassStart><Class><Name>Relay</Name></Class>
  <TeamStart><EntryId>TE-1</EntryId><Name>Kita OK 1</Name><BibNumber>31</BibNumber>
    <TeamMemberStart><Person><Id>JPN-7</Id><Name><Family>山田</Family><Given>花子</Given></Name></Person>
      <Start><Leg>2</Leg><BibNumber>312</BibNumber><StartTime>2024-05-12T10:00:00</StartTime></Start>
    </TeamMemberStart>
    <TeamMemberStart><Person><Name><Family>Berg</Family><Given>Anna Maria</Given></Name></Person>
      <Start><Leg>3</Leg><BibNumber>313</BibNumber><ControlCard>7003</ControlCard></Start>
    </TeamMemberStart>
  </TeamStart>
</ClassStart>
<ClassStart><Class><Name>Open</Name></Class>
  <PersonStart><EntryId>PE-9</EntryId><Person><Name><Family>Dubois</Family><Given>James</Given></Name></Person>
    <Start><BibNumber>101</BibNumber><StartTime>2024-05-12T11:00:00</StartTime></Start></PersonStart>
</ClassStart>
)");
    const ToolRun start = Import("import-iof", event, startList);
    ASSERT_EQ(start.exitCode, 0) << start.err.toStdString();
    const QStringList updated =
        start.out.split(u'\n').filter(QRegularExpression(QStringLiteral("^updated ")));
    const QStringList expected = {
        "updated list.xml:6: runner 1 \"山田 花子\" (by Person Id JPN-7): leg, start; it keeps "
        "its number 1 (bib 312 in the file)",
        "updated list.xml:9: runner 2 \"Anna Maria Berg\" (by its leg place): card; it keeps its "
        "number 2 (bib 313 in the file)",
        "updated list.xml:15: runner 3 \"James Dubois\" (by entry id PE-9): start; it keeps its "
        "number 3 (bib 101 in the file)",
    };
    EXPECT_EQ(updated, expected) << start.out.toStdString();
    const Stored stored = Read(event);
    // The bibs 31, 312, 313 and 101 in the start list must not become new teams or runners:
    // whoever was found by id or leg place keeps the number held in the event.
    EXPECT_EQ(stored.runners.keys(), first.runners.keys());
    EXPECT_EQ(stored.teams.keys(), first.teams.keys());
    // The Person Id counts for more than the leg: the file has this runner on leg 2, which was
    // empty, so runner 1 moves there from leg 1 and no new runner is made.
    EXPECT_EQ(std::pair(stored.runners[1].teamNumber, stored.runners[1].leg), std::pair(1, 2));
    EXPECT_EQ(stored.runners[1].cardNumber, 8001234); // a value the file leaves out stays
    EXPECT_EQ(stored.runners[2].cardNumber, 7003);
    EXPECT_NEAR(stored.starts.value(3), kMay12 + 11.0 / 24, 1e-9);

    // A CSV file twice: the second time every runner is found by number.
    const QByteArray csv = "number,name1,card\n4001,Eva Lind,9001\n4002,Ola Berg,9002\n";
    ASSERT_EQ(Import("import-runners", event, csv).exitCode, 0);
    const ToolRun csvAgain = Import("import-runners", event, csv);
    ASSERT_EQ(csvAgain.exitCode, 0) << csvAgain.err.toStdString();
    EXPECT_TRUE(csvAgain.out.contains(
        QStringLiteral("Matched in the event: 2 runners (0 updated, 2 unchanged)\n")))
        << csvAgain.out.toStdString();
    // Two more than the entry list brought, for runners 4001 and 4002, although their file was
    // imported twice.
    EXPECT_EQ(Read(event).runners.size(), first.runners.size() + 2);

    // Two runners of a team trade their legs.
    const ToolRun swap = Import("import-runners", event, "number,team,leg\n1,1,3\n2,1,2\n");
    // Runner 1 is on leg 2 and runner 2 on leg 3 at this point. The first row asks for leg 3 while
    // runner 2 still holds it, so the places have to be judged by how the whole file leaves them
    // and not row by row.
    ASSERT_EQ(swap.exitCode, 0) << swap.err.toStdString();
    const Stored swapped = Read(event);
    EXPECT_EQ(std::pair(swapped.runners[1].leg, swapped.runners[2].leg), std::pair(3, 2));
    // The file has no name column, and a column that is not there must leave the stored value
    // alone.
    EXPECT_EQ(swapped.runners[1].name1, QStringLiteral("山田 花子"));
}

// A card twice in the file, or held by another runner of the event, is one
// line each; the import goes on. A bib whose runner is another person
// (another Person/Id) is refused.
TEST_P(ToolImportTest, CardsHeldByAnotherRunnerAreSaidInOneLineEach) {
    const QString event = EmptyEvent();
    // Gives the event one runner with a card. The three entries of the next file have no bibs and
    // so become runners 12, 13 and 14, the numbers that the warnings and the last case below rely
    // on.
    ASSERT_EQ(Import("import-runners", event, "number,name1,card\n11,Held,5000\n").exitCode, 0);
    const ToolRun iof = Import(
        "import-iof", event,
        IofDocument("EntryList", "<PersonEntry><Person><Id>P-1</Id><Name><Family>A</Family>"
                                 "</Name></Person><ControlCard>5000</ControlCard></PersonEntry>\n"
                                 "<PersonEntry><Person><Name><Family>B</Family></Name></Person>"
                                 "<ControlCard>6000</ControlCard></PersonEntry>\n"
                                 "<PersonEntry><Person><Name><Family>C</Family></Name></Person>"
                                 "<ControlCard>6000</ControlCard></PersonEntry>\n"));
    ASSERT_EQ(iof.exitCode, 0) << iof.err.toStdString();
    // Runner 12 has the card that runner 11 holds in the event, and runner 14 the one that runner
    // 13 got earlier in the same file. Runner 13 was first with card 6000 and gets no warning.
    EXPECT_EQ(iof.out.split(u'\n').filter(QStringLiteral("warning ")),
              (QStringList{"warning list.xml:3: card 5000 is also runner 11's",
                           "warning list.xml:5: card 6000 is also runner 13's"}))
        << iof.out.toStdString();
    const ToolRun csv = Import("import-runners", event, "number,card\n20,6000\n11,7000\n");
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    // Card 6000 is held by two runners by now, so the one row for runner 20 gives two warnings,
    // one per holder. Runner 11 changes to card 7000, which nobody has, and is not mentioned.
    EXPECT_EQ(csv.out.split(u'\n').filter(QStringLiteral("warning ")),
              (QStringList{"warning list.csv:2: card 6000 is also runner 13's",
                           "warning list.csv:2: card 6000 is also runner 14's"}))
        << csv.out.toStdString();
    // Runners 11 to 14 and 20: a card held twice is a warning and keeps no one out.
    EXPECT_EQ(Read(event).runners.size(), 5);

    // What the desk cannot register is imported and said.
    const ToolRun legs = Import(
        "import-iof", event,
        IofDocument("StartList", "<ClassStart><TeamStart><BibNumber>9</BibNumber><TeamMemberStart>"
                                 "<Start><Leg>5</Leg></Start></TeamMemberStart></TeamStart>"
                                 "</ClassStart>\n"));
    // The file gives no number of legs for team 9; a single runner on leg 5 is enough to make it a
    // team of 5. That is more than the desk takes, yet the exit code is 0.
    ASSERT_EQ(legs.exitCode, 0) << legs.err.toStdString();
    EXPECT_TRUE(legs.out.contains(QStringLiteral("warning list.xml:3: relay team 9 has 5 legs; the "
                                                 "relay desk registers relay teams of at most 4 "
                                                 "legs\n")))
        << legs.out.toStdString();

    // Read again at this point because the import just above has added a team and its runner.
    const Stored before = Read(event);
    // Bib 12 does exist in the event, but as the runner with Person Id P-1. Taking the bib alone
    // as a match would write one person's data over another's, so the differing id refuses the
    // whole file.
    ExpectRefused(Import("import-iof", event,
                         IofDocument("StartList", "<ClassStart><PersonStart><Person><Id>P-2</Id>"
                                                  "</Person><Start><BibNumber>12</BibNumber>"
                                                  "</Start></PersonStart></ClassStart>\n")),
                  event, before,
                  "list.xml:3: bib 12 is runner 12 of the event, whose Person Id is \"P-1\", not "
                  "\"P-2\"",
                  "another person's bib");
}

// Runs the cases above once per backend; GetParam() in SetUp gets its value from here.
KAVRO_ON_BOTH_BACKENDS(ToolImportTest);

} // namespace
} // namespace kavro::client::test
