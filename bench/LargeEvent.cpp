#include "LargeEvent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

namespace kavro::bench {

namespace {

using Shape = LargeEventShape;

// Raised whenever what the large event holds changes.
constexpr int kFixtureVersion = 3;
constexpr int kToolTimeoutMs = 20 * 60 * 1000;

[[noreturn]] void Stop(const QString& message) {
    std::fprintf(stderr, "large event fixture: %s\n", qPrintable(message));
    std::exit(2);
}

QString DataFolder() {
    const QString folder = QStringLiteral(KAVRO_BENCH_DATA);
    if (!QDir().mkpath(folder))
        Stop(QStringLiteral("cannot create %1").arg(folder));
    return folder;
}

void WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content) != content.size())
        Stop(QStringLiteral("cannot write %1").arg(path));
}

int Legs(int team) {
    return team % 2 == 0 ? 3 : 4;
}

QByteArray TeamsCsv() {
    QByteArray csv = "number,legs,name,leg1,leg2,leg3,leg4\n";
    for (int team = 1; team <= Shape::kTeams; ++team) {
        csv += QByteArray::number(team) + ',' + QByteArray::number(Legs(team)) + ",Team " +
               QByteArray::number(team);
        for (int leg = 1; leg <= 4; ++leg)
            csv += ',' + (leg <= Legs(team) ? QByteArray::number(team * 10 + leg) : QByteArray());
        csv += '\n';
    }
    return csv;
}

QByteArray RunnersCsv() {
    QByteArray csv = "number,name1,club1,sex,card\n";
    for (int i = 0; i < Shape::kSprintRunners; ++i) {
        const int number = Shape::kFirstSprintRunner + i;
        csv += QStringLiteral("%1,走者 %1,Club %2,%3,%4\n")
                   .arg(number)
                   .arg(i % 60)
                   .arg(i % 2 + 1)
                   .arg(3000000 + i)
                   .toUtf8();
    }
    return csv;
}

// The 15 columns of the demo's entry list.
QByteArray EntryList() {
    QByteArray list =
        QStringLiteral("EntryNo\t氏名\tName2\t所属\tClub2\tCountry\t学年\t性別\tCardNo\t"
                       "CardMemo\tPhone\t備考\tClass\tT-shirt\tLunch\r\n")
            .toUtf8();
    list.reserve(Shape::kEntries * 110);
    for (int entry = 1; entry <= Shape::kEntries; ++entry)
        list +=
            QStringLiteral("%1\t山田 太郎%2\tTaro YAMADA %2\t大学 %3\tUniversity %3\tJPN\t%4\t%5\t"
                           "%6\t\t090-0000-%7\t\t%8\tM\tyes\r\n")
                .arg(entry)
                .arg(entry % 997)
                .arg(entry % 120)
                .arg(entry % 6 + 1)
                .arg(entry % 2 == 0 ? QStringLiteral("女") : QStringLiteral("男"))
                .arg(2000000 + entry)
                .arg(entry % 10000, 4, 10, QLatin1Char('0'))
                .arg(entry % 3 == 0 ? QStringLiteral("W") : QStringLiteral("M"))
                .toUtf8();
    return list;
}

bool IsCurrent(const QString& event, const QString& stamp) {
    QFile file(stamp);
    return QFileInfo::exists(event) && file.open(QIODevice::ReadOnly) &&
           file.readAll().trimmed() == QByteArray::number(kFixtureVersion);
}

// Builds into a new folder and moves the finished event into place, so that
// an interrupted build leaves nothing that looks finished.
QString BuildOnce(const QString& name,
                  const std::function<void(const QString&, const QString&)>& fill) {
    const QString folder = DataFolder();
    const QString event = QDir(folder).filePath(name);
    const QString stamp = event + QStringLiteral(".version");
    if (IsCurrent(event, stamp))
        return event;
    const QString work = QDir(folder).filePath(name + QStringLiteral(".building"));
    QDir(work).removeRecursively();
    if (!QDir().mkpath(work))
        Stop(QStringLiteral("cannot create %1").arg(work));
    std::fprintf(stderr, "large event fixture: building %s (once)\n", qPrintable(event));
    const QString built = QDir(work).filePath(name);
    fill(built, work);
    QFile::remove(event);
    QFile::remove(event + QStringLiteral("-wal"));
    QFile::remove(event + QStringLiteral("-shm"));
    if (!QFile::rename(built, event))
        Stop(QStringLiteral("cannot move %1 to %2").arg(built, event));
    QDir(work).removeRecursively();
    WriteFile(stamp, QByteArray::number(kFixtureVersion) + '\n');
    return event;
}

void FillLargeEvent(const QString& event, const QString& work) {
    const QDir dir(work);
    WriteFile(dir.filePath(QStringLiteral("teams.csv")), TeamsCsv());
    WriteFile(dir.filePath(QStringLiteral("runners.csv")), RunnersCsv());
    WriteFile(dir.filePath(QStringLiteral("Entry.dat")), EntryList());
    WriteFile(dir.filePath(QStringLiteral("records.txt")), EntryCommandLines(Shape::kRecords, 1));
    RunEventTool({QStringLiteral("create"), event, QStringLiteral("--name"),
                  QStringLiteral("Large Relay"), QStringLiteral("--code"),
                  QStringLiteral("LARGE")});
    RunEventTool(
        {QStringLiteral("import-teams"), event, dir.filePath(QStringLiteral("teams.csv"))});
    RunEventTool(
        {QStringLiteral("import-runners"), event, dir.filePath(QStringLiteral("runners.csv"))});
    RunEventTool({QStringLiteral("attach"), event, QStringLiteral("ENTRY"),
                  dir.filePath(QStringLiteral("Entry.dat"))});
    RunEventTool({QStringLiteral("send"), event, QStringLiteral("ENTRY"), QStringLiteral("--file"),
                  dir.filePath(QStringLiteral("records.txt"))});
}

} // namespace

QString EventToolPath() {
    return QStringLiteral(KAVRO_EVENT_TOOL);
}

void RunEventTool(const QStringList& arguments) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.start(EventToolPath(), arguments);
    if (!tool.waitForFinished(kToolTimeoutMs) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0)
        Stop(QStringLiteral("kavro-event %1 failed").arg(arguments.join(u' ')));
}

QByteArray EntryCommandLines(int count, int firstEntry) {
    QByteArray lines;
    lines.reserve(count * 60);
    int entry = firstEntry - 1;
    const auto nextEntry = [&entry] {
        entry = entry % Shape::kEntries + 1;
        return QByteArray::number(entry);
    };
    for (int i = 0; i < count; ++i) {
        if (i % 4 == 3) {
            const int runner = Shape::kFirstSprintRunner + (i / 4) % Shape::kSprintRunners;
            lines += "ENTRY_INDIVIDUAL RUNNER_" + QByteArray::number(runner) + " ENTRY_" +
                     nextEntry() + '\n';
            continue;
        }
        const int team = i % Shape::kTeams + 1;
        lines += "ENTRY_RELAY RELAY_TEAM_" + QByteArray::number(team);
        for (int leg = 1; leg <= Legs(team); ++leg)
            lines += " ENTRY_" + nextEntry();
        lines += '\n';
    }
    return lines;
}

QString LargeEventPath() {
    return BuildOnce(QStringLiteral("large-event.kavro"), FillLargeEvent);
}

QString HugeCommandFilePath() {
    const QString path = QDir(DataFolder()).filePath(QStringLiteral("huge-commands.txt"));
    const QByteArray lines = EntryCommandLines(kHugeAddedCommands, 11);
    QFile file(path);
    if (file.size() != lines.size())
        WriteFile(path, lines);
    return path;
}

QString HugeEventPath() {
    const QString large = LargeEventPath();
    return BuildOnce(QStringLiteral("huge-event.kavro"),
                     [&large](const QString& event, const QString&) {
                         if (!QFile::copy(large, event))
                             Stop(QStringLiteral("cannot copy %1 to %2").arg(large, event));
                         QFile::setPermissions(event, QFile::ReadOwner | QFile::WriteOwner);
                         RunEventTool({QStringLiteral("send"), event, QStringLiteral("ENTRY"),
                                       QStringLiteral("--file"), HugeCommandFilePath()});
                     });
}

namespace {
double WallSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
} // namespace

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
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const double start = WallSeconds();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        Stop(QStringLiteral("/usr/bin/time cannot be started (scripts/setup installs it)"));
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Stop(QStringLiteral("kavro-event %1 failed").arg(arguments.join(u' ')));
    ToolRun run;
    run.wallSeconds = WallSeconds() - start;
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    QFile file(report);
    const QList<QByteArray> figures =
        file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().split(' ') : QList<QByteArray>();
    if (figures.size() != 1)
        Stop(QStringLiteral("no figures from /usr/bin/time"));
    run.peakMib = figures[0].toDouble() / 1024.0;
    return run;
}

QString DemoEventPath() {
    return BuildOnce(QStringLiteral("demo-event.kavro"), [](const QString& event, const QString&) {
        RunEventTool({QStringLiteral("demo"), event});
    });
}

void BuildLargeEventAt(const QString& location) {
    QTemporaryDir work;
    if (!work.isValid())
        Stop(QStringLiteral("cannot create a temporary folder"));
    FillLargeEvent(location, work.path());
}

QString CopyOfEvent(const QString& event, const QString& folder, const QString& name) {
    const QString copy = QDir(folder).filePath(name);
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral("-wal"));
    QFile::remove(copy + QStringLiteral("-shm"));
    if (!QFile::copy(event, copy))
        Stop(QStringLiteral("cannot copy %1 to %2").arg(event, copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

} // namespace kavro::bench
