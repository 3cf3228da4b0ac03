// kavro-event results, splits and demo-cardpair --with-readouts, run as the
// built tool: the ranks of the demo race, the four forms, whole-file writes,
// a file kept current with --watch, and the split ticket of a card's latest
// readout as text or PDF.

#include "ToolTestSupport.h"
#include "results/ScoreRules.h"
#include "store/CardStore.h"

#include <QDir>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace kavro::client::test {
namespace {

// Gives each test its own pair of event files, made by running the tool itself, so a test may
// close a race, import runners or store results without touching another test's data.
class ToolResultsTest : public ToolTest {
protected:
    void SetUp() override {
        // The base class is set up before Path and Tool are used here.
        ToolTest::SetUp();
        foot_ = Path(QStringLiteral("foot.kavro"));
        score_ = Path(QStringLiteral("score.kavro"));
        const ToolRun demo = Tool(
            {QStringLiteral("demo-cardpair"), foot_, score_, QStringLiteral("--with-readouts")});
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on event
        // files that were never written.
        ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
    }

    // The CSV lines of `results`, split into fields (the demo needs no quoting).
    QList<QStringList> CsvRows(const QString& event) {
        // Row 0 of the result is the heading line, so runner i of a list is at row i + 1. A field
        // holding a comma would shift the columns after it, hence the rule about quoting.
        const ToolRun run = Tool(
            {QStringLiteral("results"), event, QStringLiteral("--format"), QStringLiteral("csv")});
        // ASSERT_EQ returns without a value and therefore works only in void functions; this one
        // returns rows, so the check is the non-fatal EXPECT_EQ.
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        QList<QStringList> rows;
        // SkipEmptyParts drops the empty piece after the last newline. The split at commas keeps
        // empty fields, so a runner without a place still has the name at index 1.
        for (const QString& line : run.out.split(u'\n', Qt::SkipEmptyParts))
            rows.append(line.split(u','));
        return rows;
    }

    // Paths of the Foot-O and Score-O events; the files exist once SetUp has run demo-cardpair.
    QString foot_;
    QString score_;
};

TEST_F(ToolResultsTest, DemoRaceGivesTheExpectedRanks) {
    const QList<QStringList> score = CsvRows(score_);
    // Stops the test before score[0] is read from an empty list.
    ASSERT_FALSE(score.isEmpty());
    // Pins the column order that the numeric indexes below depend on: 0 place, 1 name, 5 status, 6
    // points, 8 adjust, 10 seconds.
    EXPECT_EQ(score[0].join(u','),
              QStringLiteral("place,name,club,country,card,status,points,raw,adjust,time,seconds,"
                             "family,given"));
    // place, name, status, points, adjust, seconds
    const QList<QStringList> expectedScore = {
        {"1", "Shimizu Yuto", "OK", "140", "-20", "2900"},
        {"2", "Yamazaki Emi", "OK", "120", "0", "2700"},
        {"3", "Ishikawa Yui", "OK", "100", "0", "2500"},
        {"4", "Ito Sho", "OK", "100", "0", "2640"},
        {"4", "Tanaka Mei", "OK", "100", "0", "2640"},
        {"6", "Mori Daiki", "OK", "90", "0", "2580"},
        {"6", "Yamamoto Jun", "OK", "90", "0", "2580"},
        {"8", "Nakamura Aoi", "OK", "85", "15", "2600"},
        {"9", "Nakajima Ryo", "OK", "85", "-75", "3600"},
        {"10", "Yamashita Kota", "OK", "70", "0", "2400"},
        {"11", "Watanabe Rin", "OK", "65", "-15", "2850"},
        {"12", "Hashimoto Nana", "OK", "60", "0", "2500"},
        {"13", "Abe Koharu", "OK", "40", "0", "1800"},
        {"", "Ikeda Sota", "DidNotFinish", "", "", ""},
        {"", "Maeda Akari", "Active", "", "", ""}, // still out
    };
    // The extra row is the heading. More points rank first, then the shorter time: 100 points in
    // 2500 s beat 100 in 2640 s. Equal points and time share a place and the next one is skipped:
    // 4, 4, 6. The time limit is 2700 s, and a started minute over it costs 5 points: 2900 s is
    // 200 s over, so 4 minutes and -20, while exactly 2700 s costs nothing.
    ASSERT_EQ(score.size(), expectedScore.size() + 1);
    for (qsizetype i = 0; i < expectedScore.size(); ++i) {
        const QStringList& row = score[i + 1];
        const QStringList& want = expectedScore[i];
        // Only the columns listed in the expectation are picked out; the whole row is printed on a
        // mismatch so that the others can be seen too.
        EXPECT_EQ(QStringList({row[0], row[1], row[5], row[6], row[8], row[10]}), want)
            << row.join(u',').toStdString();
    }

    // The Foot-O list has other columns than the Score-O one, with the course first, so the
    // indexes below differ: name is 2, status 6 and seconds 8.
    const QList<QStringList> foot = CsvRows(foot_);
    // course, place, name, status, seconds
    const QList<QStringList> expectedFoot = {
        {"A", "1", "Ito Sho", "OK", "2400"},
        {"A", "1", "Takahashi Yui", "OK", "2400"},
        {"A", "3", "Sato Taro", "OK", "2472"},
        {"A", "4", "Kato Ren", "OK", "2650"},
        {"A", "5", "Inoue Haruto", "OK", "2880"},
        {"A", "", "Yamada Kaito", "MissingPunch", "2300"},
        {"A", "", "Yamaguchi Sora", "DidNotFinish", ""},
        {"A", "", "Hayashi Riku", "Active", ""}, // still out
        {"B", "1", "Matsumoto Yuna", "OK", "1750"},
        {"B", "2", "Suzuki Ken", "OK", "1800"},
        {"B", "3", "Kobayashi Hana", "OK", "2000"},
        {"B", "3", "Tanaka Mei", "OK", "2000"},
        {"B", "5", "Yoshida Saki", "OK", "2100"},
        {"B", "6", "Sasaki Mio", "OK", "2250"},
        {"B", "7", "Kimura Rio", "OK", "2400"},
    };
    // Places start again at 1 on course B. A runner with a missing punch keeps the time but gets
    // no place and comes after the placed ones, even though 2300 s is faster than the winning 2400
    // s.
    ASSERT_EQ(foot.size(), expectedFoot.size() + 1);
    for (qsizetype i = 0; i < expectedFoot.size(); ++i) {
        const QStringList& row = foot[i + 1];
        EXPECT_EQ(QStringList({row[0], row[1], row[2], row[6], row[8]}), expectedFoot[i])
            << row.join(u',').toStdString();
    }
}

// Runners with a card and no readout (Hayashi Riku in Foot-O, Maeda Akari
// in Score-O) are still out until the race is closed, or in a list made
// final; still-out lists them, and a readout stored for one takes them off.
TEST_F(ToolResultsTest, RunnersWithoutAReadoutAreStillOutUntilTheRaceIsClosed) {
    // Looks the status column up by its heading, because its position differs between Foot-O and
    // Score-O. The name must equal a whole field, and the first line that has it decides.
    auto statusOf = [&](const QString& event, const QString& name, const QStringList& options) {
        const ToolRun run = Tool(QStringList{QStringLiteral("results"), event,
                                             QStringLiteral("--format"), QStringLiteral("csv")} +
                                 options);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        // value(0) yields an empty string when there is no output, where lines[0] would be out of
        // range.
        const qsizetype status = lines.value(0).split(u',').indexOf(QStringLiteral("status"));
        for (const QString& line : lines) {
            const QStringList fields = line.split(u',');
            if (fields.contains(name))
                return fields.value(status);
        }
        // No status has this text, so a runner left out of the list fails the comparison instead
        // of passing as an empty status.
        return QStringLiteral("<missing>");
    };
    const QString hayashi = QStringLiteral("Hayashi Riku");
    EXPECT_EQ(statusOf(foot_, hayashi, {}), QStringLiteral("Active"));
    // The option affects this one list only: still-out, run next, reports the runner without any
    // line about a closed race.
    EXPECT_EQ(statusOf(foot_, hayashi, {QStringLiteral("--final")}), QStringLiteral("DidNotStart"));

    ToolRun out = Tool({QStringLiteral("still-out"), foot_});
    EXPECT_EQ(out.exitCode, 0) << out.err.toStdString();
    // Tab-separated: number, name, club, card, course, and two dashes for a runner with no start
    // in the event. The exact comparison also proves that no further line follows.
    EXPECT_EQ(out.out,
              QStringLiteral("Still out: 1\n15\tHayashi Riku\tKyoto OLC\t1013\tA\t-\t-\n"));

    // Closed: did not start everywhere; still-out names them with the close.
    ToolRun close = Tool({QStringLiteral("close-race"), foot_});
    ASSERT_EQ(close.exitCode, 0) << close.err.toStdString();
    // The same call without --final gave Active before; the closed state is kept in the event file
    // and read by the next run of the tool.
    EXPECT_EQ(statusOf(foot_, hayashi, {}), QStringLiteral("DidNotStart"));
    out = Tool({QStringLiteral("still-out"), foot_});
    // Only the beginning is compared, since the output also holds the time of closing, which
    // differs from run to run.
    EXPECT_TRUE(out.out.startsWith(QStringLiteral("Still out: 1\n15\t"))) << out.out.toStdString();
    EXPECT_TRUE(out.out.contains(QStringLiteral("The race was closed at")))
        << out.out.toStdString();
    // The IOF form must follow the closed race as well, so no runner in it may still be marked
    // Active.
    const ToolRun iof =
        Tool({QStringLiteral("results"), foot_, QStringLiteral("--format"), QStringLiteral("iof")});
    EXPECT_FALSE(iof.out.contains(QStringLiteral("<Status>Active</Status>")));
    // Reopening must undo the close completely: the runner goes back to Active, not to some third
    // state.
    close = Tool({QStringLiteral("close-race"), foot_, QStringLiteral("--reopen")});
    ASSERT_EQ(close.exitCode, 0) << close.err.toStdString();
    EXPECT_EQ(statusOf(foot_, hayashi, {}), QStringLiteral("Active"));

    // Maeda Akari's readout comes in: nobody is out any more.
    const ToolRun stored = Tool({QStringLiteral("store-readout"), score_, QStringLiteral("0"),
                                 QStringLiteral("2013"), QStringLiteral("10:00:00"),
                                 QStringLiteral("10:40:00"), QStringLiteral("37@10:20:00")});
    ASSERT_EQ(stored.exitCode, 0) << stored.err.toStdString();
    // The command line names only card 2013; the tool finds runner 25 for it by itself.
    EXPECT_EQ(stored.out, QStringLiteral("Stored the readout of card 2013 for runner 25.\n"));
    // One visited control is enough for OK in Score-O, where there is no fixed course to complete.
    EXPECT_EQ(statusOf(score_, QStringLiteral("Maeda Akari"), {}), QStringLiteral("OK"));
    out = Tool({QStringLiteral("still-out"), score_});
    // An exact match: with nobody out there is the count line and nothing after it.
    EXPECT_EQ(out.out, QStringLiteral("Still out: 0\n"));

    // A runner with a start in the event: the time out; a start to come.
    WriteText(QStringLiteral("starts.csv"),
              QStringLiteral("number,name1,card,start\n40,Late Starter,4040,%1\n41,Early "
                             "Bird,4141,%2\n")
                  .arg(QDateTime::currentDateTime().addSecs(3600).toString(Qt::ISODate),
                       QDateTime::currentDateTime().addSecs(-600).toString(Qt::ISODate))
                  .toUtf8());
    // The start times in the file are taken from the present clock, one an hour ahead and one ten
    // minutes back, because the tool judges who has started by the current time.
    const ToolRun import =
        Tool({QStringLiteral("import-runners"), score_, Path(QStringLiteral("starts.csv"))});
    ASSERT_EQ(import.exitCode, 0) << import.err.toStdString();
    // A start still to come gives Inactive, as opposed to Active for a runner who may already be
    // in the forest.
    EXPECT_EQ(statusOf(score_, QStringLiteral("Late Starter"), {}), QStringLiteral("Inactive"));
    out = Tool({QStringLiteral("still-out"), score_});
    const QStringList lines = out.out.split(u'\n', Qt::SkipEmptyParts);
    // The count, the line of the runner who is out, and the number of those not started. A runner
    // with a later start is counted but not named.
    ASSERT_EQ(lines.size(), 3) << out.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Still out: 1"));
    const QStringList early = lines[1].split(u'\t');
    // One field fewer than in the Foot-O list above, as the course is not given here.
    ASSERT_EQ(early.size(), 6);
    EXPECT_EQ(early[1], QStringLiteral("Early Bird"));
    // The start was written as now minus 600 s, in whole seconds, and the tool reads the clock a
    // little later, so the time out may already show 10:01.
    EXPECT_TRUE(early[5] == QStringLiteral("10:00") || early[5] == QStringLiteral("10:01"))
        << early[5].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("Not started yet: 1"));
}

// What a PersonResult of an IOF ResultList says.
struct IofPerson {
    QString family;
    QString position;
    QString status;
    QHash<QString, QString> scores;        // type -> value
    QList<QPair<QString, QString>> splits; // control code, status ("" or "Missing")
};

// Reads the list in one forward pass and returns the people in document order, across all classes.
// The element texts go to the entry appended last, so a PersonResult must come before its Family,
// Status, Score and split elements. Both out parameters are set anew on a call, which lets a test
// reuse its variables.
QList<IofPerson> ReadIofPeople(const QByteArray& xml, QXmlStreamAttributes* root, int* classes) {
    QXmlStreamReader reader(xml);
    QList<IofPerson> people;
    // Carries the status attribute from a SplitTime to the ControlCode inside it, which is a later
    // element of the stream.
    QString splitStatus;
    *classes = 0;
    // atEnd also becomes true after a parse error, so a malformed document ends the loop and is
    // reported by the hasError check below.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // This is a view into the reader's data, so it is compared before a branch reads on.
        const QStringView name = reader.name();
        if (name == u"ResultList") {
            *root = reader.attributes();
            EXPECT_EQ(reader.namespaceUri(),
                      QStringLiteral("http://www.orienteering.org/datastandard/3.0"));
        } else if (name == u"ClassResult") {
            ++*classes;
        } else if (name == u"PersonResult") {
            people.append(IofPerson());
        } else if (name == u"Family") {
            people.last().family = reader.readElementText();
        } else if (name == u"Position") {
            people.last().position = reader.readElementText();
        } else if (name == u"Status") {
            people.last().status = reader.readElementText();
        } else if (name == u"Score") {
            // The attribute must be taken first: readElementText moves the reader to the end tag,
            // where the attributes of the start tag are gone.
            const QString type = reader.attributes().value(QStringLiteral("type")).toString();
            people.last().scores.insert(type, reader.readElementText());
        } else if (name == u"SplitTime") {
            // A SplitTime without the attribute gives an empty string, which also clears a
            // "Missing" left from the control before.
            splitStatus = reader.attributes().value(QStringLiteral("status")).toString();
        } else if (name == u"ControlCode") {
            people.last().splits.append({reader.readElementText(), splitStatus});
        }
    }
    // Non-fatal because the function returns a value; the caller gets the people read up to the
    // error.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return people;
}

TEST_F(ToolResultsTest, IofResultListIsWellFormedWithScoresAndSplits) {
    const ToolRun score = Tool(
        {QStringLiteral("results"), score_, QStringLiteral("--format"), QStringLiteral("iof")});
    ASSERT_EQ(score.exitCode, 0) << score.err.toStdString();
    QXmlStreamAttributes root;
    int classes = 0;
    QList<IofPerson> people = ReadIofPeople(score.out.toUtf8(), &root, &classes);
    EXPECT_EQ(root.value(QStringLiteral("iofVersion")).toString(), QStringLiteral("3.0"));
    EXPECT_EQ(root.value(QStringLiteral("creator")).toString(), QStringLiteral("kavro-event"));
    // The time itself varies, so only its form is checked: it must parse as an ISO date and time.
    EXPECT_TRUE(
        QDateTime::fromString(root.value(QStringLiteral("createTime")).toString(), Qt::ISODate)
            .isValid());
    EXPECT_EQ(classes, 1);
    // Fatal, since fixed indexes follow. The order is that of the CSV list: 0 to 12 are placed, 13
    // did not finish and 14 has no readout.
    ASSERT_EQ(people.size(), 15);
    EXPECT_EQ(people[0].family, QStringLiteral("Shimizu"));
    EXPECT_EQ(people[0].position, QStringLiteral("1"));
    EXPECT_EQ(people[0].status, QStringLiteral("OK"));
    EXPECT_EQ(people[0].scores.value(QStringLiteral("Score")), QStringLiteral("140"));
    // The sign is turned round here: the CSV column says adjust -20, the IOF element a Penalty of
    // 20.
    EXPECT_EQ(people[0].scores.value(QStringLiteral("Penalty")), QStringLiteral("20"));
    EXPECT_EQ(people[0].splits.size(), 7);
    EXPECT_FALSE(people[1].scores.contains(QStringLiteral("Penalty"))); // in time
    EXPECT_EQ(people[13].status, QStringLiteral("DidNotFinish"));
    EXPECT_TRUE(people[14].scores.isEmpty()); // did not start
    EXPECT_TRUE(people[14].position.isEmpty());

    const ToolRun foot =
        Tool({QStringLiteral("results"), foot_, QStringLiteral("--format"), QStringLiteral("iof")});
    ASSERT_EQ(foot.exitCode, 0) << foot.err.toStdString();
    // ReadIofPeople resets the class counter, so the 2 below counts the Foot-O courses alone and
    // not the Score-O class before them.
    people = ReadIofPeople(foot.out.toUtf8(), &root, &classes);
    EXPECT_EQ(classes, 2);
    ASSERT_EQ(people.size(), 15);
    // Index 5 is the first runner after the five placed ones on course A.
    const IofPerson& missed = people[5]; // Yamada, course A without 33
    EXPECT_EQ(missed.family, QStringLiteral("Yamada"));
    EXPECT_EQ(missed.status, QStringLiteral("MissingPunch"));
    // A missed control keeps its position in the course order and is marked, instead of being left
    // out of the splits.
    const QList<QPair<QString, QString>> splits = {
        {"31", ""}, {"32", ""}, {"33", "Missing"}, {"34", ""}};
    EXPECT_EQ(missed.splits, splits);
    // A Foot-O result has no points, so even the winner must carry no Score element.
    EXPECT_TRUE(people[0].scores.isEmpty());
}

TEST_F(ToolResultsTest, TextAndHtmlFormsAreWholeAndSelfContained) {
    const ToolRun text = Tool({QStringLiteral("results"), foot_});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    // Empty lines are kept, unlike in CsvRows, so that the offsets from the heading count real
    // output lines.
    const QStringList lines = text.out.split(u'\n');
    // Fatal because indexOf would otherwise give -1 and the lines compared below would be the
    // wrong ones.
    ASSERT_TRUE(lines.contains(QStringLiteral("Course A (31-32-33-34)")));
    const qsizetype heading = lines.indexOf(QStringLiteral("Course A (31-32-33-34)"));
    // Place right-aligned under its heading, the time at the end of the line.
    // Columns as wide as their widest cell ("Yamaguchi Sora", "Sapporo OC",
    // "did not finish"), two spaces apart.
    EXPECT_EQ(lines[heading + 1],
              QStringLiteral("Place  Name            Club                  Time"));
    // Two lines below the course heading stands the first runner; 2400 s is shown as 40:00.
    EXPECT_EQ(lines[heading + 2],
              QStringLiteral("    1  Ito Sho         Tokyo OLC            40:00"));
    // The sixth runner, after five placed ones: the place stays blank and the status words take
    // the place of the time.
    EXPECT_EQ(lines[heading + 7],
              QStringLiteral("       Yamada Kaito    Sapporo OC   missing punch"));

    // The file exists beforehand, so the checks of the first and last characters also show that
    // its old content is replaced and not added to.
    WriteText(QStringLiteral("page.html"), "old content");
    // Here the format is joined to its option by an equals sign; the other tests pass it as a
    // separate argument.
    const ToolRun html = Tool({QStringLiteral("results"), score_, QStringLiteral("--format=html"),
                               QStringLiteral("--output"), QStringLiteral("page.html")});
    ASSERT_EQ(html.exitCode, 0) << html.err.toStdString();
    const QString page = QString::fromUtf8(ReadBytes(QStringLiteral("page.html")));
    EXPECT_TRUE(page.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("</html>\n")));
    EXPECT_TRUE(page.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("name=\"viewport\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("<style>")));
    EXPECT_FALSE(page.contains(QStringLiteral("http-equiv=\"refresh\""))); // only with --watch
    // Marks of anything loaded from elsewhere. Without them the page is complete as a single file
    // and can be shown without a network.
    for (const char* outside : {"src=", "href=", "<script", "@import"})
        EXPECT_FALSE(page.contains(QString::fromUtf8(outside))) << outside;
    EXPECT_TRUE(page.contains(QStringLiteral("<td>Shimizu Yuto</td>")));
    // The pattern also catches names that merely begin with page.html, so a temporary file left
    // beside the page would fail this.
    EXPECT_EQ(QDir(Path(QString())).entryList({QStringLiteral("page.html*")}, QDir::Files),
              QStringList({QStringLiteral("page.html")}));
    // On a phone: the table as wide as the screen with fixed columns, a long
    // name or club wrapping inside the word if it must, the numbers in
    // columns of their own width, the wide columns gone.
    EXPECT_TRUE(page.contains(QStringLiteral("table{border-collapse:collapse;width:100%;"
                                             "table-layout:fixed}")));
    EXPECT_TRUE(page.contains(QStringLiteral("overflow-wrap:anywhere}")));
    EXPECT_TRUE(page.contains(QStringLiteral("<col class=\"name\">")));
    // With a fixed table layout the browser takes the widths from the col elements and not from
    // the cell contents, so the number columns need widths of their own.
    for (const char* fixed : {"col.place{width:", "col.points{width:", "col.time{width:"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(fixed))) << fixed;
    EXPECT_TRUE(page.contains(QStringLiteral("@media (max-width:32rem){.wide{display:none}")));
    EXPECT_TRUE(page.contains(QStringLiteral("<html lang=\"en\">")));
}

// The page speaks the programs' language: a tool installed beside settings
// that name Japanese writes a Japanese page.
TEST_F(ToolResultsTest, TheHtmlPageFollowsTheProgramsLanguage) {
    // A small installation in the test's folder: program, text resources and settings together, so
    // that the settings beside the built tool stay as they are.
    const QString bin = Path(QStringLiteral("ja/bin"));
    ASSERT_TRUE(QDir().mkpath(bin + QStringLiteral("/Resource")));
    const QString built = QFileInfo(QStringLiteral(KAVRO_EVENT_TOOL)).absolutePath();
    for (const QString& name :
         {QStringLiteral("resource-en.txt"), QStringLiteral("resource-ja.txt")})
        ASSERT_TRUE(QFile::copy(built + u'/' + name, bin + u'/' + name));
    // QFile::copy carries the permissions over, so the copy can be executed. It refuses to replace
    // an existing file, which would fail the assertion.
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(KAVRO_EVENT_TOOL), bin + QStringLiteral("/kavro-event")));
    QFile settings(bin + QStringLiteral("/Kavro2.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("LANGUAGE=ja\r\n");
    // Closing writes the buffered text out; the tool started next would otherwise find an empty
    // settings file.
    settings.close();

    // ToolAt runs the copy: it is the settings beside the started program that choose the
    // language.
    const ToolRun run = ToolAt(
        bin + QStringLiteral("/kavro-event"),
        {QStringLiteral("results"), score_, QStringLiteral("--format"), QStringLiteral("html")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString& page = run.out;
    EXPECT_TRUE(page.contains(QStringLiteral("<html lang=\"ja\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("<th>氏名</th>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<td class=\"status\">途中棄権</td>")));
    // The same status in English must be gone, which rules out a page with only some of its texts
    // translated.
    EXPECT_FALSE(page.contains(QStringLiteral("Did not finish")));
}

TEST_F(ToolResultsTest, WrongCommandLinesAndEventsAreRefused) {
    WriteText(QStringLiteral("plain.txt"), "not an event");
    // Arguments, exit code and a part of the error text; an empty text matches whatever is
    // reported. Code 2 stands for a wrong command line, including an event file that does not
    // exist, and 1 for a file that is there but is no event or an output that cannot be written.
    const std::vector<std::tuple<QStringList, int, const char*>> cases = {
        {{QStringLiteral("results")}, 2, "missing arguments"},
        {{QStringLiteral("results"), score_, QStringLiteral("--format"), QStringLiteral("pdf")},
         2,
         "unknown format \"pdf\""},
        {{QStringLiteral("results"), score_, QStringLiteral("--watch")},
         2,
         "--watch needs --output"},
        {{QStringLiteral("results"), QStringLiteral("absent.kavro")}, 2, "does not exist"},
        {{QStringLiteral("results"), Path(QStringLiteral("plain.txt"))}, 1, ""},
        {{QStringLiteral("results"), score_, QStringLiteral("--output"),
          Path(QStringLiteral("no-such-folder/list.txt"))},
         1,
         "cannot be written"},
        {{QStringLiteral("demo-cardpair"), Path(QStringLiteral("f2.kavro")),
          Path(QStringLiteral("s2.kavro")), QStringLiteral("--with-readout")},
         2,
         "unknown option --with-readout"},
    };
    for (const auto& [arguments, exitCode, message] : cases) {
        const ToolRun run = Tool(arguments);
        EXPECT_EQ(run.exitCode, exitCode) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(message))) << run.err.toStdString();
        // The error is exactly one line, so a usage text printed after it would fail this.
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
    }
}

// A new Score-O result of runner 25 (Maeda Akari, card 2013), finishing after
// `seconds` with control 37 (40 points).
void RegisterLateRunner(CardStore& cards, int seconds) {
    // Times are in days: 46000 is the date and 10/24 makes it 10:00. Seconds are divided by 86400,
    // so the punch at 600 s is at 10:10 and `seconds` must be above 600 for the finish to come
    // after it.
    const double start = 46000.0 + 10.0 / 24.0;
    ScoreRegistration registration;
    registration.values.cardNumber = 2013;
    registration.values.startTime = start;
    registration.values.finishTime = start + seconds / 86400.0;
    registration.values.punches = {CardPunch{37, start + 600 / 86400.0}};
    registration.terminal = QStringLiteral("TEST");
    registration.result.runner = 25;
    // The result repeats the finish time of the readout; both are set from the same value so that
    // they agree.
    registration.result.finishTime = registration.values.finishTime;
    registration.result.rawPoint = 40.0f;
    registration.result.adjustPoint = 0.0f;
    registration.result.resultText = QStringLiteral("40");
    QString error;
    // A fatal failure leaves only this helper and not the calling test, which then goes on to its
    // own next check.
    ASSERT_EQ(cards.RegisterScore(registration, &error), ScoreSave::Stored) << error.toStdString();
}

TEST_F(ToolResultsTest, WatchRewritesTheWholePageOnEveryNewResult) {
    const QString page = Path(QStringLiteral("live.html"));
    // Started directly and not through Tool, which returns only when the program has ended; with
    // --watch it keeps running.
    QProcess watch;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the tool at a settings folder inside the test's own one, so the settings of the user
    // who runs the tests have no influence.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
    watch.setProcessEnvironment(env);
    watch.start(QStringLiteral(KAVRO_EVENT_TOOL),
                {QStringLiteral("results"), score_, QStringLiteral("--format"),
                 QStringLiteral("html"), QStringLiteral("--output"), page,
                 QStringLiteral("--watch")});
    // Runs on every way out, including the return of a failed ASSERT. Being declared after the
    // process it is destroyed first, so the watcher has ended before the QProcess object goes.
    auto stop = qScopeGuard([&] {
        watch.kill();
        watch.waitForFinished();
    });
    // Opens the file anew on each call to see the latest version. A page that is absent gives an
    // empty string, the same as an empty one.
    auto content = [&] {
        QFile file(page);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // The tool needs time to start and write the first page, so the test polls for up to 20
    // seconds instead of sleeping a fixed time.
    ASSERT_TRUE(WaitFor([&] { return !content().isEmpty(); }, 20000))
        << watch.readAllStandardError().toStdString();
    EXPECT_TRUE(content().contains(QStringLiteral("http-equiv=\"refresh\"")));
    EXPECT_TRUE(content().contains(QStringLiteral("Still out")));

    // Every read while the results change finds a whole page.
    QString error;
    // The test writes to the event through its own CardStore while the tool has it under watch, as
    // a second program would.
    auto cards = CardStore::Open(score_, &error);
    ASSERT_TRUE(cards) << error.toStdString();
    for (int round = 0; round < 8; ++round) {
        // A new time in each round, 1000 s or 16:40 up to 1007 s or 16:47. Finding it proves that
        // the page was rewritten for this round and is not the one before.
        const int seconds = 1000 + round;
        RegisterLateRunner(*cards, seconds);
        const QString time = QStringLiteral(">16:%1<").arg(40 + round);
        ASSERT_TRUE(WaitFor(
            [&] {
                // One read serves both checks and the search, so they judge the same version even
                // if the page is replaced meanwhile.
                const QString now = content();
                EXPECT_TRUE(now.startsWith(QStringLiteral("<!DOCTYPE html>")) &&
                            now.endsWith(QStringLiteral("</html>\n")))
                    << "a partial page of " << now.size() << " characters";
                return now.contains(time);
            },
            20000))
            << "round " << round;
    }
    // The one runner who was out now has a result, so the whole section must disappear and not
    // stay with a count of zero.
    EXPECT_FALSE(content().contains(QStringLiteral("Still out")));
    // Nothing but the page is left beside it.
    EXPECT_EQ(QDir(Path(QString())).entryList({QStringLiteral("live.html*")}, QDir::Files),
              QStringList({QStringLiteral("live.html")}));
    // The watcher must still be alive after the eight changes; a page left by a tool that had
    // stopped would pass the checks above.
    EXPECT_EQ(watch.state(), QProcess::Running);
}

// ---- splits ------------------------------------------------------------------

class ToolSplitsTest : public ToolResultsTest {
protected:
    // Puts the command name in front, so that a test lists only the arguments of splits. The
    // fixture above supplies fresh demo events.
    ToolRun Splits(const QStringList& arguments) {
        return Tool(QStringList{QStringLiteral("splits")} + arguments);
    }
};

TEST_F(ToolSplitsTest, TicketOfTheDemoRaceOnStandardOutput) {
    // Sato Taro, third on course A (README: runners 3 and 5 tie in 40:00).
    const ToolRun foot = Splits({foot_, QStringLiteral("1001")});
    ASSERT_EQ(foot.exitCode, 0) << foot.err.toStdString();
    EXPECT_TRUE(foot.out.startsWith(QStringLiteral("Demo Foot-O\nName    Sato Taro\n")))
        << foot.out.toStdString();
    // The newline in each piece fixes where a line ends. The figures agree with each other:
    // 10:41:12 is 41:12, or 2472 s, after a 10:00 start, and the last leg of 8:12 means the fourth
    // control was punched at 33:00.
    for (const char* line :
         {"Course  A\n", "Finish  10:41:12\n", "Time    41:12\n", "Status  OK\n", "Place   3\n",
          "  1    31   5:00   5:00    3\n", "  F        41:12   8:12    2\n"})
        EXPECT_TRUE(foot.out.contains(QString::fromUtf8(line))) << line << foot.out.toStdString();

    // Watanabe Rin: 80 raw points, 2.5 minutes over the limit at 5 a minute.
    const ToolRun score = Splits({score_, QStringLiteral("2001")});
    ASSERT_EQ(score.exitCode, 0) << score.err.toStdString();
    // A Score-O ticket shows points where the Foot-O one shows leg times. The limit is 45:00 and
    // the run took 47:30; the half minute counts as a whole one, so 3 times 5 gives 15, and 80 -
    // 15 = 65.
    for (const char* line : {"  1    31   5:00      10\n", "  3    37  40:00      40\n",
                             "Raw points  80\n", "Penalty     -15\n", "Result      65\n"})
        EXPECT_TRUE(score.out.contains(QString::fromUtf8(line))) << line << score.out.toStdString();
}

TEST_F(ToolSplitsTest, TheLatestReadoutOfTheCardCounts) {
    // Card 1001 read again: a faster run, without control 33.
    QString error;
    std::unique_ptr<CardStore> cards = CardStore::Open(foot_, &error);
    ASSERT_TRUE(cards) << error.toStdString();
    const double start = 46000.0 + 10.0 / 24.0;
    ReadoutValues values;
    values.cardNumber = 1001;
    values.startTime = start;
    values.finishTime = start + 2000 / 86400.0;
    // Punches at 4:50, 11:40 and 25:00 after the start, with the finish at 33:20.
    values.punches = {CardPunch{31, start + 290 / 86400.0}, CardPunch{32, start + 700 / 86400.0},
                      CardPunch{34, start + 1500 / 86400.0}};
    // A return value of 0 means that nothing was stored.
    ASSERT_NE(cards->RegisterFoot(values, QStringLiteral("TEST"),
                                  FootResultRow{0, 1001, 1, "MP", 2000}, &error),
              0)
        << error.toStdString();
    // Ends this test's hold on the event before the tool opens it.
    cards.reset();
    const ToolRun run = Splits({foot_, QStringLiteral("1001")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // No place is given although 2000 s beats the 2472 s of the earlier readout, which shows that
    // the new one counts even when it is the worse result.
    EXPECT_TRUE(run.out.contains(QStringLiteral("Status  Missing punch\nPlace   -\n")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("\n  1    31   4:50  4:50    ")))
        << run.out.toStdString();
    // The rows follow the course and not the punches: the missed control keeps number 3 with a
    // dash for its time, and 34 stays number 4 although it was the third punch.
    EXPECT_TRUE(run.out.contains(QStringLiteral("\n  3    33      -\n"))) << run.out.toStdString();
    // No leg time to 34: the control before it was missed.
    EXPECT_TRUE(run.out.contains(QStringLiteral("\n  4    34  25:00\n"))) << run.out.toStdString();
}

TEST_F(ToolSplitsTest, OutputFileIsTheSameTicketOrAPdf) {
    const ToolRun shown = Splits({score_, QStringLiteral("2001")});
    const QString text = Path(QStringLiteral("ticket.txt"));
    const ToolRun written =
        Splits({score_, QStringLiteral("2001"), QStringLiteral("--output"), text});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    // The file must hold exactly what the tool prints when no output is named.
    EXPECT_EQ(QString::fromUtf8(ReadBytes(QStringLiteral("ticket.txt"))), shown.out);
    EXPECT_EQ(written.out, QStringLiteral("Wrote %1: the split ticket of card 2001.\n").arg(text));

    // On the paper of the user's settings: a 58 mm roll.
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("config/Kavro2"))));
    WriteText(QStringLiteral("config/Kavro2/KavroControls.ini"), "[SplitTickets]\nPaper=58mm\n");
    // The form is chosen by the file's extension, and the capital letters show that its case does
    // not matter.
    const ToolRun pdf = Splits({score_, QStringLiteral("2001"), QStringLiteral("--output"),
                                Path(QStringLiteral("ticket.PDF"))});
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
    const QByteArray bytes = ReadBytes(QStringLiteral("ticket.PDF"));
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // Reads the page width from the PDF. Latin-1 maps every byte to one character, so the binary
    // parts of the file do no harm to the search.
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) "))
            .match(QString::fromLatin1(bytes));
    ASSERT_TRUE(box.hasMatch());
    // PDF lengths are in points, 72 to an inch of 25.4 mm: a 58 mm roll is about 164.4 points
    // wide. Rounding allows for the digits the file leaves out.
    EXPECT_EQ(qRound(box.captured(1).toDouble() * 25.4 / 72.0), 58);

    // A file that cannot be written leaves the old one as it was.
    const QString folder = Path(QStringLiteral("ticket-folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A folder cannot be opened as a file whatever rights the user has, which makes the write fail
    // reliably.
    const ToolRun refused =
        Splits({score_, QStringLiteral("2001"), QStringLiteral("--output"), folder});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(ToolSplitsTest, CardsWithoutATicketAndWrongCommandLinesAreRefused) {
    // A readout of card 9001, which no runner uses.
    QString error;
    std::unique_ptr<CardStore> cards = CardStore::Open(foot_, &error);
    ASSERT_TRUE(cards) << error.toStdString();
    ReadoutValues unknown;
    unknown.cardNumber = 9001;
    unknown.punches = {CardPunch{31, 46000.5}};
    // StoreReadout keeps the readout alone, with no runner or result, whereas RegisterFoot above
    // is given a result row as well.
    ASSERT_NE(cards->StoreReadout(unknown, QStringLiteral("TEST"), &error), 0)
        << error.toStdString();
    cards.reset();
    // Cards 4711 and 9001 have different messages: the first was never read, the second was read
    // but belongs to nobody. Both exit with 1, as the command line itself is right; the other
    // cases exit with 2. Zero is refused like a word that is no number.
    const std::vector<std::tuple<QStringList, int, const char*>> cases = {
        {{foot_, QStringLiteral("4711")}, 1, "the event holds no readout of card 4711"},
        {{foot_, QStringLiteral("9001")},
         1,
         "the latest readout of card 9001 counts for no runner's result"},
        {{foot_}, 2, ""},
        {{foot_, QStringLiteral("abc")}, 2, "is not a card number"},
        {{foot_, QStringLiteral("0")}, 2, "is not a card number"},
        {{foot_, QStringLiteral("1001"), QStringLiteral("--output")}, 2, ""},
        {{QStringLiteral("absent.kavro"), QStringLiteral("1001")}, 2, "does not exist"},
    };
    for (const auto& [arguments, exitCode, message] : cases) {
        const ToolRun run = Splits(arguments);
        EXPECT_EQ(run.exitCode, exitCode) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(message))) << run.err.toStdString();
    }
}

} // namespace
} // namespace kavro::client::test
