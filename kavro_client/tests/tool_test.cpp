// The kavro-event tool, run as the built program: its error paths, imports
// and the demo event.

#include "DataSystem.h"
#include "ExtraDataSystem.h"
#include "RelayTeam.h"
#include "RelayTeams.h"
#include "Runner.h"
#include "ServerTestDatabase.h"
#include "ToolTestSupport.h"
#include "settings/ClientSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>

#include <tuple>

namespace kavro::client::test {
namespace {

struct ErrorCase {
    QStringList arguments;
    int exitCode;
    const char* messagePart;
};

TEST_F(ToolTest, ErrorsAreOneLineWithAnExitCode) {
    const QString event = CreateEvent();
    const std::vector<ErrorCase> cases = {
        {{}, 2, ""},
        {{QStringLiteral("frobnicate")}, 2, "unknown command \"frobnicate\""},
        {{QStringLiteral("info")}, 2, "missing arguments (usage: kavro-event info EVENT)"},
        {{QStringLiteral("info"), event, QStringLiteral("extra")},
         2,
         "unexpected argument \"extra\""},
        {{QStringLiteral("info"), event, QStringLiteral("--verbose")},
         2,
         "unknown option --verbose"},
        // A file named on the command line that does not exist: a wrong command line.
        {{QStringLiteral("info"), QStringLiteral("absent.kavro")}, 2, "does not exist"},
        {{QStringLiteral("create"), event, QStringLiteral("--name"), QStringLiteral("X")},
         1,
         "already exists"},
        {{QStringLiteral("create"), QStringLiteral("new.kavro")}, 2, "needs a name"},
        {{QStringLiteral("create"), QStringLiteral("new.kavro"), QStringLiteral("--name")},
         2,
         "needs a value"},
        {{QStringLiteral("attach"), event, QStringLiteral("ENTRY"), QStringLiteral("absent.dat")},
         2,
         "cannot be read"},
        {{QStringLiteral("use"), event}, 2, "--identity"},
        {{QStringLiteral("records"), event, QStringLiteral("--after"), QStringLiteral("x")},
         2,
         "--after"},
        {{QStringLiteral("demo"), event}, 1, "already exists"},
        // A server URL that is refused is a wrong command line for every
        // command, and what it holds after the user name is never shown.
        {{QStringLiteral("records"), QStringLiteral("postgresql://kavro:secret@127.0.0.1/x"),
          QStringLiteral("--follow")},
         2,
         "Passwords never go into URLs"},
        {{QStringLiteral("create"), QStringLiteral("postgresql://kavro:secret@127.0.0.1/x"),
          QStringLiteral("--name"), QStringLiteral("X")},
         2,
         "Passwords never go into URLs"},
        {{QStringLiteral("demo"), QStringLiteral("postgresql://kavro:secret@127.0.0.1/x")},
         2,
         "Passwords never go into URLs"},
        {{QStringLiteral("demo-cardpair"), QStringLiteral("foot.kavro"),
          QStringLiteral("postgresql://kavro:secret@127.0.0.1/x")},
         2,
         "Passwords never go into URLs"},
        {{QStringLiteral("results"), QStringLiteral("postgresql://kavro:secret@127.0.0.1/x")},
         2,
         "Passwords never go into URLs"},
        {{QStringLiteral("entry-use"), QStringLiteral("postgresql://kavro:secret@127.0.0.1/x")},
         2,
         "Passwords never go into URLs"},
        // A URL that cannot be parsed is quoted as typed.
        {{QStringLiteral("info"), QStringLiteral("postgresql://kavro@[127.0.0.1/x")},
         2,
         "\"postgresql://kavro@[127.0.0.1/x\" is not a valid URL"},
        {{QStringLiteral("records"), QStringLiteral("postgresql://kavro@127.0.0.1:port/x"),
          QStringLiteral("--follow")},
         2,
         "\"postgresql://kavro@127.0.0.1:port/x\" is not a valid URL"},
        // ... but a password that ends the host early is still masked.
        {{QStringLiteral("info"), QStringLiteral("postgresql://kavro:se/cret@127.0.0.1/x")},
         2,
         "\"postgresql://kavro:****@127.0.0.1/x\" is not a valid URL"},
    };
    for (const ErrorCase& c : cases) {
        const ToolRun run = Tool(c.arguments);
        const QString label = c.arguments.join(u' ');
        EXPECT_EQ(run.exitCode, c.exitCode) << label.toStdString();
        if (*c.messagePart == 0)
            continue;
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("kavro-event: error: ")))
            << run.err.toStdString();
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.messagePart)))
            << label.toStdString() << ": " << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("secret")) ||
                     run.err.contains(QStringLiteral("cret@")))
            << run.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("foot.kavro"))));
    EXPECT_EQ(Counts(event).files.size(), 1); // nothing changed by the failures
}

TEST_F(ToolTest, VersionPrintsTheVersion) {
    const ToolRun run = Tool({QStringLiteral("--version")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("kavro-event 2.0.0\n"));
    EXPECT_TRUE(run.err.isEmpty());
    EXPECT_TRUE(Tool({QStringLiteral("--help")}).out.contains(QStringLiteral("--version")));
}

// With the programs' language set to Japanese beside the tool, its errors
// stay English, the client library's part of them too.
TEST_F(ToolTest, ErrorsAreInOneLanguageWhateverTheProgramsSpeak) {
    const QString folder = Path(QStringLiteral("ja"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString tool = folder + QStringLiteral("/kavro-event");
    const QString built = QFileInfo(QStringLiteral(KAVRO_EVENT_TOOL)).absolutePath();
    ASSERT_TRUE(QFile::copy(QStringLiteral(KAVRO_EVENT_TOOL), tool));
    ASSERT_TRUE(QFile::copy(built + QStringLiteral("/resource-ja.txt"),
                            folder + QStringLiteral("/resource-ja.txt")));
    QFile settings(folder + QStringLiteral("/Kavro2.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("LANGUAGE=ja\r\n");
    settings.close();
    WriteText(QStringLiteral("notes.kavro"), "not an event\n");
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("entry-use"), QStringLiteral("notes.kavro")},
          QStringList{QStringLiteral("results"), QStringLiteral("notes.kavro"),
                      QStringLiteral("--format"), QStringLiteral("html")}}) {
        const ToolRun run = ToolAt(tool, arguments);
        const QString& err = run.err;
        EXPECT_EQ(run.exitCode, 1) << err.toStdString();
        EXPECT_TRUE(err.startsWith(QStringLiteral("kavro-event: error: "))) << err.toStdString();
        EXPECT_EQ(err.count(u'\n'), 1) << err.toStdString();
        EXPECT_TRUE(std::all_of(err.begin(), err.end(), [](QChar ch) {
            return ch.unicode() < 128;
        })) << err.toStdString();
    }
}

TEST_F(ToolTest, HelpExitsWithZero) {
    const ToolRun overview = Tool({QStringLiteral("--help")});
    EXPECT_EQ(overview.exitCode, 0);
    for (const char* command :
         {"create", "import-runners", "import-teams", "attach", "info", "records", "use", "demo"})
        EXPECT_TRUE(overview.out.contains(QString::fromUtf8(command))) << command;
    const ToolRun one = Tool({QStringLiteral("import-runners"), QStringLiteral("--help")});
    EXPECT_EQ(one.exitCode, 0);
    EXPECT_TRUE(one.out.contains(QStringLiteral("card_memo")));
}

TEST_F(ToolTest, ABadRunnerLineIsReportedAndNothingImported) {
    const QString event = Path(QStringLiteral("new.kavro"));
    ASSERT_EQ(
        Tool({QStringLiteral("create"), event, QStringLiteral("--name"), QStringLiteral("Import")})
            .exitCode,
        0);
    ASSERT_EQ(Tool({QStringLiteral("import-teams"), event, QStringLiteral("teams.csv")}).exitCode,
              2); // the file is missing
    WriteText(QStringLiteral("teams.csv"),
              "number,name,legs,leg1,leg2,leg3\n1,North,3,11,12,\n2,\"South, B\",2,21,22,\n");
    const ToolRun teams =
        Tool({QStringLiteral("import-teams"), event, QStringLiteral("teams.csv")});
    ASSERT_EQ(teams.exitCode, 0) << teams.err.toStdString();
    EXPECT_EQ(Counts(event).teams, 2);
    EXPECT_EQ(Counts(event).emptyPlaces, 1);
    const ToolRun info = Tool({QStringLiteral("info"), event});
    EXPECT_TRUE(info.out.contains(QStringLiteral("Relay teams:    2 (1 place without a runner)\n")))
        << info.out.toStdString();

    const std::vector<std::pair<QByteArray, const char*>> badFiles = {
        {"number,name1,age\n1001,Taro,1\n1002,Jiro,old\n",
         "runners.csv:3: age must be a whole number"},
        {"number,name1\n1001,Taro\n\n1001,Again\n",
         "runners.csv:4: runner 1001 is already in the event"},
        // A runner of the event is updated, on a free place only.
        {"number,team,leg\n11,2,1\n", "runners.csv:2: leg 1 of relay team 2 already has a runner"},
        {"number,team,leg\n1001,1,2\n",
         "runners.csv:2: leg 2 of relay team 1 already has a runner"},
        {"number,team,leg\n1001,2,3\n", "runners.csv:2: relay team 2 has only 2 legs"},
        {"number,team,leg\n1001,7,1\n", "runners.csv:2: relay team 7 is not in the event"},
        {"number,team\n1001,1\n", "runners.csv:2: team and leg go together"},
        {"number,sex\n1001,X\n", "runners.csv:2: sex must be"},
        {"number,nickname\n1001,T\n", "runners.csv:1: unknown column \"nickname\""},
        {"name1\nTaro\n", "runners.csv:1: the column \"number\" is missing"},
        {"number,name1\n1001,\"open\n", "runners.csv:2: a double quote is not closed"},
        {"number\n1001,extra\n", "runners.csv:2: 2 fields but only 1 headings"},
    };
    for (const auto& [content, message] : badFiles) {
        WriteText(QStringLiteral("runners.csv"), content);
        const ToolRun run =
            Tool({QStringLiteral("import-runners"), event, QStringLiteral("runners.csv")});
        EXPECT_EQ(run.exitCode, 1) << message;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(message)))
            << message << " / " << run.err.toStdString();
        EXPECT_EQ(Counts(event).runners, 4) << message;
    }

    WriteText(QStringLiteral("runners.csv"), "Number,Name1,Club1,Age,Sex,Card,Team,Leg\n1001,"
                                             "\"Smith, Jr.\",OK,3,F,123,,\n13,Ken,,1,M,,1,3\n");
    const ToolRun good =
        Tool({QStringLiteral("import-runners"), event, QStringLiteral("runners.csv")});
    ASSERT_EQ(good.exitCode, 0) << good.err.toStdString();
    EXPECT_EQ(Counts(event).runners, 6);
    EXPECT_EQ(Counts(event).emptyPlaces, 0);
}

TEST_F(ToolTest, AttachRecordsAndUse) {
    const QString event = CreateEvent();
    WriteText(QStringLiteral("list.txt"), "EntryNo\r\n1\r\n");
    const ToolRun attach =
        Tool({QStringLiteral("attach"), event, QStringLiteral("ENTRY"), QStringLiteral("list.txt"),
              QStringLiteral("--as"), QStringLiteral("Entry.dat")});
    ASSERT_EQ(attach.exitCode, 0) << attach.err.toStdString();
    const StoreCounts counts = Counts(event);
    ASSERT_EQ(counts.files.size(), 1); // replaced, not added
    EXPECT_EQ(counts.files[0].size, 12);

    CommitElsewhere(event,
                    {change::ExtraCommand{QStringLiteral("ENTRY"), QStringLiteral("ENTRY_RELAY"),
                                          QStringLiteral("RELAY_TEAM_1/zq2wd/ENTRY_1")}});
    const ToolRun records = Tool({QStringLiteral("records"), event});
    ASSERT_EQ(records.exitCode, 0);
    EXPECT_TRUE(records.out.startsWith(QStringLiteral("ENTRY\t1,elsewhere,")));
    EXPECT_TRUE(records.out.contains(QStringLiteral(",ENTRY_RELAY,RELAY_TEAM_1,ENTRY_1\n")));

    const ToolRun use = Tool(
        {QStringLiteral("use"), event, QStringLiteral("--identity"), QStringLiteral("RelayEntry")});
    ASSERT_EQ(use.exitCode, 0) << use.err.toStdString();
    // The setting is the one this process reads (the same XDG_CONFIG_HOME).
    EXPECT_EQ(ClientSettings::Value(QStringLiteral("RelayEntry"), QStringLiteral("Event")), event);
    ClientSystemImpl client;
    client.Init(nullptr, QStringLiteral("RelayEntry"), true);
    client.Connect(QString(), 0);
    ASSERT_TRUE(WaitConnected(client)) << client.LastMessage().toStdString();
    EXPECT_EQ(client.EventLocation(), event);
}

TEST_F(ToolTest, TheDemoEventServesAClient) {
    const QString event = Path(QStringLiteral("demo.kavro"));
    const ToolRun demo = Tool({QStringLiteral("demo"), event});
    ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("Entry.dat"))));
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("Entry-errors.dat"))));

    auto client = ConnectedClient(event);
    RelayTeams* teams = client->EventSystem()->RelayTeams();
    EXPECT_GE(teams->AllTeams().size(), 60);
    for (const RelayTeamPtr& team : teams->AllTeams())
        EXPECT_TRUE(team->MemberCount() == 3 || team->MemberCount() == 4);
    int sprint = 0;
    for (const RunnerPtr& runner : client->EventSystem()->DataSystem()->AllRunners()) {
        if (!runner->RelayTeam()) {
            ++sprint;
            EXPECT_EQ(runner->ObjectId().size(), QStringLiteral("RUNNER_").size() + 4);
        }
    }
    EXPECT_EQ(sprint, 200);
    EXPECT_TRUE(client->EventSystem()->DataSystem()->Runner(QStringLiteral("RUNNER_1001")));
    EXPECT_FALSE(teams->FlagFieldsA().isEmpty());
    EXPECT_FALSE(client->ExtraDataSystem()->FileErrorMode());
    const QStringList lines =
        client->ExtraDataSystem()->ExtraData(QStringLiteral("ENTRY"))->FileLines();
    EXPECT_EQ(lines.size(), 501); // heading and 500 entries
    EXPECT_TRUE(lines.value(0).contains(QStringLiteral("氏名")));

    auto errors = ConnectedClient(Path(QStringLiteral("demo-errors.kavro")));
    const QStringList errorLines =
        errors->ExtraDataSystem()->ExtraData(QStringLiteral("ENTRY"))->FileLines();
    EXPECT_GT(errorLines.size(), 30);
    EXPECT_TRUE(errorLines.contains(QString())); // an empty line among them

    // The twin card reader's two events beside it, sharing some cards.
    auto foot = ConnectedClient(Path(QStringLiteral("demo-foot.kavro")));
    auto score = ConnectedClient(Path(QStringLiteral("demo-score.kavro")));
    const auto knows = [](ClientSystemImpl& cards, int card) {
        return !cards.EventSystem()->DataSystem()->RunnersByCardNumber(card).isEmpty();
    };
    for (const auto& [card, inFoot, inScore] :
         {std::tuple{1001, true, false}, std::tuple{2001, false, true},
          std::tuple{3001, true, true}, std::tuple{9001, false, false}}) {
        EXPECT_EQ(knows(*foot, card), inFoot) << card;
        EXPECT_EQ(knows(*score, card), inScore) << card;
    }
}

// The tool on server events: the same commands as on files, and a server
// that cannot be used fails in good time with one line.
class ServerToolTest : public ToolTest {
protected:
    void SetUp() override {
        if (!UseBackend(Backend::Server))
            GTEST_SKIP() << "no test server";
        ToolTest::SetUp();
    }
};

TEST_F(ServerToolTest, CreateDemoInfoSendAndFollowOnAServerEvent) {
    QString error;
    const QString empty = NewServerDatabase(&error);
    ASSERT_FALSE(empty.isEmpty()) << error.toStdString();
    const ToolRun created = Tool({QStringLiteral("create"), empty, QStringLiteral("--name"),
                                  QStringLiteral("Server Relay")});
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    const ToolRun again =
        Tool({QStringLiteral("create"), empty, QStringLiteral("--name"), QStringLiteral("Again")});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("already holds an event")))
        << again.err.toStdString();

    const QString demo = NewServerDatabase(&error);
    ASSERT_EQ(Tool({QStringLiteral("demo"), demo}).exitCode, 0);
    const ToolRun info = Tool({QStringLiteral("info"), demo});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("Database:       ") + demo))
        << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("Relay teams:    64"))) << info.out.toStdString();

    QProcess follow;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
    follow.setProcessEnvironment(environment);
    follow.start(QStringLiteral(KAVRO_EVENT_TOOL),
                 {QStringLiteral("records"), demo, QStringLiteral("--follow")});
    ASSERT_TRUE(follow.waitForStarted());
    QTest::qWait(1000);
    const ToolRun sent = Tool({QStringLiteral("send"), demo, QStringLiteral("ENTRY"),
                               QStringLiteral("ENTRY_CANCEL"), QStringLiteral("ENTRY_3")});
    ASSERT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    QString followed;
    EXPECT_TRUE(WaitFor(
        [&] {
            followed += QString::fromUtf8(follow.readAllStandardOutput());
            return followed.contains(QStringLiteral(",ENTRY_CANCEL,ENTRY_3"));
        },
        10000))
        << followed.toStdString();
    follow.kill();
    follow.waitForFinished();
    EXPECT_EQ(followed.count(u'\n'), 1) << followed.toStdString();
    const ToolRun records = Tool({QStringLiteral("records"), demo});
    EXPECT_EQ(records.out, followed);
}

TEST_F(ServerToolTest, AServerThatCannotBeUsedFailsWithOneLineInTime) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    // A URL with a password is refused as a wrong command line.
    const std::vector<std::tuple<QString, int, const char*>> cases = {
        {QStringLiteral("postgresql://kavro@127.0.0.1:%1/x").arg(silent.serverPort()), 1,
         "timeout"},
        {QStringLiteral("postgresql://kavro@127.0.0.1:%1/x").arg(closedPort), 1, "refused"},
        {QStringLiteral("postgresql://kavro:secret@127.0.0.1/x"), 2, "never go into URLs"},
    };
    for (const auto& [url, exitCode, part] : cases) {
        QElapsedTimer clock;
        clock.start();
        const ToolRun run = Tool({QStringLiteral("info"), url});
        EXPECT_LT(clock.elapsed(), 15000) << url.toStdString();
        EXPECT_EQ(run.exitCode, exitCode) << url.toStdString();
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(part))) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("secret"))) << run.err.toStdString();
    }
}

} // namespace
} // namespace kavro::client::test
