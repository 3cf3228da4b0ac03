/*
 * Keeps benchmark events ready on disk and runs the kavro-event tool, plainly or with its cost
 * measured. BuiltOnce is the centre: it compares a version stamp beside the event and, when that
 * does not match, lets the caller's fill build a new file in a work folder, moves it into place
 * and then writes the stamp. Failures detected here end in StopFixture, which leaves the process,
 * so callers have no error to handle.
 */
#include "EventFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

namespace kavro::bench {

namespace {

// 1,200,000 ms, for RunEventTool only: the measured run waits in wait4 without a limit.
constexpr int kToolTimeoutMs = 20 * 60 * 1000;
// Raised whenever what the demo event holds changes.
constexpr int kDemoEventVersion = 3;

QString DataFolder() {
    const QString folder = QStringLiteral(KAVRO_BENCH_DATA);
    if (!QDir().mkpath(folder))
        StopFixture(QStringLiteral("cannot create %1").arg(folder));
    return folder;
}

// A missing event or an unreadable stamp counts as out of date. The stamp ends in a newline, hence
// the trim before it is compared with the version.
bool IsCurrent(const QString& event, const QString& stamp, int version) {
    QFile file(stamp);
    return QFileInfo::exists(event) && file.open(QIODevice::ReadOnly) &&
           file.readAll().trimmed() == QByteArray::number(version);
}

// An event file with its write-ahead log and shared memory beside it.
void RemoveEventFile(const QString& event) {
    QFile::remove(event);
    QFile::remove(event + QStringLiteral("-wal"));
    QFile::remove(event + QStringLiteral("-shm"));
}

double WallSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace

void StopFixture(const QString& message) {
    std::fprintf(stderr, "event fixture: %s\n", qPrintable(message));
    std::exit(2);
}

QString BenchDataPath(const QString& name) {
    return QDir(DataFolder()).filePath(name);
}

void WriteFixtureFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content) != content.size())
        StopFixture(QStringLiteral("cannot write %1").arg(path));
}

QString BuiltOnce(const QString& name, int version, const EventFill& fill) {
    const QString event = BenchDataPath(name);
    const QString stamp = event + QStringLiteral(".version");
    if (IsCurrent(event, stamp, version))
        return event;
    // The work folder lies in the same data folder as the event. Leftovers of an interrupted build
    // are cleared first, because the fill expects an empty folder.
    const QString work = BenchDataPath(name + QStringLiteral(".building"));
    QDir(work).removeRecursively();
    if (!QDir().mkpath(work))
        StopFixture(QStringLiteral("cannot create %1").arg(work));
    std::fprintf(stderr, "event fixture: building %s (once)\n", qPrintable(event));
    const QString built = QDir(work).filePath(name);
    fill(built, work);
    // QFile::rename does not overwrite, so the old event has to go first. Only the main file is
    // moved: all that the fill wrote must be in it by now, as the rest of the work folder is
    // deleted next.
    RemoveEventFile(event);
    if (!QFile::rename(built, event))
        StopFixture(QStringLiteral("cannot move %1 to %2").arg(built, event));
    QDir(work).removeRecursively();
    // Has to follow the rename: a new stamp beside the old event would make IsCurrent accept that
    // event after an interruption.
    WriteFixtureFile(stamp, QByteArray::number(version) + '\n');
    return event;
}

QString CopyOfEvent(const QString& event, const QString& folder, const QString& name) {
    const QString copy = QDir(folder).filePath(name);
    // QFile::copy refuses an existing target, so an earlier copy is removed, along with the log
    // that belonged to it.
    RemoveEventFile(copy);
    if (!QFile::copy(event, copy))
        StopFixture(QStringLiteral("cannot copy %1 to %2").arg(event, copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

QString DemoEventPath() {
    return BuiltOnce(QStringLiteral("demo-event.kavro"), kDemoEventVersion,
                     [](const QString& event, const QString&) {
                         RunEventTool({QStringLiteral("demo"), event});
                     });
}

QString EventToolPath() {
    return QStringLiteral(KAVRO_EVENT_TOOL);
}

void RunEventTool(const QStringList& arguments) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.start(EventToolPath(), arguments);
    // waitForFinished also fails for a tool that could not be started, so this test covers a
    // failed start, the timeout, a crash and a non-zero exit code.
    if (!tool.waitForFinished(kToolTimeoutMs) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0)
        StopFixture(QStringLiteral("kavro-event %1 failed").arg(arguments.join(u' ')));
}

// Run under /usr/bin/time, which starts the tool from a small process of its
// own and gives its peak memory: that of a process started straight from
// this one would count this one's as well (Linux keeps the memory of the
// process it was made from in its peak). The CPU time is that of
// /usr/bin/time with the tool it waited for, to the microsecond.
ToolRun RunEventToolMeasured(const QStringList& arguments) {
    QTemporaryDir folder;
    const QString report = folder.filePath(QStringLiteral("time.txt"));
    std::vector<QByteArray> words{QByteArrayLiteral("/usr/bin/time"),
                                  QByteArrayLiteral("-f"),
                                  QByteArrayLiteral("%M"),
                                  QByteArrayLiteral("-o"),
                                  report.toLocal8Bit(),
                                  EventToolPath().toLocal8Bit()};
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    // argv borrows the buffers of words, so words must not change from here until the spawn has
    // returned.
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const double start = WallSeconds();
    pid_t child = 0;
    // posix_spawn returns the error number itself and does not search PATH, hence the full path in
    // argv[0].
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        StopFixture(QStringLiteral("/usr/bin/time cannot be started (scripts/setup installs it)"));
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        StopFixture(QStringLiteral("kavro-event %1 failed").arg(arguments.join(u' ')));
    ToolRun run;
    run.wallSeconds = WallSeconds() - start;
    // Seconds and microseconds are summed apart: 1 s 600,000 us of user time and 0 s 500,000 us of
    // system time give 1 + 1.1 = 2.1.
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    QFile file(report);
    const QList<QByteArray> figures =
        file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().split(' ') : QList<QByteArray>();
    if (figures.size() != 1)
        StopFixture(QStringLiteral("no figures from /usr/bin/time"));
    // The report is in KiB: 204800 becomes 200 MiB.
    run.peakMib = figures[0].toDouble() / 1024.0;
    return run;
}

} // namespace kavro::bench
