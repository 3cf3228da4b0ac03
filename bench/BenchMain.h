#pragma once

#include <benchmark/benchmark.h>

namespace kavro::bench {

// Runs the benchmarks that the command line selects, as Google Benchmark's
// own main does; the caller makes the Qt application object first.
inline int RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace kavro::bench
