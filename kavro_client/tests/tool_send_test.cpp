// kavro-event send: a command file is stored as the same commands sent one by
// one, all or nothing, and the entries send accepts are exactly those the
// desk loads from the entry list.

#include "ServerTestDatabase.h"
#include "ToolTestSupport.h"

#include <QDir>
#include <QStringEncoder>

namespace kavro::client::test {
namespace {

// The fields of a record line from field 3 on (command and words), and its
// terminal: what a sent command leaves besides its sequence number and time.
QStringList CommandsOf(const QString& recordsOutput) {
    QStringList commands;
    for (const QString& line : recordsOutput.split(u'\n', Qt::SkipEmptyParts)) {
        QStringList fields = line.split(u',');
        commands.append(fields[1] + u' ' + fields.mid(3).join(u' '));
    }
    return commands;
}

const QStringList kCommands = {
    QStringLiteral("ENTRY_RELAY RELAY_TEAM_1 ENTRY_12 ENTRY_7 ENTRY_12 ENTRY_7"),
    QStringLiteral("ENTRY_INDIVIDUAL RUNNER_1001 ENTRY_12"),
    QStringLiteral("ENTRY_REMOVE_RELATION RUNNER_11 ENTRY_12"),
    QStringLiteral("ENTRY_CANCEL ENTRY_7"),
    QStringLiteral("ENTRY_RELAY RELAY_TEAM_3 ENTRY_7 ENTRY_7 ENTRY_12"),
};

class ToolSendTest : public ToolTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        if (!UseBackend(GetParam()))
            GTEST_SKIP() << "no test server: scripts/test starts one (KAVRO_TEST_PG)";
        ToolTest::SetUp();
        QDir().mkpath(Path(QStringLiteral("config/Kavro2")));
        WriteText(QStringLiteral("config/Kavro2/KavroClient.ini"),
                  "[RelayEntry]\nTerminalName=DESK9\n");
    }
};

TEST_P(ToolSendTest, AFileStoresWhatTheSameSendsStore) {
    const QString oneByOne = CreateEvent(QStringLiteral("one.kavro"));
    const QString fromFile = CreateEvent(QStringLiteral("file.kavro"));
    for (const QString& command : kCommands) {
        const ToolRun run =
            Tool(QStringList{QStringLiteral("send"), oneByOne, QStringLiteral("ENTRY")} +
                 command.split(u' '));
        ASSERT_EQ(run.exitCode, 0) << command.toStdString() << ": " << run.err.toStdString();
    }
    // Blanks and tabs between the words; lines of blanks are skipped.
    QByteArray file;
    for (const QString& command : kCommands)
        file += "  " + command.toUtf8().replace(' ', " \t ") + "\r\n\t\n";
    WriteText(QStringLiteral("commands.txt"), file);
    const ToolRun run = Tool({QStringLiteral("send"), fromFile, QStringLiteral("ENTRY"),
                              QStringLiteral("--file"), Path(QStringLiteral("commands.txt"))});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Stored 5 entry command(s)")));

    const ToolRun sent = Tool({QStringLiteral("records"), oneByOne});
    const ToolRun filed = Tool({QStringLiteral("records"), fromFile});
    ASSERT_EQ(sent.exitCode, 0);
    EXPECT_EQ(CommandsOf(filed.out), CommandsOf(sent.out));
    ASSERT_EQ(CommandsOf(sent.out).size(), kCommands.size());
    EXPECT_EQ(CommandsOf(sent.out)[1],
              QStringLiteral("DESK9 ENTRY_INDIVIDUAL RUNNER_1001 ENTRY_12"));
    const ToolRun useSent = Tool({QStringLiteral("entry-use"), oneByOne});
    const ToolRun useFiled = Tool({QStringLiteral("entry-use"), fromFile});
    ASSERT_EQ(useSent.exitCode, 0) << useSent.err.toStdString();
    EXPECT_EQ(useFiled.out, useSent.out);
}

// A file of more commands than records reads in one page is stored whole,
// or not at all when its last lines hold one the event refuses; records
// lists them all in order, from any record on.
TEST_P(ToolSendTest, ALongFileIsStoredWholeAndListedInOrder) {
    const QString event = CreateEvent();
    constexpr int kLines = 10000;
    QByteArray file;
    for (int i = 0; i < kLines; ++i)
        file += kCommands[i % kCommands.size()].toUtf8() + '\n';
    WriteText(QStringLiteral("long.txt"),
              file + "ENTRY_CANCEL ENTRY_7\nENTRY_INDIVIDUAL RUNNER_9999 ENTRY_12\n");
    const ToolRun refused = Tool({QStringLiteral("send"), event, QStringLiteral("ENTRY"),
                                  QStringLiteral("--file"), Path(QStringLiteral("long.txt"))});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral(":%1: ").arg(kLines + 2)))
        << refused.err.toStdString();
    EXPECT_EQ(Counts(event).records, 0);

    WriteText(QStringLiteral("long.txt"), file);
    const ToolRun sent = Tool({QStringLiteral("send"), event, QStringLiteral("ENTRY"),
                               QStringLiteral("--file"), Path(QStringLiteral("long.txt"))});
    ASSERT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    EXPECT_EQ(Counts(event).records, kLines);
    // Sequence numbers go up (a server may leave gaps where a transaction
    // was rolled back).
    const auto sequenceOf = [](const QString& line) {
        return line.section(u',', 0, 0).section(u'\t', 1).toLongLong();
    };
    const QStringList all =
        Tool({QStringLiteral("records"), event}).out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(all.size(), kLines);
    for (const int skipped : {0, 4095, 4096, 8193, kLines}) {
        SCOPED_TRACE(skipped);
        const qint64 after = skipped == 0 ? 0 : sequenceOf(all[skipped - 1]);
        const ToolRun records =
            Tool({QStringLiteral("records"), event, QStringLiteral("--class"),
                  QStringLiteral("ENTRY"), QStringLiteral("--after"), QString::number(after)});
        ASSERT_EQ(records.exitCode, 0) << records.err.toStdString();
        const QStringList lines = records.out.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), kLines - skipped);
        qint64 previous = after;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(lines[i], all[skipped + i]);
            ASSERT_GT(sequenceOf(lines[i]), previous);
            previous = sequenceOf(lines[i]);
            ASSERT_EQ(lines[i].split(u',').mid(3).join(u' '),
                      kCommands[(skipped + i) % kCommands.size()]);
        }
    }
}

TEST_P(ToolSendTest, OneBadLineRefusesTheWholeFile) {
    const QString event = CreateEvent();
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"ENTRY_MOVE ENTRY_12", "the command is ENTRY_RELAY"},
        {"ENTRY_CANCEL", "ENTRY_CANCEL takes 1 word"},
        {"ENTRY_INDIVIDUAL RUNNER_1001 ENTRY_12 ENTRY_7", "ENTRY_INDIVIDUAL takes 2 word"},
        {"ENTRY_CANCEL ENTRY_12,ENTRY_7", "comma"},
        {"ENTRY_INDIVIDUAL RUNNER_9999 ENTRY_12", "the runner \"RUNNER_9999\" is not in the event"},
        {"ENTRY_CANCEL ENTRY_99", "the entry \"ENTRY_99\" is not in the event's entry list"},
        {"ENTRY_RELAY RELAY_TEAM_9 ENTRY_12", "the relay team \"RELAY_TEAM_9\" is not in"},
        {"ENTRY_RELAY RELAY_TEAM_3 ENTRY_12 ENTRY_7", "has 3 legs, so the command takes 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        WriteText(QStringLiteral("bad.txt"), QByteArray("ENTRY_CANCEL ENTRY_12\n"
                                                        "ENTRY_INDIVIDUAL RUNNER_1001 ENTRY_7\n") +
                                                 c.line + "\nENTRY_CANCEL ENTRY_7\n");
        const ToolRun run = Tool({QStringLiteral("send"), event, QStringLiteral("ENTRY"),
                                  QStringLiteral("--file=") + Path(QStringLiteral("bad.txt"))});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(Path(QStringLiteral("bad.txt")) + QStringLiteral(":3: ")))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.reason))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("nothing was stored")));
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
        EXPECT_EQ(Counts(event).records, 0);
    }
}

TEST_F(ToolTest, ACommandFileIsARegularFileOfBoundedSize) {
    const QString event = CreateEvent();
    QDir().mkpath(Path(QStringLiteral("folder")));
    WriteText(QStringLiteral("empty.txt"), " \n\n");
    const struct {
        QString file;
        int exitCode;
        const char* messagePart;
    } cases[] = {
        {Path(QStringLiteral("missing.txt")), 2, "missing.txt"},
        {Path(QStringLiteral("folder")), 2, "folder"},
        {QStringLiteral("/dev/zero"), 2, "/dev/zero"},
        {Path(QStringLiteral("empty.txt")), 1, "holds no command"},
    };
    for (const auto& c : cases) {
        const ToolRun run = Tool({QStringLiteral("send"), event, QStringLiteral("ENTRY"),
                                  QStringLiteral("--file"), c.file});
        EXPECT_EQ(run.exitCode, c.exitCode)
            << c.file.toStdString() << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.messagePart))) << run.err.toStdString();
    }
    EXPECT_EQ(
        Tool({QStringLiteral("send"), event, QStringLiteral("ENTRY"), QStringLiteral("--file")})
            .exitCode,
        2);
    EXPECT_EQ(Counts(event).records, 0);
}

// send accepts an entry exactly when the desk's loader has it, however the
// list writes its numbers and wherever its number column is: both when it
// reads the list (a list stored without keys) and when it looks the entries
// up in the keys that attach stored with the list.
TEST_F(ToolTest, SendAcceptsTheEntriesTheDeskLoads) {
    const struct {
        const char* label;
        QByteArray list;
        bool loadsSome = false; // checked, so that an encoding case cannot pass empty
    } lists[] = {
        {"number column last, commas",
         "Name,Club,EntryNo\r\nTaro,A,0012\r\nJiro,B,&H7\r\nSaburo,C,4.6\r\n,,\r\nShiro,D,x\r\n"},
        {"two number columns, the last counts",
         "No\tName\tEntryNo\r\n1\tTaro\t12\r\n2\tJiro\t7\r\n"},
        {"blank lines before the heading", "\r\n\r\nNo\tName\r\n 12 \tTaro\r\n1 2\tJiro\r\n"},
        {"duplicate option headings load nothing", "No\tColour\tColour\r\n12\ta\tb\r\n"},
        {"only a heading", "No\tName\r\n"},
        // The encodings the desk reads: the entries come out the same whether
        // the list is picked from its bytes or decoded as a whole.
        {"UTF-8, japanese", QString::fromUtf8("No\t氏名\r\n12\t山田\r\n7\t太郎 ①\r\n").toUtf8(),
         true},
        {"UTF-8 with a mark",
         "\xEF\xBB\xBF" + QString::fromUtf8("No\t氏名\r\n12\t山田\r\n").toUtf8(), true},
        {"CP932",
         QStringEncoder("CP932").encode(QString::fromUtf8("No\t氏名\r\n12\t山田\r\n7\tｶﾅ\r\n")),
         true},
        {"UTF-16LE with a mark",
         "\xFF\xFE" + QByteArray(QStringEncoder(QStringEncoder::Utf16LE)
                                     .encode(QStringLiteral("No\tName\r\n12\tTaro\r\n"))),
         true},
        {"UTF-8 with a noncharacter", "No\tName\r\n12\tTa\xEF\xBF\xBEro\r\n7\tJiro\r\n", true},
        {"a mark and nothing valid after it", "\xFF\xFE\x00\xD8"},
    };
    const QStringList ids{QStringLiteral("ENTRY_12"), QStringLiteral("entry_7"),
                          QStringLiteral("ENTRY_5"),  QStringLiteral("ENTRY_1"),
                          QStringLiteral("ENTRY_2"),  QStringLiteral("ENTRY_012")};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.label);
        const QString event =
            CreateEvent(QStringLiteral("%1.kavro").arg(qHash(QLatin1String(l.label))), l.list);
        const ToolRun use = Tool(
            {QStringLiteral("entry-use"), event, QStringLiteral("--table"), QStringLiteral("no")});
        ASSERT_EQ(use.exitCode, 0) << use.err.toStdString();
        QSet<int> loaded;
        for (const QString& line : use.out.split(u'\n', Qt::SkipEmptyParts).mid(1))
            loaded.insert(line.section(u'\t', 0, 0).toInt());
        if (l.loadsSome) {
            EXPECT_FALSE(loaded.isEmpty());
        }
        WriteText(QStringLiteral("list.dat"), l.list);
        for (const char* path : {"read from the list", "looked up in the keys"}) {
            SCOPED_TRACE(path);
            for (const QString& id : ids) {
                const ToolRun send = Tool({QStringLiteral("send"), event, QStringLiteral("ENTRY"),
                                           QStringLiteral("ENTRY_CANCEL"), id});
                const QString digits = id.mid(6);
                const bool deskHasIt = !digits.startsWith(u'0') && loaded.contains(digits.toInt());
                EXPECT_EQ(send.exitCode, deskHasIt ? 0 : 1)
                    << id.toStdString() << ": " << send.err.toStdString();
            }
            const ToolRun attach = Tool({QStringLiteral("attach"), event, QStringLiteral("ENTRY"),
                                         Path(QStringLiteral("list.dat")), QStringLiteral("--as"),
                                         QStringLiteral("Entry.dat")});
            if (loaded.isEmpty()) {
                // A list the desks load nothing from is not attached (and so
                // has no keys to look entries up in).
                EXPECT_EQ(attach.exitCode, 1) << attach.err.toStdString();
                break;
            }
            ASSERT_EQ(attach.exitCode, 0) << attach.err.toStdString();
        }
    }
}

// The keys attach stores count only for the list they were worked out from
// and under the encoding setting they were worked out under. The keys below
// hold an entry the list does not, to show which of the two send went by.
TEST_P(ToolSendTest, StoredKeysCountOnlyForTheirListAndEncoding) {
    const QByteArray list = "No\tName\r\n12\tTaro\r\n";
    const QString event = CreateEvent(QStringLiteral("keys.kavro"), list);
    const auto cancel = [&](const QHash<QString, QString>& environment = {}) {
        return Tool({QStringLiteral("send"), event, QStringLiteral("ENTRY"),
                     QStringLiteral("ENTRY_CANCEL"), QStringLiteral("ENTRY_99")},
                    environment)
            .exitCode;
    };
    QString error;
    {
        auto store = OpenEventStore(event, &error);
        ASSERT_TRUE(store) << error.toStdString();
        ASSERT_TRUE(store->AttachFile(QStringLiteral("ENTRY"), QStringLiteral("Entry.dat"), list,
                                      FileKeys{QString(), {12, 99}}, &error))
            << error.toStdString();
    }
    EXPECT_EQ(cancel(), 0) << "the keys count";
    EXPECT_EQ(cancel({{QStringLiteral("KAVRO_ANSI_CODEPAGE"), QStringLiteral("CP932")}}), 1)
        << "another encoding setting reads the list";

    WriteText(QStringLiteral("list.dat"), list);
    const ToolRun attach = Tool({QStringLiteral("attach"), event, QStringLiteral("ENTRY"),
                                 Path(QStringLiteral("list.dat")), QStringLiteral("--as"),
                                 QStringLiteral("ENTRY.DAT")});
    ASSERT_EQ(attach.exitCode, 0) << attach.err.toStdString();
    EXPECT_EQ(cancel(), 1) << "the keys of the new list";
    {
        auto store = OpenEventStore(event, &error);
        ASSERT_TRUE(store) << error.toStdString();
        std::optional<FileKeys> keys;
        ASSERT_TRUE(store->ReadFileKeys(QStringLiteral("ENTRY"), QStringLiteral("Entry.dat"), &keys,
                                        &error));
        ASSERT_TRUE(keys);
        EXPECT_EQ(keys->numbers, QList<int>{12});
    }
    EXPECT_EQ(Counts(event).records, 1) << "only the send the keys let through";
}

INSTANTIATE_TEST_SUITE_P(Backends, ToolSendTest, ::testing::Values(Backend::File, Backend::Server),
                         BackendName);

} // namespace
} // namespace kavro::client::test
