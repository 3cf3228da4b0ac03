// The tool under faults: a full disk never empties a file that was whole, a
// damaged event is reported, and an entry list that the desks could not load
// is not attached over the one they work with.

#include "SmallDisk.h"
#include "ToolTestSupport.h"

#include <QDir>

namespace kavro::client::test {
namespace {

using kavro::test::SmallDisk;

QByteArray StoredEntryList(const QString& event) {
    QString error;
    auto store = OpenEventStore(event, &error);
    std::optional<QByteArray> content;
    EXPECT_TRUE(store && store->ReadFile(QStringLiteral("ENTRY"), QStringLiteral("Entry.dat"),
                                         &content, &error))
        << error.toStdString();
    return content.value_or(QByteArray("<none>"));
}

// Makes the folder if needed and replaces the whole file. The flush belongs to the result: QFile
// buffers what is written, so a full disk may show only when the buffer goes out.
bool WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

// A file that cannot be opened gives "<missing>" and not an empty array, so a comparison can tell
// a lost file from an emptied one.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST_F(ToolTest, AnEntryListTheDesksCannotLoadIsNotAttached) {
    const QString event = CreateEvent();
    // Taken once before the loop; each refused list must leave exactly these bytes in place.
    const QByteArray before = StoredEntryList(event);
    struct Case {
        const char* what;
        QByteArray content;
        QHash<QString, QString> environment;
    };
    // The UTF-16 case has its length spelled out because the text contains zero bytes: 2 for the
    // mark, 10 for five letters and 1 stray byte make 13. The marks are literals of their own
    // because the E that follows is a hex digit and would otherwise be read as part of the escape
    // before it.
    const Case cases[] = {
        {"an empty file", QByteArray(), {}},
        {"UTF-16 of an odd length",
         QByteArray("\xFF\xFE"
                    "E\0n\0t\0r\0y\0x",
                    13),
         {}},
        {"marked as UTF-8, with bytes that are not",
         QByteArray("\xEF\xBB\xBF"
                    "EntryNo\r\n12\xFF\r\n"),
         {}},
        {"a heading without entries", QByteArray("EntryNo\r\n"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(QStringLiteral("list.txt"), c.content);
        // The list goes in under the name Entry.dat, the one StoredEntryList reads, so a wrongly
        // accepted file would replace the list that is compared.
        const ToolRun attach =
            Tool({QStringLiteral("attach"), event, QStringLiteral("ENTRY"),
                  QStringLiteral("list.txt"), QStringLiteral("--as"), QStringLiteral("Entry.dat")},
                 c.environment);
        EXPECT_EQ(attach.exitCode, 1) << attach.err.toStdString();
        EXPECT_TRUE(attach.err.contains(QStringLiteral("is not attached")))
            << attach.err.toStdString();
        // Exactly one line break means that the reason is said in one line, without follow-up
        // errors.
        EXPECT_EQ(attach.err.count(u'\n'), 1) << attach.err.toStdString();
        EXPECT_EQ(StoredEntryList(event), before);
    }
    // A list with entries and a bad line is attached; its errors are named.
    WriteText(QStringLiteral("list.txt"), "EntryNo\r\n1\r\nnot a number\r\n2\r\n");
    // The counterpart to the refusals: one bad line among good ones must not stop the others. The
    // exit code is 0, the errors are still reported on the error stream, and the stored list has
    // changed.
    const ToolRun attach =
        Tool({QStringLiteral("attach"), event, QStringLiteral("ENTRY"), QStringLiteral("list.txt"),
              QStringLiteral("--as"), QStringLiteral("Entry.dat")});
    EXPECT_EQ(attach.exitCode, 0) << attach.err.toStdString();
    EXPECT_TRUE(attach.err.contains(QStringLiteral("error(s)"))) << attach.err.toStdString();
    EXPECT_NE(StoredEntryList(event), before);
}

TEST_F(ToolTest, ADamagedEventFileIsReported) {
    const QString event = Path(QStringLiteral("demo.kavro"));
    ASSERT_EQ(Tool({QStringLiteral("demo"), event}).exitCode, 0);
    // The event is read once while it is whole, so the failures below can come only from the
    // damage done next.
    ASSERT_EQ(Tool({QStringLiteral("info"), event}).exitCode, 0);
    // Every page after the first (which holds the schema) overwritten.
    QByteArray bytes = FileBytes(event);
    // Makes sure that there are several pages of 4096 bytes to overwrite; with a single page the
    // loop below would change nothing.
    ASSERT_GT(bytes.size(), 3 * 4096);
    // Starts at byte 4096, which keeps the SQLite header at the front. The file still looks like a
    // database, and the damage is met only when its contents are read.
    for (qsizetype i = 4096; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(0x5A);
    ASSERT_TRUE(WriteFileBytes(event, bytes));

    // Two commands that read and one that writes, since each may come upon the damage at a
    // different place. All three must end with exit code 1 and a single line that says "damaged".
    for (const QStringList& command :
         {QStringList{QStringLiteral("info"), event}, QStringList{QStringLiteral("results"), event},
          QStringList{QStringLiteral("send"), event, QStringLiteral("ENTRY"),
                      QStringLiteral("ENTRY_INDIVIDUAL"), QStringLiteral("RUNNER_1001"),
                      QStringLiteral("ENTRY_12")}}) {
        SCOPED_TRACE(command.first().toStdString());
        const ToolRun run = Tool(command);
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("damaged"))) << run.err.toStdString();
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
    }
}

TEST_F(ToolTest, AFullDiskNeverEmptiesAFileThatWasWhole) {
    SmallDisk disk(Path(QStringLiteral("disk")), 256);
    // Mounting a file system is not possible on every machine, so the test is skipped there and
    // does not fail.
    if (!disk.Mounted())
        GTEST_SKIP() << SmallDisk::kCannotMount;
    // A settings file of 16 KB with LF line ends, and a whole result list.
    const QString config = disk.Path(QStringLiteral("config"));
    // The tool is pointed at this folder through XDG_CONFIG_HOME further down, so it finds these
    // settings and not those of the user who runs the tests.
    const QString settings = config + QStringLiteral("/Kavro2/KavroClient.ini");
    QByteArray ini = "[RelayEntry]\nEvent=/somewhere/old.kavro\n";
    // The size matters: the file has to be larger than the 4096 bytes of room left below, so that
    // a rewritten copy can be started but not finished.
    while (ini.size() < 16 * 1024)
        ini += "; a comment line of the officials, kept byte for byte\n";
    ASSERT_TRUE(WriteFileBytes(settings, ini));
    // The events for this part lie outside the small disk. Reading them cannot fail for lack of
    // room, and only the settings and the result list meet the full disk.
    const QString foot = Path(QStringLiteral("foot.kavro"));
    ASSERT_EQ(Tool({QStringLiteral("demo-cardpair"), foot, Path(QStringLiteral("score.kavro")),
                    QStringLiteral("--with-readouts")})
                  .exitCode,
              0);
    const QString results = disk.Path(QStringLiteral("results.html"));
    ASSERT_EQ(Tool({QStringLiteral("results"), foot, QStringLiteral("--format"),
                    QStringLiteral("html"), QStringLiteral("--output"), results})
                  .exitCode,
              0);
    const QByteArray list = FileBytes(results);
    // Guards the comparison at the end: a list that was nearly empty from the start would prove
    // little by staying the same.
    ASSERT_GT(list.size(), 1000);

    // A little room is the harder case for the settings: opening and the first bytes may succeed,
    // and the failure comes in the middle of the file.
    ASSERT_TRUE(disk.Fill(4096));
    const ToolRun use = Tool(
        {QStringLiteral("use"), foot, QStringLiteral("--identity"), QStringLiteral("RelayEntry")},
        {{QStringLiteral("XDG_CONFIG_HOME"), config}});
    EXPECT_EQ(use.exitCode, 1) << use.out.toStdString();
    EXPECT_FALSE(use.out.contains(QStringLiteral("now connects"))) << use.out.toStdString();
    // The old settings must be there in full, neither emptied nor cut off, and the tool must not
    // have claimed success on its output.
    EXPECT_EQ(FileBytes(settings), ini);

    // Now without any room, and over a result list that already exists: the failed write has to
    // leave the earlier list as it was.
    ASSERT_TRUE(disk.Fill(0));
    const ToolRun write = Tool({QStringLiteral("results"), foot, QStringLiteral("--format"),
                                QStringLiteral("html"), QStringLiteral("--output"), results});
    EXPECT_EQ(write.exitCode, 1) << write.out.toStdString();
    EXPECT_FALSE(write.out.contains(QStringLiteral("Wrote"))) << write.out.toStdString();
    EXPECT_TRUE(write.err.contains(QStringLiteral("cannot be written"))) << write.err.toStdString();
    EXPECT_EQ(FileBytes(results), list);

    // An event on a disk without any room left: it is read as ever, and a
    // write is refused as what it is.
    disk.Free();
    // The room was freed first because creating the event has to succeed; the disk is filled again
    // only once the event is whole.
    const QString event = disk.Path(QStringLiteral("event.kavro"));
    ASSERT_EQ(
        Tool({QStringLiteral("create"), event, QStringLiteral("--name"), QStringLiteral("Full")})
            .exitCode,
        0);
    ASSERT_TRUE(disk.Fill(0));
    const ToolRun info = Tool({QStringLiteral("info"), event});
    EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
    // The CSV file is written beside the small disk, so the import can read it and fails only
    // where it writes to the event.
    WriteText(QStringLiteral("r.csv"), "number,name1\n5,Full Disk\n");
    const ToolRun import =
        Tool({QStringLiteral("import-runners"), event, Path(QStringLiteral("r.csv"))});
    EXPECT_EQ(import.exitCode, 1) << import.out.toStdString();
    EXPECT_TRUE(import.err.contains(QStringLiteral("full"))) << import.err.toStdString();
    // A failed write could be mistaken for a file of the wrong kind, which would send the user
    // looking in the wrong place, so that text is ruled out as well.
    EXPECT_FALSE(import.err.contains(QStringLiteral("not a Kavro event")))
        << import.err.toStdString();
    // The event was created without runners, so any count but 0 would mean that part of the
    // refused import stayed.
    EXPECT_EQ(Counts(event).runners, 0);
}

} // namespace
} // namespace kavro::client::test
