// The IOF XML 3.0 reader of import-iof: what it takes from entry and start
// lists, what it refuses as not IOF XML 3.0, and the errors it names by line.

#include "IofTestFiles.h"
#include "imports/IofEntryReader.h"

#include <gtest/gtest.h>

namespace kavro::tool {
namespace {

using kavro::testing::IofDocument;
using kavro::testing::IofTestFile;

// The expected values mirror entry-list.xml, so the file and this test have to be changed
// together.
TEST(IofReaderTest, AnEntryListGivesItsTeamsAndIndividuals) {
    IofEntryReader reader;
    // IofTestFile gives empty bytes for a file it cannot read, and the reader refuses those, so a
    // missing test file already stops the test here.
    ASSERT_EQ(reader.Read(IofTestFile("entry-list.xml")), IofRead::kOk)
        << reader.Error().toStdString();
    const IofEntries& entries = reader.Entries();
    EXPECT_EQ(entries.kind, IofEntries::Kind::EntryList);
    EXPECT_EQ(entries.eventName, QStringLiteral("Spring Relay"));
    EXPECT_EQ(entries.eventDate, QDate(2024, 5, 12));
    // The whole hash is compared, so a class too many fails as well. The outer parentheses keep
    // the macro from splitting its arguments at the comma inside the template brackets.
    EXPECT_EQ(entries.classLegs, (QHash<QString, int>{{QStringLiteral("Relay"), 3}}));

    // The ASSERT on a size, here and below, guards the indexing that follows it.
    ASSERT_EQ(entries.teams.size(), 1);
    const IofTeam& team = entries.teams[0];
    // Tied to the layout of entry-list.xml: a line added above the team there changes this number.
    EXPECT_EQ(team.line, 9);
    EXPECT_EQ(team.entryId, QStringLiteral("TE-1"));
    EXPECT_EQ(team.name, QStringLiteral("Kita OK 1"));
    EXPECT_EQ(team.className, QStringLiteral("Relay"));
    EXPECT_EQ(team.club, QStringLiteral("Kita OK")); // the first Organisation
    EXPECT_EQ(team.clubCountry, QStringLiteral("JPN"));
    ASSERT_EQ(team.members.size(), 3);
    const IofCompetitor& first = team.members[0];
    EXPECT_TRUE(first.hasPerson);
    EXPECT_EQ(first.personId, QStringLiteral("JPN-7"));
    EXPECT_EQ(first.family, QStringLiteral("山田"));
    EXPECT_EQ(first.given, QStringLiteral("花子"));
    EXPECT_EQ(first.sex, 2);
    // Only the year is kept, although BirthDate itself must be a full, valid date, as the table of
    // refused files checks.
    EXPECT_EQ(first.birthYear, 2001);
    EXPECT_EQ(first.leg, 1);
    EXPECT_EQ(first.card, QStringLiteral("8001234"));
    const IofCompetitor& second = team.members[1];
    EXPECT_FALSE(second.hasPerson); // a place without a runner
    EXPECT_EQ(second.club, QStringLiteral("Guest Club"));
    // A Leg in the file must be 1 or more, so 0 can only mean that no leg was given. The order
    // within the leg is read independently of it.
    EXPECT_EQ(second.leg, 0);
    EXPECT_EQ(second.legOrder, 2);
    const IofCompetitor& third = team.members[2];
    // Comparing pairs checks both names at once and prints both when either is wrong. The blank
    // within "Anna Maria" is kept.
    EXPECT_EQ(std::pair(third.family, third.given),
              std::pair(QStringLiteral("Berg"), QStringLiteral("Anna Maria")));
    EXPECT_EQ(third.leg, 3);

    ASSERT_EQ(entries.individuals.size(), 1); // not the Person inside Extensions
    const IofCompetitor& person = entries.individuals[0];
    EXPECT_EQ(person.entryId, QStringLiteral("PE-9"));
    EXPECT_EQ(person.personId, QStringLiteral("4711"));
    EXPECT_EQ(person.family, QStringLiteral("Dubois"));
    EXPECT_EQ(person.given, QStringLiteral("James"));
    EXPECT_EQ(person.sex, 1);
    EXPECT_EQ(person.birthYear, 1980);
    EXPECT_EQ(person.nationality, QStringLiteral("FRA"));
    EXPECT_EQ(person.club, QStringLiteral("OKN"));    // ShortName when there is no Name
    EXPECT_EQ(person.card, QStringLiteral("123456")); // the first ControlCard
    // An entry list without a start time leaves the optional empty instead of holding some default
    // time.
    EXPECT_FALSE(person.startTime.has_value());
}

TEST(IofReaderTest, AStartListGivesBibsStartTimesAndTheFirstRaceOnly) {
    IofEntryReader reader;
    ASSERT_EQ(reader.Read(IofTestFile("start-list.xml")), IofRead::kOk)
        << reader.Error().toStdString();
    const IofEntries& entries = reader.Entries();
    EXPECT_EQ(entries.kind, IofEntries::Kind::StartList);
    // A missing event date is no error; the list is still read and the optional stays empty.
    EXPECT_FALSE(entries.eventDate.has_value());
    // value() gives 0 for a class that is not in the hash, so a missing class fails here too.
    EXPECT_EQ(entries.classLegs.value(QStringLiteral("Relay")), 2);

    ASSERT_EQ(entries.teams.size(), 2);
    const IofTeam& team = entries.teams[0];
    EXPECT_EQ(team.bib, QStringLiteral("7"));
    EXPECT_EQ(team.className, QStringLiteral("Relay")); // from the ClassStart
    // Three members for two legs: more than one runner can share a leg, and legOrder tells them
    // apart. The third member is the second runner of leg 2.
    ASSERT_EQ(team.members.size(), 3);
    EXPECT_EQ(team.members[0].bib, QStringLiteral("7"));
    EXPECT_EQ(team.members[0].leg, 1);
    EXPECT_EQ(team.members[0].card, QStringLiteral("501"));
    ASSERT_TRUE(team.members[0].startTime.has_value());
    // A QDateTime built without a time zone is in local time, so this start is expected at 10:00
    // on the clock of the computer running the test.
    EXPECT_EQ(*team.members[0].startTime, QDateTime(QDate(2024, 5, 12), QTime(10, 0)));
    EXPECT_EQ(team.members[1].bib, QStringLiteral("71"));
    EXPECT_EQ(std::pair(team.members[2].leg, team.members[2].legOrder), std::pair(2, 2));
    const IofTeam& other = entries.teams[1];
    // A team without a bib is accepted with an empty one.
    EXPECT_TRUE(other.bib.isEmpty());
    ASSERT_EQ(other.members.size(), 2);
    EXPECT_FALSE(other.members[0].hasPerson); // an empty leg place
    EXPECT_EQ(other.members[0].leg, 1);
    // A bib is text and need not be a number, so it must not be converted on the way.
    EXPECT_EQ(other.members[1].bib, QStringLiteral("M-2")); // as the file writes it

    ASSERT_EQ(entries.individuals.size(), 2);
    const IofCompetitor& person = entries.individuals[0];
    EXPECT_EQ(person.bib, QStringLiteral("1001")); // of the first race, not 2001
    EXPECT_EQ(person.card, QStringLiteral("601"));
    EXPECT_EQ(person.clubCountry, QStringLiteral("SWE"));
    ASSERT_TRUE(person.startTime.has_value());
    // Compared in UTC, so that the result does not depend on the zone of the computer. The half
    // second has to survive the reading.
    EXPECT_EQ(person.startTime->toUTC(),
              QDateTime(QDate(2024, 5, 12), QTime(1, 30, 0, 500), Qt::UTC));
    EXPECT_EQ(std::pair(entries.laterStarts, entries.firstLaterStartLine), std::pair(1, 39));
    EXPECT_FALSE(entries.individuals[1].hasPerson);
    EXPECT_EQ(entries.individuals[1].bib, QStringLiteral("1002"));
}

// What Read must return and how its error must look: it starts with the line number and contains
// the reason. An empty reason is contained in every text, so those rows check only the result, the
// line and the general form of the message.
struct RefusedCase {
    const char* label;
    QByteArray bytes;
    IofRead result;
    int line;
    const char* reason;
};

TEST(IofReaderTest, FilesThatAreNotIofOrHoldErrorsAreRefusedWithTheirLine) {
    const QByteArray person =
        "<PersonEntry><Person><Name><Family>A</Family></Name></Person></PersonEntry>\n";
    const QByteArray whole = IofDocument("EntryList", person);
    // 100,000 attributes on one element, behind a comment and a CDATA section
    // full of equals signs that count for nothing.
    QByteArray crowded = "<!-- a=1 b=2 --><PersonEntry><Name><![CDATA[x=y=z]]></Name>\n<Person";
    // The names a0 to a99999 all differ, because a repeated attribute is an XML error in itself
    // and would be refused for another reason than the limit.
    for (int i = 0; i < 100000; ++i)
        crowded += " a" + QByteArray::number(i) + "=\"1\"";
    crowded += "/></PersonEntry>\n";
    const std::vector<RefusedCase> cases = {
        {"CSV", "number,name1\n1,Taro\n", IofRead::kNotIof, 1, "not an XML file"},
        {"empty", "", IofRead::kNotIof, 1, "not an XML file"},
        {"HTML root", "<html><body/></html>", IofRead::kNotIof, 1,
         "not an IOF XML 3.0 file: the root element <html> has no iofVersion"},
        {"IOF 2.0.3",
         "<?xml version=\"1.0\"?>\n<EntryList>\n<IOFVersion version=\"2.0.3\"/>\n</EntryList>",
         IofRead::kNotIof, 2,
         "not an IOF XML 3.0 file: the root element <EntryList> has no iofVersion"},
        {"another version", "<EntryList iofVersion=\"3.1\"/>", IofRead::kNotIof, 1,
         "not an IOF XML 3.0 file: the root element <EntryList> has iofVersion=\"3.1\""},
        {"another namespace", "<EntryList xmlns=\"urn:other\" iofVersion=\"3.0\"/>",
         IofRead::kNotIof, 1,
         "not an IOF XML 3.0 file: the root element <EntryList> is in the namespace urn:other"},
        {"a result list", IofDocument("ResultList", ""), IofRead::kNotIof, 2,
         "the IOF XML 3.0 file is a ResultList, not an EntryList or a StartList"},
        {"an event list", IofDocument("EventList", ""), IofRead::kNotIof, 2,
         "the IOF XML 3.0 file is an EventList, not an EntryList or a StartList"},
        {"cut off", whole.left(whole.size() - 30), IofRead::kInvalid, 3, ""},
        {"junk after the root", whole + "<more/>", IofRead::kInvalid, 5, ""},
        {"bad birth date",
         IofDocument("EntryList", "<PersonEntry>\n<Person><BirthDate>1980-13-01</BirthDate>"
                                  "</Person></PersonEntry>\n"),
         IofRead::kInvalid, 4, "BirthDate must be a date (YYYY-MM-DD), not \"1980-13-01\""},
        {"bad sex", IofDocument("EntryList", "\n<PersonEntry><Person sex=\"X\"/></PersonEntry>\n"),
         IofRead::kInvalid, 4, "sex must be M or F, not \"X\""},
        {"bad start time",
         IofDocument("StartList", "<ClassStart><PersonStart><Start>\n<StartTime>10:00:00"
                                  "</StartTime></Start></PersonStart></ClassStart>\n"),
         IofRead::kInvalid, 4,
         "StartTime must be a date and time (YYYY-MM-DDThh:mm:ss), not \"10:00:00\""},
        {"bad leg",
         IofDocument("EntryList", "<TeamEntry><TeamEntryPerson>\n<Leg>first</Leg>"
                                  "</TeamEntryPerson></TeamEntry>\n"),
         IofRead::kInvalid, 4, "Leg must be a whole number from 1, not \"first\""},
        {"Shift_JIS text without its encoding declared",
         IofDocument("EntryList", "<PersonEntry><Person><Name><Family>\x8d\xb2\x93\xa1</Family>"
                                  "</Name></Person></PersonEntry>\n"),
         IofRead::kNotIof, 1, "the text of the file cannot be decoded"},
        {"a document type with an entity",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE EntryList [<!ENTITY xxe SYSTEM "
         "\"file:///etc/hostname\">]>\n<EntryList iofVersion=\"3.0\"><PersonEntry><Person><Name>"
         "<Family>&xxe;</Family><Given>G</Given></Name></Person></PersonEntry></EntryList>",
         IofRead::kInvalid, 2, "declares a document type (DOCTYPE)"},
        {"an element with too many attributes", IofDocument("EntryList", crowded),
         IofRead::kInvalid, 4, "an element has more than 256 attributes"},
        {"an element inside a name",
         IofDocument("EntryList", "<PersonEntry><Person><Name>\n<Family><b>A</b></Family>"
                                  "</Name></Person></PersonEntry>\n"),
         IofRead::kInvalid, 4, ""},
    };
    for (const RefusedCase& c : cases) {
        // A new reader for each case keeps the error or entries of one case from showing up in the
        // next.
        IofEntryReader reader;
        EXPECT_EQ(reader.Read(c.bytes), c.result) << c.label;
        const QString error = reader.Error();
        // EXPECT instead of ASSERT lets the remaining cases run after a failure, and the label
        // says which one failed.
        EXPECT_TRUE(error.startsWith(QStringLiteral("%1: ").arg(c.line)))
            << c.label << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason)))
            << c.label << ": " << error.toStdString();
        // The expected line numbers have one digit, so the prefix "4: " takes three characters; a
        // size above 4 proves that a message follows it, which matters for the rows with an empty
        // reason.
        EXPECT_GT(error.size(), 4) << c.label;
        // The message must stay on one line even when its wording comes from the XML parser or
        // quotes the file.
        EXPECT_FALSE(error.contains(u'\n')) << c.label;
    }
}

} // namespace
} // namespace kavro::tool
