// The simulator port of the card reader and the tool's simulate-card when no
// reader listens, and when this user has no private run-time folder for the
// port's socket.

#include "ControlsTestSupport.h"
#include "SimpleCardReader.h"
#include "SimulatedReadout.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace kavro::controls {
namespace {

constexpr int kPort = 78;

class SimulatorPortTest : public kavro::testing::ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        WriteCrLf(ExeFolder() + "/resource-en.txt",
                  {"RES_CTL_CARD_READER_UNSAFE\tUnsafe: %1", "RES_CTL_CARD_READER_CLOSED\tClosed"});
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        savedTemp_ = qgetenv("TMPDIR");
        hadTemp_ = qEnvironmentVariableIsSet("TMPDIR");
        qputenv("XDG_RUNTIME_DIR", Root().toUtf8());
    }
    void TearDown() override {
        qputenv("XDG_RUNTIME_DIR", savedRuntime_);
        if (hadTemp_)
            qputenv("TMPDIR", savedTemp_);
        else
            qunsetenv("TMPDIR");
        ControlsFixture::TearDown();
    }
    // Runs simulate-card with this process's environment; its exit code and
    // error output.
    int Simulate(QString* error) {
        QProcess tool;
        tool.start(QStringLiteral(KAVRO_EVENT_TOOL),
                   {QStringLiteral("simulate-card"), QStringLiteral("0"), QStringLiteral("5"),
                    QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("--port"),
                    QString::number(kPort)});
        if (!QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, 30000))
            return -1;
        *error = QString::fromUtf8(tool.readAllStandardError());
        return tool.exitCode();
    }

    QByteArray savedRuntime_;
    QByteArray savedTemp_;
    bool hadTemp_ = false;
};

TEST_F(SimulatorPortTest, WithoutAReaderTheToolSaysThatNoneIsListening) {
    QString error;
    EXPECT_EQ(Simulate(&error), 1);
    EXPECT_EQ(error, QStringLiteral("kavro-event: error: No card reader is listening on simulator "
                                    "port 78: open the reader's port 78 in the station first.\n"));
}

TEST_F(SimulatorPortTest, APrivateFolderThatOthersCouldUseIsRefusedOnBothSides) {
    // Without XDG_RUNTIME_DIR the socket belongs in <temp>/kavro2-<uid>,
    // which another user created beforehand, open to everyone.
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", Root().toUtf8());
    const QString folder = Root() + "/kavro2-" + QString::number(::getuid());
    QDir().mkpath(folder);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);

    SimpleCardReader reader;
    reader.SetPortNumber(kPort);
    EXPECT_FALSE(reader.OpenPort());
    EXPECT_EQ(reader.PortState(), 0);
    EXPECT_TRUE(reader.StatusText().startsWith("Unsafe: no private runtime folder: " + folder +
                                               " is open to other users (mode 0777)"))
        << reader.StatusText().toStdString();
    QString error;
    EXPECT_EQ(Simulate(&error), 1);
    EXPECT_TRUE(error.contains("Simulator port 78 cannot be used: no private runtime folder"))
        << error.toStdString();
    EXPECT_TRUE(
        QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).isEmpty())
        << "no socket was made in it";

    // Once the folder is this user's alone, the port opens inside it.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    EXPECT_TRUE(SimulatorSocketName(kPort).startsWith(folder + "/"));
    ASSERT_TRUE(reader.OpenPort()) << reader.StatusText().toStdString();
    EXPECT_EQ(Simulate(&error), 0) << error.toStdString();
    reader.ClosePort();
}

} // namespace
} // namespace kavro::controls
