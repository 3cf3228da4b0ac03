// kavro-event with inputs that must be refused cleanly: files that are not
// regular files or are too large, a command that runs out of memory, CSV
// text in a code page, classes that differ only in letter case, and
// settings files that "use" does not understand. Each refusal is one line
// and changes nothing.

#include "DataSystem.h"
#include "InputFile.h"
#include "Runner.h"
#include "ToolTestSupport.h"

#include <QDir>
#include <QStringEncoder>

#include <sys/resource.h>
#include <sys/stat.h>

namespace kavro::client::test {
namespace {

// Runs the tool on a fresh event per test and holds it to a copy of the event's bytes taken
// beforehand. SetUp creates the event and fills eventBytes_; ExpectRefused then checks exit code,
// message and event together. A test that changes the event on purpose must read eventBytes_ again
// before its next ExpectRefused, or the wanted change counts as a failure. The test of "use" makes
// its own checks, since the settings file is what must survive there.
class ToolInputTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        event_ = CreateEvent();
        eventBytes_ = ReadBytes(QStringLiteral("event.kavro"));
    }
    // A plain open of a FIFO for reading blocks until a writer appears, and there is none here. A
    // tool that opened it before looking at its type would hang instead of printing the reason.
    QString MakeFifo(const QString& name) {
        EXPECT_EQ(::mkfifo(QFile::encodeName(Path(name)).constData(), 0600), 0);
        return Path(name);
    }
    // resize extends the file without writing data, so where the file system has sparse files even
    // 257 MiB takes hardly any disk space.
    QString MakeSparse(const QString& name, qint64 size) {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(size));
        return Path(name);
    }
    // The refusal is one error line and the event is byte for byte as before.
    void ExpectRefused(const ToolRun& run, int exitCode, const QString& reason,
                       const QString& label) {
        EXPECT_EQ(run.exitCode, exitCode) << label.toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("kavro-event: error: ")))
            << label.toStdString() << ": " << run.err.toStdString();
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(reason))
            << label.toStdString() << ": " << run.err.toStdString();
        EXPECT_EQ(ReadBytes(QStringLiteral("event.kavro")), eventBytes_) << label.toStdString();
    }

    QString event_;
    QByteArray eventBytes_;
};

TEST_F(ToolInputTest, FilesThatAreNotRegularOrTooLargeAreRefusedAtOnce) {
    const QString fifo = MakeFifo(QStringLiteral("pipe"));
    const QString zero = QStringLiteral("/dev/zero");
    struct Case {
        QStringList arguments;
        QString reason;
    };
    // Rows are built from top to bottom, and the first MakeSparse row creates huge.dat for the two
    // attach rows after it, so it must stay above them. Sizes are 1 MiB over the stated limit: 257
    // against 256, 129 against 128, 17 against 16. /dev/zero has no end, so reading it whole would
    // never finish.
    const Case cases[] = {
        {{"check-entry", fifo}, "is not a regular file"},
        {{"check-entry", zero}, "is not a regular file"},
        {{"check-entry", Path("")}, "is a folder"},
        {{"attach", event_, "ENTRY", fifo}, "is not a regular file"},
        {{"attach", event_, "NOTES", zero}, "is not a regular file"},
        {{"import-runners", event_, fifo}, "is not a regular file"},
        {{"import-teams", event_, zero}, "is not a regular file"},
        {{"simulate-card", "--file", fifo}, "is not a regular file"},
        {{"check-entry", MakeSparse("huge.dat", 257 * kMebibyte)},
         "is larger than 256 MiB, the limit for an entry list"},
        {{"attach", event_, "ENTRY", Path("huge.dat")}, "the limit for an entry list"},
        {{"attach", event_, "NOTES", Path("huge.dat")}, "the limit for an attached file"},
        {{"import-runners", event_, MakeSparse("huge.csv", 129 * kMebibyte)},
         "is larger than 128 MiB, the limit for a CSV import"},
        {{"simulate-card", "--file", MakeSparse("cards.txt", 17 * kMebibyte)},
         "is larger than 16 MiB, the limit for a readout file"},
    };
    for (const Case& c : cases)
        ExpectRefused(Tool(c.arguments), 2, c.reason, c.arguments.join(u' '));
}

TEST_F(ToolInputTest, RunningOutOfMemoryIsReportedAndChangesNothing) {
    // Far less address space than the tool needs for a 40 MB entry list,
    // far more than it needs for a small one.
    const auto limitMemory = [] {
        // Soft and hard limit are both 256 MiB. setrlimit binds the process that calls it, so the
        // limit is handed to the tool runs as a callback and not set here in the test.
        const rlimit limit{256 * 1024 * 1024, 256 * 1024 * 1024};
        ::setrlimit(RLIMIT_AS, &limit);
    };
    QByteArray list = "No,Name,Club\r\n";
    // Stops by size, not by count: the first runner adds 69 bytes, one with a six-digit number 79,
    // which makes about half a million lines. 40 MB stays far below the 256 MiB limit for entry
    // lists, so the size check cannot be what refuses the file.
    for (int i = 1; list.size() < 40 * 1000 * 1000; ++i)
        list += QByteArray::number(i) + ",Runner with a rather long name " + QByteArray::number(i) +
                ",Orienteering club of a long name\r\n";
    WriteText(QStringLiteral("big.dat"), list);
    WriteText(QStringLiteral("small.dat"), "No,Name\r\n1,Taro\r\n");

    // The counter-check: the tool can start and finish under this limit, so the failure below is
    // due to the size of the list.
    const ToolRun small = Tool({QStringLiteral("check-entry"), Path("small.dat")}, {}, limitMemory);
    EXPECT_EQ(small.exitCode, 0) << small.err.toStdString();
    ExpectRefused(Tool({QStringLiteral("check-entry"), Path("big.dat")}, {}, limitMemory), 1,
                  QStringLiteral("out of memory"), QStringLiteral("check-entry big.dat"));
}

TEST_F(ToolInputTest, AnEntryListOfAMillionLinesStillLoads) {
    QByteArray list = "No,Name\r\n";
    // A line takes 4 bytes plus twice the digits of its number, 18 for runner 1000000. With the
    // header that makes 15,777,801 bytes, which the reserve covers.
    list.reserve(20 * 1000 * 1000);
    for (int i = 1; i <= 1000000; ++i)
        list += QByteArray::number(i) + ",R" + QByteArray::number(i) + "\r\n";
    WriteText(QStringLiteral("million.dat"), list);
    const ToolRun check = Tool({QStringLiteral("check-entry"), Path("million.dat")});
    ASSERT_EQ(check.exitCode, 0) << check.err.toStdString();
    EXPECT_EQ(check.out.count(u'\n'), 1000000);
    EXPECT_TRUE(check.out.contains(QStringLiteral("\n1000000\tENTRY_1000000\tR1000000\t")));
    const ToolRun attach =
        Tool({QStringLiteral("attach"), event_, QStringLiteral("ENTRY"), Path("million.dat"),
              QStringLiteral("--as"), QStringLiteral("Entry.dat")});
    ASSERT_EQ(attach.exitCode, 0) << attach.err.toStdString();
    // The stored size must equal the bytes written, so a conversion that changes the length, such
    // as of the line ends, would show.
    EXPECT_EQ(Counts(event_).files.value(0).size, list.size());
}

TEST_F(ToolInputTest, ClassesDifferingOnlyInLetterCaseAreRefused) {
    WriteText(QStringLiteral("notes.txt"), "note\n");
    for (const char* className : {"entry", "Entry"})
        ExpectRefused(Tool({QStringLiteral("attach"), event_, QString::fromUtf8(className),
                            Path("notes.txt")}),
                      2, QStringLiteral("differs from \"ENTRY\" only in letter case"), className);
    ASSERT_EQ(Tool({QStringLiteral("attach"), event_, QStringLiteral("NOTES"), Path("notes.txt")})
                  .exitCode,
              0);
    // The attach above succeeded and changed the event, so the reference bytes are taken anew for
    // the refusal that follows.
    eventBytes_ = ReadBytes(QStringLiteral("event.kavro"));
    ExpectRefused(
        Tool({QStringLiteral("attach"), event_, QStringLiteral("notes"), Path("notes.txt")}), 2,
        QStringLiteral("differs from \"NOTES\" only in letter case"), QStringLiteral("notes"));
    EXPECT_EQ(Counts(event_).files.size(), 2); // Entry.dat and the notes
}

TEST_F(ToolInputTest, CsvTextInACodePageIsImportedOnlyWhenItReadsCleanly) {
    // 0xFC is ü in windows-1252 but never valid in UTF-8, so the name can be read only through a
    // code page.
    WriteText(QStringLiteral("runners.csv"), "number,name1\n2001,M\xFCller\n");
    const ToolRun imported =
        Tool({QStringLiteral("import-runners"), event_, QStringLiteral("runners.csv")});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_TRUE(imported.out.contains(QStringLiteral("read as windows-1252")));
    auto client = ConnectedClient(event_);
    const RunnerPtr runner = client->EventSystem()->DataSystem()->Runner("RUNNER_2001");
    ASSERT_TRUE(runner);
    EXPECT_EQ(runner->RunnerName(), QStringLiteral("Müller"));
    // The client is let go first, so that the new reference bytes are not read while it still has
    // the event open.
    client.reset();

    eventBytes_ = ReadBytes(QStringLiteral("event.kavro"));
    // 0x81 has no character in windows-1252, so this name is neither UTF-8 nor clean in the code
    // page that worked above.
    WriteText(QStringLiteral("runners.csv"), "number,name1\n2002,M\xFC\x81ller\n");
    ExpectRefused(Tool({QStringLiteral("import-runners"), event_, QStringLiteral("runners.csv")}),
                  1, QStringLiteral("KAVRO_ANSI_CODEPAGE"), QStringLiteral("no clean code page"));
    // The name has the bytes accepted above as windows-1252. In CP932, 0xFC starts a two-byte
    // character and takes the l (0x6C) as its second byte, a pair without a character. The
    // configured code page must decide, with no return to windows-1252.
    WriteText(QStringLiteral("runners.csv"), "number,name1\n2002,M\xFCller\n");
    ExpectRefused(Tool({QStringLiteral("import-runners"), event_, QStringLiteral("runners.csv")},
                       {{QStringLiteral("KAVRO_ANSI_CODEPAGE"), QStringLiteral("CP932")}}),
                  1, QStringLiteral("the encoding KAVRO_ANSI_CODEPAGE names"),
                  QStringLiteral("configured CP932"));
}

TEST_F(ToolInputTest, UseChangesOneKeyOrLeavesTheFileAsItIs) {
    QDir().mkpath(Path(QStringLiteral("config/Kavro2")));
    const QString ini = QStringLiteral("config/Kavro2/KavroClient.ini");
    const QStringList use{QStringLiteral("use"), event_, QStringLiteral("--identity"),
                          QStringLiteral("RelayEntry")};
    // Holds what a careless rewrite would lose: a comment, another section, CRLF line ends and a
    // key after Event. The expected bytes differ in the value of Event alone.
    WriteText(ini, "; desk 7\r\n[Client]\r\nTerminalName=DESK7\r\n[RelayEntry]\r\n"
                   "Event=/old.kavro\r\nColour=blue\r\n");
    const ToolRun changed = Tool(use);
    ASSERT_EQ(changed.exitCode, 0) << changed.err.toStdString();
    EXPECT_EQ(ReadBytes(ini), "; desk 7\r\n[Client]\r\nTerminalName=DESK7\r\n[RelayEntry]\r\n"
                              "Event=" +
                                  event_.toUtf8() + "\r\nColour=blue\r\n");

    // The encoder writes no byte order mark by default, so the first case puts FF FE in front
    // itself.
    QStringEncoder utf16(QStringConverter::Utf16LE);
    const struct {
        const char* label;
        QByteArray content;
        const char* reason;
    } refused[] = {
        {"UTF-16 with another identity's event",
         QByteArray("\xFF\xFE") +
             QByteArray(utf16.encode(QStringLiteral("[CardpairFoot]\r\nEvent=/foot.kavro\r\n"))),
         "UTF-16"},
        {"junk lines", "[RelayEntry]\nEvent=/old.kavro\nthis is not a setting\n",
         "line 3 is neither"},
        {"not UTF-8", "[RelayEntry]\nEvent=/caf\xE9.kavro\n", "not UTF-8"},
    };
    // The file compared here is the settings file, so ExpectRefused does not fit. In the last case
    // 0xE9 would open a three-byte sequence in UTF-8, which the full stop after it breaks.
    for (const auto& c : refused) {
        WriteText(ini, c.content);
        const ToolRun run = Tool(use);
        EXPECT_EQ(run.exitCode, 1) << c.label;
        EXPECT_TRUE(run.err.contains(QStringLiteral("was left as it is")) &&
                    run.err.contains(QString::fromUtf8(c.reason)))
            << c.label << ": " << run.err.toStdString();
        EXPECT_EQ(run.err.count(u'\n'), 1);
        EXPECT_TRUE(run.out.isEmpty()) << "no success is reported";
        EXPECT_EQ(ReadBytes(ini), c.content) << c.label;
    }
}

} // namespace
} // namespace kavro::client::test
