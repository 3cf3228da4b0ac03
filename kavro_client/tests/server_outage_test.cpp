// A server that goes away while clients are connected: they stay connected
// but offline, refuse changes, come back by themselves and catch up.

#include "ClientTestSupport.h"
#include "DataSystem.h"
#include "OperationLog.h"
#include "Runner.h"
#include "ServerTestDatabase.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

namespace kavro::client::test {
namespace {

// Going offline and coming back each need the clients to notice by themselves, so these waits get
// 20 s. A wait ends as soon as its condition holds.
constexpr int kOutageWaitMs = 20000;

// A throwaway cluster of this test alone, so it can be stopped without
// disturbing the other tests' server: in a new private folder, its password
// file joined to this process's own.
class PrivateCluster {
public:
    ~PrivateCluster() { Run({QStringLiteral("remove"), dir_.path()}); }

    bool Start(QString* error) {
        // Below the range the system takes the ports of outgoing
        // connections from, so that none of the other tests' connections
        // holds this port while the server is down; a random start keeps
        // two test processes apart.
        QString port;
        const int first = 20000 + QRandomGenerator::global()->bounded(10000);
        if (!Run({QStringLiteral("free-port"), QString::number(first)}, error, &port))
            return false;
        port_ = port.trimmed().toUShort();
        if (!dir_.isValid()) {
            *error = dir_.errorString();
            return false;
        }
        QString passwordFile;
        return Run({QStringLiteral("start"), dir_.path(), QString::number(port_)}, error) &&
               Run({QStringLiteral("passfile"), dir_.path()}, error, &passwordFile) &&
               AddServerPasswords(passwordFile.trimmed(), error);
    }
    bool Stop(QString* error) { return Run({QStringLiteral("stop"), dir_.path()}, error); }
    bool Restart(QString* error) { return Run({QStringLiteral("start"), dir_.path()}, error); }
    QString NewDatabase(const QString& name, QString* error) {
        QString url;
        return Run({QStringLiteral("createdb"), name, dir_.path()}, error, &url) ? url.trimmed()
                                                                                 : QString();
    }

private:
    // Success needs all three: finished within 120 s, no crash, and exit code 0. The output is
    // handed over in either case, the error text only after a failure.
    bool Run(const QStringList& arguments, QString* error = nullptr, QString* output = nullptr) {
        QProcess script;
        script.start(QStringLiteral(KAVRO_PG_CLUSTER_SCRIPT), arguments);
        const bool ok = script.waitForFinished(120000) &&
                        script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
        if (output)
            *output = QString::fromUtf8(script.readAllStandardOutput());
        if (!ok && error)
            *error = QString::fromUtf8(script.readAllStandardError());
        return ok;
    }

    quint16 port_ = 0;
    QTemporaryDir dir_;
};

class ServerOutageTest : public ClientTest {
protected:
    void SetUp() override {
        // The common test server is only the sign that server tests can run here; the test then
        // uses its own cluster. The skip leaves SetUp before anything is started.
        if (TestServerUrl().isEmpty())
            GTEST_SKIP() << "no test server";
        ClientTest::SetUp();
        QString error;
        ASSERT_TRUE(cluster_.Start(&error)) << error.toStdString();
        const QString url = cluster_.NewDatabase(QStringLiteral("outage"), &error);
        ASSERT_FALSE(url.isEmpty()) << error.toStdString();
        // This store is local to SetUp and closed at its end, so only the clients of the test are
        // connected when the server stops.
        auto store = CreateEventStore(url, QStringLiteral("Outage"), QStringLiteral("OUT"), &error);
        ASSERT_TRUE(store) << error.toStdString();
        RunnerRow runner;
        runner.number = 1001;
        ASSERT_TRUE(store->Import({}, {runner}, &error)) << error.toStdString();
        url_ = url;
    }

    PrivateCluster cluster_;
    QString url_;
};

TEST_F(ServerOutageTest, ClientsGoOfflineRefuseChangesAndCatchUpWhenTheServerIsBack) {
    auto desk = ConnectedClient(url_);
    auto other = ConnectedClient(url_);
    EventRecorder seen(*other);
    QSignalSpy deskOnline(desk.get(), &ClientSystem::OnlineChanged);
    ASSERT_TRUE(desk->IsOnline() && other->IsOnline());

    QString error;
    ASSERT_TRUE(cluster_.Stop(&error)) << error.toStdString();
    ASSERT_TRUE(WaitFor([&] { return !desk->IsOnline() && !other->IsOnline(); }, kOutageWaitMs));
    EXPECT_EQ(desk->State(), ClientSystem::kStateConnected); // still connected, offline
    EXPECT_EQ(deskOnline.count(), 1);
    EXPECT_TRUE(desk->LastMessage().contains(QStringLiteral("cannot be reached")))
        << desk->LastMessage().toStdString();
    EXPECT_TRUE(desk->EventSystem()->DataSystem()->Runner(QStringLiteral("RUNNER_1001")));

    // A registration meanwhile is refused at once, with the reason, and kept
    // with its log line; the flush after it neither stores nor lists it.
    ChangesData* changes = desk->EventSystem()->ChangesData();
    OperationLog* log = desk->OperationLog();
    changes->ChangeRunnerMemo(QStringLiteral("RUNNER_1001"), QStringLiteral("offline"));
    changes->AddExtraCommand(QStringLiteral("ENTRY"), QStringLiteral("ENTRY_CANCEL"),
                             QStringLiteral("ENTRY_1"));
    log->Add(1, QString(), QStringLiteral("cancel 1"));
    EXPECT_FALSE(changes->CommitChanges());
    log->Flush();
    EXPECT_EQ(changes->PendingCount(), 3);
    EXPECT_TRUE(desk->LastMessage().startsWith(QStringLiteral("Nothing was saved (the 2 queued")))
        << desk->LastMessage().toStdString();
    EXPECT_TRUE(log->Lines().isEmpty());

    // Back: both clients return by themselves; what was committed while they
    // were away arrives once.
    ASSERT_TRUE(cluster_.Restart(&error)) << error.toStdString();
    CommitElsewhere(url_,
                    {change::ExtraCommand{QStringLiteral("ENTRY"), QStringLiteral("ENTRY_CANCEL"),
                                          QStringLiteral("ENTRY_2")}});
    ASSERT_TRUE(WaitFor([&] { return desk->IsOnline() && other->IsOnline(); }, kOutageWaitMs));
    EXPECT_EQ(deskOnline.count(), 2);
    ASSERT_TRUE(WaitFor([&] { return seen.RecordLines().size() == 1; }, kOutageWaitMs));

    // The kept registration goes through now, and reaches the other client.
    EXPECT_TRUE(changes->CommitChanges()) << desk->LastMessage().toStdString();
    ASSERT_TRUE(WaitFor([&] { return seen.RecordLines().size() == 2; }, kOutageWaitMs));
    EXPECT_TRUE(seen.RecordLines()[0].endsWith(QStringLiteral(",ENTRY_CANCEL,ENTRY_2")));
    EXPECT_TRUE(seen.RecordLines()[1].endsWith(QStringLiteral(",ENTRY_CANCEL,ENTRY_1")));
    EXPECT_TRUE(WaitFor([&] {
        return other->EventSystem()->DataSystem()->Runner(QStringLiteral("RUNNER_1001"))->Memo() ==
               QStringLiteral("offline");
    }));
    QTest::qWait(500);
    EXPECT_EQ(seen.RecordLines().size(), 2); // nothing twice
    // The log line went with the registration, once.
    ASSERT_EQ(log->Lines().size(), 1);
    EXPECT_EQ(log->Lines()[0].text, QStringLiteral("cancel 1"));
    QString error2;
    auto store = OpenEventStore(url_, &error2);
    ChangeSet all;
    ASSERT_TRUE(store && store->ReadChanges(StoreMarks(), &all, &error2)) << error2.toStdString();
    EXPECT_EQ(all.logLines.size(), 1);
}

// A program running beside the tests: its lines on standard output and on
// standard error, as they come.
class ProgramRun {
public:
    ProgramRun(const QString& program, const QStringList& arguments, const QString& configHome) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
        process_.setProcessEnvironment(environment);
        process_.start(program, arguments);
    }
    ~ProgramRun() {
        process_.kill();
        process_.waitForFinished();
    }
    QStringList Out() { return Read(QProcess::StandardOutput, &out_); }
    QStringList Err() { return Read(QProcess::StandardError, &err_); }
    bool WaitForOut(const QString& line, int count = 1) {
        return WaitFor([&] { return Out().count(line) >= count; }, kOutageWaitMs);
    }

private:
    QStringList Read(QProcess::ProcessChannel channel, QString* kept) {
        process_.setReadChannel(channel);
        *kept += QString::fromUtf8(process_.readAll());
        QStringList lines = kept->split(u'\n');
        lines.removeLast(); // what follows the last line break
        return lines;
    }

    QProcess process_;
    QString out_;
    QString err_;
};

// A program started while its server is down: it says once that the
// connection failed and that it tries again, keeps trying quietly, and
// connects by itself once the server is up. Each failed, lost and restored
// connection is one line on standard error; the driver's own messages of a
// broken connection are not.
TEST_F(ServerOutageTest, AProgramStartedWhileItsServerIsDownConnectsByItself) {
    QString error;
    ASSERT_TRUE(cluster_.Stop(&error)) << error.toStdString();
    ProgramRun probe(QStringLiteral(KAVRO_CLIENT_PROBE), {url_}, Path(QStringLiteral("config")));
    ASSERT_TRUE(probe.WaitForOut(QStringLiteral("ConnectFailed retrying")))
        << probe.Out().join(u'|').toStdString() << probe.Err().join(u'|').toStdString();
    // Several quiet attempts: the program hears of none of them.
    QTest::qWait(3 * ClientSystemImpl::kRetryMs);
    EXPECT_EQ(probe.Out(), (QStringList{QStringLiteral("Connecting"),
                                        QStringLiteral("ConnectFailed retrying")}));

    ASSERT_TRUE(cluster_.Restart(&error)) << error.toStdString();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(probe.WaitForOut(QStringLiteral("Connected")))
        << probe.Out().join(u'|').toStdString();
    // At the pace of the attempts: one more, and its connection.
    EXPECT_LT(clock.elapsed(), 2 * ClientSystemImpl::kRetryMs + 5000);

    // Lost and back, as a connected program sees it.
    ASSERT_TRUE(cluster_.Stop(&error)) << error.toStdString();
    ASSERT_TRUE(probe.WaitForOut(QStringLiteral("Offline")));
    ASSERT_TRUE(cluster_.Restart(&error)) << error.toStdString();
    ASSERT_TRUE(probe.WaitForOut(QStringLiteral("Online")));
    QTest::qWait(500);
    EXPECT_EQ(probe.Out(),
              (QStringList{QStringLiteral("Connecting"), QStringLiteral("ConnectFailed retrying"),
                           QStringLiteral("Connecting"), QStringLiteral("Connected"),
                           QStringLiteral("Offline"), QStringLiteral("Online")}));

    const QStringList err = probe.Err();
    ASSERT_EQ(err.size(), 4) << err.join(u'\n').toStdString();
    const QString prefix = QStringLiteral("kavro.connection: RelayEntry: ");
    for (const QString& line : err)
        EXPECT_TRUE(line.startsWith(prefix)) << line.toStdString();
    EXPECT_TRUE(err[0].contains(
        QStringLiteral("Connection failed, trying again every 2 seconds: The event database")))
        << err[0].toStdString();
    EXPECT_TRUE(err[1].contains(QStringLiteral("Connected to Outage"))) << err[1].toStdString();
    EXPECT_TRUE(err[2].contains(QStringLiteral("cannot be reached"))) << err[2].toStdString();
    EXPECT_TRUE(err[3].contains(QStringLiteral("answers again"))) << err[3].toStdString();
}

// The tool follows the records through an outage with one line when the
// event goes and one when it is back, nothing of the driver's.
TEST_F(ServerOutageTest, RecordsFollowSaysOnceThatTheEventIsGoneAndOnceThatItIsBack) {
    ProgramRun follow(QStringLiteral(KAVRO_EVENT_TOOL),
                      {QStringLiteral("records"), url_, QStringLiteral("--follow")},
                      Path(QStringLiteral("config")));
    QTest::qWait(1500);
    QString error;
    ASSERT_TRUE(cluster_.Stop(&error)) << error.toStdString();
    ASSERT_TRUE(WaitFor([&] { return follow.Err().size() >= 1; }, kOutageWaitMs));
    ASSERT_TRUE(cluster_.Restart(&error)) << error.toStdString();
    ASSERT_TRUE(WaitFor([&] { return follow.Err().size() >= 2; }, kOutageWaitMs));
    QTest::qWait(500);
    const QStringList err = follow.Err();
    ASSERT_EQ(err.size(), 2) << err.join(u'\n').toStdString();
    EXPECT_TRUE(err[0].startsWith(QStringLiteral("kavro-event: the event cannot be reached: ")))
        << err[0].toStdString();
    EXPECT_EQ(err[1], QStringLiteral("kavro-event: the event answers again"));
}

// A server that takes the connection and never answers, or is not there:
// the connection fails with a reason in good time.
TEST_F(ClientTest, AServerThatNeverAnswersFailsTheConnectionInTime) {
    // The system completes the TCP connection for a listening socket, but nothing here ever reads
    // or replies, so the client is left waiting for the server's first answer.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    for (const QString& url :
         {QStringLiteral("postgresql://kavro@127.0.0.1:%1/event").arg(silent.serverPort())}) {
        ClientSystemImpl client;
        EventRecorder recorder(client);
        client.Init(nullptr, QStringLiteral("RelayEntry"), true);
        QElapsedTimer clock;
        clock.start();
        client.Connect(url, 0);
        // The wait allows 20 s although the limit checked below is 15 s, so a failure that comes
        // too late is reported with its measured time.
        ASSERT_TRUE(
            WaitFor([&] { return recorder.Count(QStringLiteral("ConnectFailed")) == 1; }, 20000));
        EXPECT_LT(clock.elapsed(), 15000);
        EXPECT_TRUE(client.LastMessage().contains(QStringLiteral("cannot be opened")))
            << client.LastMessage().toStdString();
    }
}

} // namespace
} // namespace kavro::client::test
