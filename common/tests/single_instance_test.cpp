#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>

using namespace kavro;

namespace {

QString UniqueProgramName() {
    return "KavroTest-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Starts the helper that holds the lock of `program`; waits for its answer.
QString StartHolder(QProcess& process, const QString& program) {
    process.start(QCoreApplication::applicationDirPath() + "/kavro_lock_holder", {program});
    if (!process.waitForStarted(10000) || !process.waitForReadyRead(10000))
        return "no answer";
    return QString::fromUtf8(process.readLine()).trimmed();
}

} // namespace

TEST(SingleInstance, SecondProcessIsRefusedUntilTheFirstEnds) {
    const QString program = UniqueProgramName();
    QProcess holder;
    ASSERT_EQ(StartHolder(holder, program), "locked");
    EXPECT_FALSE(AcquireSingleInstance(program));

    QProcess second;
    EXPECT_EQ(StartHolder(second, program), "refused");
    second.waitForFinished(10000);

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
    ASSERT_TRUE(other.tryLock(0));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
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
    EXPECT_FALSE(SingleInstanceLockPath("a/b").contains("a/b"));
}
