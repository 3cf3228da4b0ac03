#pragma once

// Start-up figures of a program run as a child process of a benchmark: the
// time from process start to ready, the longest time its event loop did not
// turn meanwhile, and its peak resident memory. The child prints one line
// "figures READY_MS GAP_MS PEAK_KIB"; the benchmark reads it back.

#include "BenchMain.h"
#include "LargeEvent.h"
#include "ServerTestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace kavro::bench {

using Clock = std::chrono::steady_clock;

// Peak resident memory of this process, in KiB.
inline long PeakKib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Keeps the longest time between two turns of the event loop.
class LoopGapMeter {
public:
    LoopGapMeter() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
    }
    void Start() {
        last_ = Clock::now();
        timer_.start();
    }
    double LongestMs() const { return std::chrono::duration<double, std::milli>(longest_).count(); }

private:
    QTimer timer_;
    Clock::time_point last_;
    Clock::duration longest_{};
};

inline double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline void PrintChildFigures(double readyMs, double gapMs) {
    std::printf("figures %.1f %.1f %ld\n", readyMs, gapMs, PeakKib());
    std::fflush(stdout);
}

struct ChildFigures {
    double readyMs = 0, gapMs = 0, peakMib = 0;
};

// Runs this program as a child with the arguments, its settings and runtime
// files in configHome; nothing when it failed.
inline std::optional<ChildFigures> RunChild(const QStringList& arguments,
                                            const QString& configHome) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), configHome);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), configHome);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(180000) || child.exitCode() != 0)
        return std::nullopt;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 4 && words[0] == "figures")
            return ChildFigures{words[1].toDouble(), words[2].toDouble(),
                                words[3].toDouble() / 1024};
    }
    return std::nullopt;
}

// A bare Qt window started the same way: the baseline of the figures.
inline int RunBareChild(Clock::time_point processStart) {
    QWidget window;
    window.resize(640, 480);
    window.show();
    LoopGapMeter meter;
    meter.Start();
    QTimer::singleShot(0, [] { QApplication::exit(0); });
    QApplication::exec();
    PrintChildFigures(MsSince(processStart), meter.LongestMs());
    return 0;
}

// A folder of this benchmark process, removed at its end.
inline QTemporaryDir& BenchFolder() {
    static QTemporaryDir folder;
    return folder;
}

// The large event (LargeEvent.h) in a new database of the test server
// (KAVRO_TEST_PG), made once per process and dropped by the benchmark's main
// at its end; empty, and the reason, when there is no server.
inline const QString& LargeServerEvent(QString* error) {
    static QString reason;
    static const QString url = [] {
        const QString database = client::test::NewServerDatabase(&reason);
        if (!database.isEmpty())
            BuildLargeEventAt(database);
        return database;
    }();
    *error = reason;
    return url;
}

// A copy of the large event file in this process's folder, made once.
inline const QString& LargeFileEvent() {
    static const QString path =
        CopyOfEvent(LargeEventPath(), BenchFolder().path(), QStringLiteral("large.kavro"));
    return path;
}

enum class EventPlace { File, Server };

// The large event in an event file or on the test server; nothing, and the
// benchmark skipped with the reason, when there is no server.
inline std::optional<QString> LargeEventIn(benchmark::State& state, EventPlace place) {
    if (place == EventPlace::File)
        return LargeFileEvent();
    QString error;
    const QString& event = LargeServerEvent(&error);
    if (!event.isEmpty())
        return event;
    state.SkipWithError(QStringLiteral("no server event: %1").arg(error).toStdString().c_str());
    return std::nullopt;
}

// Runs the child and then the bare window, once per iteration, with their
// settings, data and runtime files in a private folder. The figures of the
// last iteration; nothing when a child failed (the state says so).
inline std::optional<std::pair<ChildFigures, ChildFigures>>
RunAgainstBare(benchmark::State& state, const QStringList& childArguments) {
    const QString configHome = BenchFolder().filePath(QStringLiteral("config"));
    QDir().mkpath(configHome);
    QFile::setPermissions(configHome,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    std::optional<std::pair<ChildFigures, ChildFigures>> figures;
    for (auto _ : state) {
        const auto child = RunChild(childArguments, configHome);
        const auto bare = RunChild({QStringLiteral("--bare-child")}, configHome);
        if (!child || !bare) {
            state.SkipWithError("a child process failed");
            return std::nullopt;
        }
        figures = std::make_pair(*child, *bare);
    }
    return figures;
}

// The main of a benchmark that starts a child: the process started as the
// child (`childOption` and an event) or as the bare window runs that and
// ends; otherwise the benchmarks run, and the server databases they made
// are dropped at the end.
inline int RunChildOrBenchmarks(int argc, char** argv, const QString& childOption,
                                const std::function<int(const QString&)>& runChild,
                                Clock::time_point processStart) {
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == childOption)
        return runChild(arguments[2]);
    if (arguments.size() == 2 && arguments[1] == QLatin1String("--bare-child"))
        return RunBareChild(processStart);
    const int status = RunBenchmarks(argc, argv);
    client::test::DropServerDatabases();
    return status;
}

// The counters of a start against the bare window: NAME_s and bare_s
// (process start to ready), gap_ms, peak_mib and bare_peak_mib.
inline void SetStartCounters(benchmark::State& state, const std::string& name,
                             const ChildFigures& child, const ChildFigures& bare) {
    state.counters[name + "_s"] = child.readyMs / 1000;
    state.counters["bare_s"] = bare.readyMs / 1000;
    state.counters["gap_ms"] = child.gapMs;
    state.counters["peak_mib"] = child.peakMib;
    state.counters["bare_peak_mib"] = bare.peakMib;
}

} // namespace kavro::bench
