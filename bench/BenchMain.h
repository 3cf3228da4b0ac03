#pragma once

#include "PrivateUserFolders.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace kavro::bench {

// CPU time of this thread, in seconds: other work on the machine does not
// count.
inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Runs the benchmarks that the command line selects, as Google Benchmark's
// own main does; the caller makes the Qt application object first. The
// benchmarks and the programs they start keep their settings and data in a
// private folder (XDG_CONFIG_HOME and its kin), removed at the end, so the
// events they connect to never become the user's recent events.
inline int RunBenchmarks(int argc, char** argv) {
    const auto userFolders = UsePrivateUserFolders();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace kavro::bench
