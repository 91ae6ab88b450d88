// Which run of a benchmark its ratios are taken from: the median of its
// repetitions, or its only run when it was not repeated.
#pragma once

#include <benchmark/benchmark.h>

inline bool isSummaryRun(const benchmark::BenchmarkReporter::Run& run) {
    using Run = benchmark::BenchmarkReporter::Run;
    if (run.error_occurred) return false;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    return median || single;
}
