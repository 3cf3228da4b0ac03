// The entry subcommands of kavro-event, run as the officials run them.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ToolRun {
    // Stays -1 after a timeout, a failed start or a crash, so a test that expects 0, 1 or 2 fails
    // in those cases.
    int exitCode = -1;
    QStringList out; // standard output, line by line
    QString err;
};

class EntryTool : public ::testing::Test {
protected:
    // Run points XDG_CONFIG_HOME at this config folder, so the tool takes its terminal name from
    // here. DESK7 shows up again in the stored records.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QDir().mkpath(dir_.filePath("config/Kavro2"));
        Write("config/Kavro2/KavroClient.ini", "[RelayEntry]\nTerminalName=DESK7\n");
    }

    QString Path(const QString& name) const { return dir_.filePath(name); }

    // A file that cannot be opened gives a marker instead of empty bytes, so a comparison can tell
    // a missing file from an empty one.
    QByteArray Read(const QString& name) const {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The file is opened without text translation, so \r\n and byte-order marks arrive exactly as
    // given. It closes when the function returns, so the bytes are on disk before the tool is
    // started.
    void Write(const QString& name, const QByteArray& bytes) {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Starts the real tool in the temporary folder and waits for it, so the arguments can name
    // files by relative path. Each call is a new process, and what one call leaves for the next is
    // only what is in the files.
    ToolRun Run(const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", Path("config"));
        // Without this, a value set on the machine that runs the tests would be passed on to the
        // tool.
        environment.remove("KAVRO_EVENT");
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir_.path());
        process.start(KAVRO_EVENT_TOOL, arguments);
        ToolRun run;
        // Also false when the tool could not be started. The second wait after the kill lets the
        // process end before its QProcess object is destroyed.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "kavro-event did not finish: " << arguments.join(' ').toStdString();
            return run;
        }
        // For a crashed process exitCode() has no valid meaning, so a crash is turned into -1.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        QString out = QString::fromUtf8(process.readAllStandardOutput());
        // Only one final line break is dropped, so "a\nb\n" gives two lines and an extra blank
        // line at the end would still be seen. Splitting an empty string would give one empty
        // line, so empty output becomes an empty list instead.
        if (out.endsWith('\n'))
            out.chop(1);
        run.out = out.isEmpty() ? QStringList() : out.split('\n');
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    // An event with relay team 5 "North" (legs 51 and 52), sprint runner 12
    // "Sato", and the entry list attached under ENTRY.
    void MakeEvent(const QByteArray& entryList) {
        Write("teams.csv", "number,name,legs,leg1,leg2\n5,North,2,51,52\n");
        Write("runners.csv", "number,name1\n12,Sato\n");
        Write("Entry.dat", entryList);
        // The event must be created first, because the later steps change it. A failed step ends
        // only this helper, and the calling test goes on with the failure recorded.
        for (const QStringList& step : {QStringList{"create", "ev.kev", "--name", "Test"},
                                        QStringList{"import-teams", "ev.kev", "teams.csv"},
                                        QStringList{"import-runners", "ev.kev", "runners.csv"},
                                        QStringList{"attach", "ev.kev", "ENTRY", "Entry.dat"}}) {
            const ToolRun run = Run(step);
            ASSERT_EQ(run.exitCode, 0)
                << step.join(' ').toStdString() << ": " << run.err.toStdString();
        }
    }

    QTemporaryDir dir_;
};

// "TEXT [005] ( Entry.dat: 3 )" with any language text before the number.
bool IsDuplicateMessage(const QString& line, const QString& number, int position) {
    // The length rule makes sure there is message text before the number. For "[002]" at position
    // 3 the ending alone has 23 characters and the line needs more than 25, so at least three
    // characters must come first.
    return line.endsWith(QString(" %1 ( Entry.dat: %2 )").arg(number).arg(position)) &&
           line.size() > number.size() + 20;
}
bool IsWrongNumberMessage(const QString& line, int position) {
    // A row without a usable number has none to show, so a bracketed number here would mean the
    // wrong kind of message. A line that starts with the position has lost its text.
    return line.endsWith(QString(" ( Entry.dat: %1 )").arg(position)) &&
           !line.contains(QRegularExpression(R"(\[\d+\])")) && !line.startsWith(" (");
}

TEST_F(EntryTool, CheckEntryPrintsEveryEntryAndEveryError) {
    // The row of entry 2 ends after Sex, so its Age and Card are printed as 0 and its Team option
    // is empty.
    QByteArray file = "No\tName\tName2\tClub\tSex\tAge\tCard\tTeam\r\n"
                      "1\tTaro\tT.\tKyoto OC\tM\t3\t1234\tNorth\r\n"
                      "2\tHanako\t\tOsaka\tF\r\n"
                      "2\tAgain\r\n";
    for (int i = 0; i < 25; ++i)
        file += "x\tNo number\r\n";
    Write("Entry.dat", file);
    const ToolRun run = Run({"check-entry", "Entry.dat"});
    EXPECT_EQ(run.exitCode, 1);
    // Two entries, one duplicate number and 25 rows without a number make 28 lines, with the
    // entries first and the errors after them.
    ASSERT_EQ(run.out.size(), 2 + 1 + 25) << "all errors, not cut at 20";
    EXPECT_EQ(run.out[0], "1\tENTRY_1\tTaro\tT.\tKyoto OC\t\t\t\t1\t3\t1234\t\t\t\tTeam=North");
    EXPECT_EQ(run.out[1], "2\tENTRY_2\tHanako\t\tOsaka\t\t\t\t2\t0\t0\t\t\t\tTeam=");
    // Positions count the rows below the header from 1. The repeated number 2 is in the third such
    // row, so the first bad row after it is at position 4.
    EXPECT_TRUE(IsDuplicateMessage(run.out[2], "[002]", 3)) << run.out[2].toStdString();
    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE(IsWrongNumberMessage(run.out[3 + i], 4 + i)) << run.out[3 + i].toStdString();
}

// The code is 0 for a list without errors, 1 when the list has errors, and 2 when the file cannot
// be read or the argument is missing.
TEST_F(EntryTool, CheckEntryExitCodes) {
    Write("clean.dat", "No,Name\r\n1,Taro\r\n");
    const ToolRun clean = Run({"check-entry", "clean.dat"});
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_EQ(clean.out.size(), 1);

    // UTF-16LE with byte-order mark reads the same.
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    Write("utf16.dat",
          QByteArray("\xFF\xFE", 2) + QByteArray(utf16.encode(u"No,Name\r\n1,Taro\r\n"_qs)));
    const ToolRun wide = Run({"check-entry", "utf16.dat"});
    EXPECT_EQ(wide.exitCode, 0);
    EXPECT_EQ(wide.out, clean.out);

    EXPECT_EQ(Run({"check-entry", "missing.dat"}).exitCode, 2);
    // A directory exists but cannot be read as a file, so it ends like a missing one.
    EXPECT_EQ(Run({"check-entry", "."}).exitCode, 2);
    EXPECT_EQ(Run({"check-entry"}).exitCode, 2);

    // A file without even a header line counts as a list with no entries and is not an error.
    Write("empty.dat", "");
    const ToolRun empty = Run({"check-entry", "empty.dat"});
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_TRUE(empty.out.isEmpty());
}

TEST_F(EntryTool, CheckEntrySurvivesBinaryFiles) {
    QByteArray bytes;
    // The factor is odd, so every run of 256 steps gives each byte value once. The 4096 bytes
    // therefore hold every value 16 times, zero bytes and line breaks among them.
    for (int i = 0; i < 4096; ++i)
        bytes.append(static_cast<char>((i * 7919) % 256));
    Write("binary.dat", bytes);
    const ToolRun run = Run({"check-entry", "binary.dat"});
    // Whether such bytes count as errors is left open. What must not happen is a crash, which Run
    // reports as -1, or a refusal to read the file.
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.err.toStdString();
}

TEST_F(EntryTool, SentCommandsMoveEntriesBetweenTheUseTables) {
    MakeEvent("No,Name,Club\r\n1,Taro,A\r\n2,Jiro,B\r\n3,Saburo,C\r\n");
    ToolRun use = Run({"entry-use", "ev.kev"});
    ASSERT_EQ(use.exitCode, 0) << use.err.toStdString();
    EXPECT_EQ(use.out, (QStringList{"No use: 3", "0001\tTaro\tA\t", "0002\tJiro\tB\t",
                                    "0003\tSaburo\tC\t", "", "One use: 0", "", "Over use: 0"}));

    // The entries are given in leg order, so entry 1 goes to leg 1 with runner 51 and entry 2 to
    // leg 2 with runner 52. The next command gives entry 2 a second runner, which moves it to the
    // over use table.
    ASSERT_EQ(Run({"send", "ev.kev", "ENTRY", "ENTRY_RELAY", "RELAY_TEAM_5", "ENTRY_1", "ENTRY_2"})
                  .exitCode,
              0);
    ASSERT_EQ(Run({"send", "ev.kev", "ENTRY", "ENTRY_INDIVIDUAL", "RUNNER_12", "ENTRY_2"}).exitCode,
              0);
    use = Run({"entry-use", "ev.kev", "--table", "over"});
    EXPECT_EQ(use.out, (QStringList{"Over use: 1", "0002\tJiro\tB\t[05] North ,  (012) Sato"}));

    // The cancel takes entry 2 off both its runners but counts as one use itself, so the entry
    // lands in the one use table.
    ASSERT_EQ(Run({"send", "ev.kev", "ENTRY", "ENTRY_CANCEL", "ENTRY_2"}).exitCode, 0);
    ASSERT_EQ(
        Run({"send", "ev.kev", "ENTRY", "ENTRY_REMOVE_RELATION", "RUNNER_51", "ENTRY_1"}).exitCode,
        0);
    use = Run({"entry-use", "ev.kev"});
    ASSERT_EQ(use.out.size(), 8);
    // Entry 1 comes back behind entry 3. The table keeps the order in which entries arrived and is
    // not sorted by number.
    EXPECT_EQ(use.out.mid(0, 3),
              (QStringList{"No use: 2", "0003\tSaburo\tC\t", "0001\tTaro\tA\t"}));
    EXPECT_EQ(use.out[4], "One use: 1");
    EXPECT_TRUE(use.out[5].startsWith("0002\tJiro\tB\t"));
    // Only the length is compared, so the test holds for a label in any language.
    EXPECT_GT(use.out[5].size(), QString("0002\tJiro\tB\t").size()) << "the cancel label";
    EXPECT_EQ(use.out[7], "Over use: 0");

    // The records carry the terminal name of the desk's client identity.
    const ToolRun records = Run({"records", "ev.kev"});
    ASSERT_EQ(records.exitCode, 0);
    // Each of the four send calls stored one record, and the first line is the oldest.
    ASSERT_EQ(records.out.size(), 4);
    EXPECT_TRUE(records.out[0].contains(",DESK7,")) << records.out[0].toStdString();
    EXPECT_TRUE(records.out[0].endsWith(",ENTRY_RELAY,RELAY_TEAM_5,ENTRY_1,ENTRY_2"));
}

TEST_F(EntryTool, SendRefusesWhatADeskNeverSends) {
    MakeEvent("No\r\n1\r\n");
    // Each line breaks one rule of the command line: the target must be exactly ENTRY, the command
    // must be known, and it must have the number of words it takes. A cancel takes one entry, and
    // the other two commands here need at least one more word.
    const QStringList refused[] = {
        {"send", "ev.kev", "entry", "ENTRY_CANCEL", "ENTRY_1"},
        {"send", "ev.kev", "RESULT", "ENTRY_CANCEL", "ENTRY_1"},
        {"send", "ev.kev", "ENTRY", "ENTRY_MOVE", "ENTRY_1"},
        {"send", "ev.kev", "ENTRY", "ENTRY_CANCEL"},
        {"send", "ev.kev", "ENTRY", "ENTRY_CANCEL", "ENTRY_1", "ENTRY_2"},
        {"send", "ev.kev", "ENTRY", "ENTRY_INDIVIDUAL", "RUNNER_12"},
        {"send", "ev.kev", "ENTRY", "ENTRY_RELAY", "RELAY_TEAM_5"},
    };
    for (const QStringList& arguments : refused)
        EXPECT_EQ(Run(arguments).exitCode, 2) << arguments.join(' ').toStdString();
    // The number of words is right here, so the command line is accepted. The comma inside the
    // word is refused later, with code 1 instead of 2.
    const ToolRun comma = Run({"send", "ev.kev", "ENTRY", "ENTRY_CANCEL", "ENTRY_1,ENTRY_2"});
    EXPECT_EQ(comma.exitCode, 1);
    EXPECT_FALSE(comma.err.isEmpty());
    // A file named on the command line that does not exist: a wrong command line.
    EXPECT_EQ(Run({"send", "missing.kev", "ENTRY", "ENTRY_CANCEL", "ENTRY_1"}).exitCode, 2);
    EXPECT_FALSE(QFile::exists(Path("missing.kev")));
    EXPECT_TRUE(Run({"records", "ev.kev"}).out.isEmpty()) << "nothing was stored";
}

TEST_F(EntryTool, SendRefusesWordsTheRecordsCannotCarry) {
    MakeEvent("No\r\n1\r\n2\r\n");
    // Comparing the bytes of the whole file catches any write, even one that leaves the list of
    // records the same.
    const QByteArray before = Read("ev.kev");
    // In the last case neither word holds the whole separator. Joined by it, though, they would
    // split at a different place and give other words than were sent. Team 5 has two legs, so the
    // number of entries is not what is refused.
    const struct {
        QStringList words;
        const char* reason;
    } cases[] = {
        {{"ENTRY_CANCEL", "ENTRY_1/zq2wd/ENTRY_2"}, "word separator"},
        {{"ENTRY_CANCEL", "ENTRY_1\nENTRY_2"}, "line break"},
        {{"ENTRY_CANCEL", ""}, "is empty"},
        {{"ENTRY_INDIVIDUAL", "RUNNER_12", " ENTRY_1"}, "blank"},
        {{"ENTRY_RELAY", "RELAY_TEAM_5", "ENTRY_1/zq2wd", "/ENTRY_2"}, "read back"},
    };
    for (const auto& c : cases) {
        const ToolRun run = Run(QStringList{"send", "ev.kev", "ENTRY"} + c.words);
        const std::string label = c.words.join(' ').toStdString();
        EXPECT_EQ(run.exitCode, 1) << label;
        EXPECT_TRUE(run.err.contains(c.reason)) << label << ": " << run.err.toStdString();
        // A refusal is one line. A line break taken over from the refused word would make the
        // count wrong.
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_EQ(Read("ev.kev"), before) << label << ": the event file is unchanged";
    }
    EXPECT_TRUE(Run({"records", "ev.kev"}).out.isEmpty());
}

TEST_F(EntryTool, SendRefusesIdsThatNameNothingAndShortRelayOrders) {
    MakeEvent("No\r\n1\r\n2\r\n");
    // One stored record gives the loop something to compare with, so a lost record would be
    // noticed as well as an added one.
    ASSERT_EQ(Run({"send", "ev.kev", "ENTRY", "ENTRY_CANCEL", "ENTRY_2"}).exitCode, 0);
    const QStringList records = Run({"records", "ev.kev"}).out;
    ASSERT_EQ(records.size(), 1);
    // An id counts only with its prefix, so "1001", "1" and "5" name nothing. A relay order must
    // also bring exactly one entry per leg, so with team 5 both one and three entries are refused.
    const struct {
        QStringList words;
        const char* reason;
    } cases[] = {
        {{"ENTRY_INDIVIDUAL", "1001", "ENTRY_1"}, "the runner \"1001\" is not in the event"},
        {{"ENTRY_INDIVIDUAL", "RUNNER_9999", "ENTRY_1"}, "the runner \"RUNNER_9999\""},
        {{"ENTRY_INDIVIDUAL", "RUNNER_12", "ENTRY_99"}, "the entry \"ENTRY_99\" is not in"},
        {{"ENTRY_INDIVIDUAL", "RUNNER_12", "1"}, "the entry \"1\""},
        {{"ENTRY_REMOVE_RELATION", "RUNNER_99", "ENTRY_1"}, "the runner \"RUNNER_99\""},
        {{"ENTRY_CANCEL", "ENTRY_3"}, "the entry \"ENTRY_3\""},
        {{"ENTRY_RELAY", "RELAY_TEAM_9", "ENTRY_1", "ENTRY_2"}, "the relay team \"RELAY_TEAM_9\""},
        {{"ENTRY_RELAY", "5", "ENTRY_1", "ENTRY_2"}, "the relay team \"5\""},
        {{"ENTRY_RELAY", "RELAY_TEAM_5", "ENTRY_1"}, "has 2 legs, so the command takes 2 entries"},
        {{"ENTRY_RELAY", "RELAY_TEAM_5", "ENTRY_1", "ENTRY_2", "ENTRY_1"}, "not 3"},
        {{"ENTRY_RELAY", "RELAY_TEAM_5", "ENTRY_1", "ENTRY_7"}, "the entry \"ENTRY_7\""},
    };
    for (const auto& c : cases) {
        const ToolRun run = Run(QStringList{"send", "ev.kev", "ENTRY"} + c.words);
        const std::string label = c.words.join(' ').toStdString();
        EXPECT_EQ(run.exitCode, 1) << label;
        EXPECT_TRUE(run.err.contains(c.reason)) << label << ": " << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        // Checked after every case, so a wrongly stored record is reported with the words that
        // caused it.
        EXPECT_EQ(Run({"records", "ev.kev"}).out, records) << label;
    }
    // What a desk sends is still stored: ids with leading zeros, as the desk reads them.
    EXPECT_EQ(Run({"send", "ev.kev", "ENTRY", "ENTRY_RELAY", "RELAY_TEAM_05", "ENTRY_1", "ENTRY_2"})
                  .exitCode,
              0);
}

TEST_F(EntryTool, EntryUseNotesAnEntryListWithErrors) {
    // The second row repeats number 1. The first row is kept as the entry and the second is
    // counted as an error.
    MakeEvent("No\r\n1\r\n1\r\n");
    const ToolRun run = Run({"entry-use", "ev.kev", "--table", "no"});
    // Unlike check-entry, errors in the list do not change the exit code here. They are noted on
    // standard error, so standard output holds nothing but the table.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, (QStringList{"No use: 1", "0001\t\t\t"}));
    EXPECT_TRUE(run.err.contains("1 error")) << run.err.toStdString();
    EXPECT_EQ(Run({"entry-use", "ev.kev", "--table", "all"}).exitCode, 2);
    EXPECT_EQ(Run({"entry-use", "missing.kev"}).exitCode, 2);
}

TEST_F(EntryTool, MissingOrdersListsTheTeamsAndSprintRunnersWithoutAnEntry) {
    MakeEvent("No\tName\r\n1\tAoki\r\n2\tBaba\r\n3\tChiba\r\n");
    // With no records yet, both legs of team 5 are open and runner 12 has no entry.
    EXPECT_EQ(Run({"missing-orders", "ev.kev"}).out,
              (QStringList{"Relay teams without an order: 1", "5\tNorth\t1, 2", "",
                           "Sprint runners without an entry: 1", "12\tSato\t"}));

    // The team's order, then its second entry cancelled: leg 2 is open again.
    // The sprint runner's entry writes the entry's name onto the runner only
    // through a desk; the tool's record relates them all the same.
    for (const QStringList& words :
         {QStringList{"ENTRY_RELAY", "RELAY_TEAM_5", "ENTRY_1", "ENTRY_2"},
          QStringList{"ENTRY_INDIVIDUAL", "RUNNER_12", "ENTRY_3"},
          QStringList{"ENTRY_CANCEL", "ENTRY_2"}})
        ASSERT_EQ(Run(QStringList{"send", "ev.kev", "ENTRY"} + words).exitCode, 0);
    const ToolRun run = Run({"missing-orders", "ev.kev"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Leg 1 keeps entry 1, so only leg 2 is listed. Entry 3 covers runner 12, and the empty
    // section still prints its heading with 0.
    EXPECT_EQ(run.out, (QStringList{"Relay teams without an order: 1", "5\tNorth\t2", "",
                                    "Sprint runners without an entry: 0"}));

    EXPECT_EQ(Run({"missing-orders", "missing.kev"}).exitCode, 2);
    EXPECT_EQ(Run({"missing-orders"}).exitCode, 2);
}

} // namespace
