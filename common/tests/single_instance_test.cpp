#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace kavro;

namespace {

// A lock once acquired stays with this process, and asking again succeeds. A name shared between
// tests would thus carry the result of one into the next.
QString UniqueProgramName() {
    return "KavroTest-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Starts the helper that holds the lock of `program`; waits for its answer.
QString StartHolder(QProcess& process, const QString& program) {
    // The helper must lie beside the test program. The caller owns the process and with it the
    // lock: destroying a running QProcess kills the child.
    process.start(QCoreApplication::applicationDirPath() + "/kavro_lock_holder", {program});
    // Matches neither expected answer, so a helper that fails to start or stays silent for 10
    // seconds shows up in the comparison.
    if (!process.waitForStarted(10000) || !process.waitForReadyRead(10000))
        return "no answer";
    return QString::fromUtf8(process.readLine()).trimmed();
}

void WriteFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

} // namespace

// Follows one lock through its life: held by a helper, refused to this process and to a second
// helper, then free once the holder has ended.
TEST(SingleInstance, SecondProcessIsRefusedUntilTheFirstEnds) {
    const QString program = UniqueProgramName();
    QProcess holder;
    ASSERT_EQ(StartHolder(holder, program), "locked");
    EXPECT_FALSE(AcquireSingleInstance(program));

    QProcess second;
    EXPECT_EQ(StartHolder(second, program), "refused");
    second.waitForFinished(10000);

    // The helper sees the end of its standard input and exits by itself, unlike the kill in the
    // next test.
    holder.closeWriteChannel(); // the first instance ends normally
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_TRUE(AcquireSingleInstance(program));
    EXPECT_TRUE(AcquireSingleInstance(program)); // held by this process already
}

TEST(SingleInstance, LockOfAKilledProcessIsTakenOver) {
    const QString program = UniqueProgramName();
    QProcess holder;
    ASSERT_EQ(StartHolder(holder, program), "locked");
    holder.kill();
    // Waiting also collects the dead child. Until then its process id still exists, and the lock
    // could pass for one that is held.
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_TRUE(QFile::exists(SingleInstanceLockPath(program))); // left behind
    EXPECT_TRUE(AcquireSingleInstance(program));
}

TEST(SingleInstance, OldLockOfARunningProcessIsNotStale) {
    // A lock file written long ago by a process that still runs (this one,
    // through another lock object) keeps its claim.
    const QString program = UniqueProgramName();
    const QString path = SingleInstanceLockPath(program);
    QLockFile other(path);
    // Zero means no waiting: the lock is free now or the test stops.
    ASSERT_TRUE(other.tryLock(0));
    QFile file(path);
    // ReadWrite keeps the content; WriteOnly alone would empty the file and lose the owner
    // recorded in it.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // QLockFile by default treats a lock older than 30 seconds as stale. Two days is far beyond
    // that, so the refusal below shows that age does not count while the owner runs.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-2),
                                 QFileDevice::FileModificationTime));
    file.close();
    EXPECT_FALSE(AcquireSingleInstance(program));
    other.unlock();
    EXPECT_TRUE(AcquireSingleInstance(program));
}

TEST(SingleInstance, LockLivesInTheRuntimeFolder) {
    const QString path = SingleInstanceLockPath("KavroTeamorder2");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    ASSERT_FALSE(runtime.isEmpty()); // the test main provides one
    EXPECT_TRUE(path.startsWith(runtime + "/KavroTeamorder2-")) << path.toStdString();
    EXPECT_TRUE(path.endsWith(".lock"));
    // A slash in the name would otherwise lead into a subfolder.
    EXPECT_FALSE(SingleInstanceLockPath("a/b").contains("a/b"));
}

// A later start brings the running window to the front: shown again when it
// was minimised or hidden. The later start asks from a thread of its own, as
// it would from its own process, while the running one's event loop turns.
TEST(SingleInstance, ALaterStartBringsTheRunningWindowToTheFront) {
    const QString program = UniqueProgramName();
    EXPECT_FALSE(CallRunningInstance(program, 200)); // nobody answers yet
    QWidget window;
    window.showMinimized();
    ASSERT_TRUE(AnswerLaterStarts(program, &window));
    const QString socket = SingleInstanceSocketPath(program);
    EXPECT_TRUE(socket.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/" + program + "-"))
        << socket.toStdString();
    EXPECT_EQ(QFileInfo(socket).permissions() & (QFile::ReadOther | QFile::WriteOther), 0);

    for (int start = 0; start < 2; ++start) {
        std::future<bool> answered = std::async(
            std::launch::async, [program] { return CallRunningInstance(program, 5000); });
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            10000));
        EXPECT_TRUE(answered.get());
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.isMinimized());
        window.hide();
    }
}

// The socket of a killed instance does not keep the next one from answering;
// anything but the request is ignored.
TEST(SingleInstance, AStaleSocketIsReplacedAndOtherBytesAreIgnored) {
    const QString program = UniqueProgramName();
    WriteFile(SingleInstanceSocketPath(program));
    QWidget window;
    ASSERT_TRUE(AnswerLaterStarts(program, &window));
    QLocalSocket other;
    other.connectToServer(SingleInstanceSocketPath(program));
    ASSERT_TRUE(other.waitForConnected(2000));
    other.write("rm -rf /\n");
    other.flush();
    QTest::qWait(200);
    EXPECT_FALSE(window.isVisible());
}

namespace {

// Runs with XDG_RUNTIME_DIR unset and the temporary folder of this test, so
// that the private runtime folder is <test folder>/kavro2-<uid>.
class PrivateRuntimeFolder : public ::testing::Test {
protected:
    // The temporary folder already exists at this point, as members are built before SetUp, so
    // changing TMPDIR does not move it.
    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        savedTemp_ = qgetenv("TMPDIR");
        // qgetenv returns an empty value both for an unset and for an empty variable; the flag
        // keeps the two apart for TearDown.
        hadTemp_ = qEnvironmentVariableIsSet("TMPDIR");
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(temp_.path()));
    }
    void TearDown() override {
        qputenv("XDG_RUNTIME_DIR", savedRuntime_);
        if (hadTemp_)
            qputenv("TMPDIR", savedTemp_);
        else
            qunsetenv("TMPDIR");
    }
    // Puts the expected path together without the code under test; user id 1000 gives
    // "kavro2-1000".
    QString Folder() const { return temp_.path() + "/kavro2-" + QString::number(::getuid()); }
    // lstat describes a link itself, not its target. The mask drops the file type and keeps the
    // permission bits, written in octal, so 0700 becomes "700".
    static QString Mode(const QString& path) {
        struct stat status {};
        ::lstat(QFile::encodeName(path).constData(), &status);
        return QString::number(status.st_mode & 07777, 8);
    }

    QTemporaryDir temp_;
    QByteArray savedRuntime_;
    QByteArray savedTemp_;
    bool hadTemp_ = false;
};

} // namespace

TEST_F(PrivateRuntimeFolder, IsCreatedForThisUserAloneAndHoldsTheLock) {
    const QString program = UniqueProgramName();
    // This call creates the folder, so the mode can be read afterwards.
    ASSERT_TRUE(UserRuntimeFolder());
    EXPECT_EQ(*UserRuntimeFolder(), Folder());
    EXPECT_EQ(Mode(Folder()), "700");
    EXPECT_EQ(SingleInstanceLockPath(program),
              Folder() + "/" + program + "-" + QString::number(::getuid()) + ".lock");
    QString problem;
    EXPECT_TRUE(AcquireSingleInstance(program, &problem));
    // The return value alone does not prove a claim: true with a problem text means that no lock
    // could be taken.
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_TRUE(QFile::exists(SingleInstanceLockPath(program)));

    // A second process of this user (same temporary folder) is refused.
    QProcess second;
    EXPECT_EQ(StartHolder(second, program), "refused");
    second.waitForFinished(10000);
}

// Prepares a folder that is unsuitable in one way per case and expects a refusal that names the
// reason and the variable to set. The folder must be neither repaired nor written to.
TEST_F(PrivateRuntimeFolder, AFolderOthersCouldUseIsRefusedAndLeftAlone) {
    struct Case {
        const char* label;
        std::function<void(const QString& folder)> prepare;
        const char* reason;
    };
    const QString target = temp_.path() + "/elsewhere";
    const std::vector<Case> cases = {
        {"open to everyone",
         [](const QString& folder) {
             // The mode is set separately because the umask trims what mkpath creates; with 022,
             // 0777 would end up as 0755.
             QDir().mkpath(folder);
             ::chmod(QFile::encodeName(folder).constData(), 0777);
         },
         "is open to other users (mode 0777)"},
        {"readable by the group",
         [](const QString& folder) {
             QDir().mkpath(folder);
             ::chmod(QFile::encodeName(folder).constData(), 0750);
         },
         "is open to other users (mode 0750)"},
        {"a link to a folder",
         [target](const QString& folder) {
             // The target has the right mode, so the link is the only reason left for refusing.
             QDir().mkpath(target);
             ::chmod(QFile::encodeName(target).constData(), 0700);
             QFile::link(target, folder);
         },
         "is a link"},
        {"a file", [](const QString& folder) { WriteFile(folder); }, "is not a folder"},
    };
    for (const Case& c : cases) {
        // The first call clears a folder, the second a link or plain file left by the previous
        // case; the one that does not apply fails quietly.
        QDir(Folder()).removeRecursively();
        QFile::remove(Folder());
        c.prepare(Folder());
        const QString modeBefore = Mode(Folder());
        QString problem;
        EXPECT_FALSE(UserRuntimeFolder(&problem)) << c.label;
        EXPECT_TRUE(problem.contains(c.reason)) << c.label << ": " << problem.toStdString();
        EXPECT_TRUE(problem.contains("XDG_RUNTIME_DIR")) << problem.toStdString();
        // Without a usable folder the paths are empty; no other place is tried.
        EXPECT_EQ(UserRuntimePath("kavro-card-reader-1"), "") << c.label;
        EXPECT_EQ(SingleInstanceLockPath("KavroTeamorder2"), "") << c.label;

        // No lock can be claimed there: the program runs and says why.
        QString startProblem;
        // Being unable to lock does not stop the program. Only a lock held elsewhere gives false,
        // so callers must look at the problem text as well.
        EXPECT_TRUE(AcquireSingleInstance(UniqueProgramName(), &startProblem)) << c.label;
        EXPECT_TRUE(startProblem.contains(c.reason)) << startProblem.toStdString();
        EXPECT_EQ(Mode(Folder()), modeBefore) << c.label;
        EXPECT_TRUE(QDir(Folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
        EXPECT_TRUE(QDir(target).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }
}

TEST_F(PrivateRuntimeFolder, AFolderOfAnotherUserIsRefused) {
    QDir().mkpath(Folder());
    ::chmod(QFile::encodeName(Folder()).constData(), 0700);
    // The check takes the expected owner as an argument, so a mismatch can be tried without root.
    // The message names the actual owner, not the expected one.
    const uint other = ::getuid() + 1;
    EXPECT_EQ(PrivateFolderProblem(Folder(), ::getuid()), "");
    EXPECT_EQ(PrivateFolderProblem(Folder(), other),
              Folder() + QString(" belongs to another user (uid %1)").arg(::getuid()));
    if (::geteuid() != 0)
        return; // only root can give a folder away
    ASSERT_EQ(::chown(QFile::encodeName(Folder()).constData(), 65534, 65534), 0);
    QString problem;
    EXPECT_FALSE(UserRuntimeFolder(&problem));
    EXPECT_TRUE(problem.contains("belongs to another user (uid 65534)")) << problem.toStdString();
    EXPECT_EQ(SingleInstanceLockPath("KavroTeamorder2"), "");
}

// A runtime folder that others may write in is not this user's: neither a
// lock another user planted there nor a socket of the card reader's
// simulator is used; the private folder serves instead.
TEST_F(PrivateRuntimeFolder, ASharedXdgRuntimeFolderIsNotUsed) {
    const QString shared = temp_.path() + "/shared-runtime";
    for (const mode_t mode : {mode_t(0777), mode_t(0770), mode_t(01777)}) {
        SCOPED_TRACE(mode);
        QDir().mkpath(shared);
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), mode), 0);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(shared));
        ASSERT_TRUE(UserRuntimeFolder());
        EXPECT_EQ(*UserRuntimeFolder(), Folder());
        EXPECT_TRUE(SingleInstanceLockPath("KavroCardpair2").startsWith(Folder() + "/"));
    }
    // One of this user's own is used as it is.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0700), 0);
    EXPECT_EQ(UserRuntimeFolder().value_or(QString()), shared);
}
