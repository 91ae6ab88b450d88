// Which run of a benchmark its ratios are taken from: the median of its
// repetitions, or its only run when it was not repeated; and a console
// reporter that keeps those runs for the ratios a benchmark prints at its
// end.
#pragma once

#include <benchmark/benchmark.h>
#include <vector>

inline bool isSummaryRun(const benchmark::BenchmarkReporter::Run& run) {
    using Run = benchmark::BenchmarkReporter::Run;
    if (run.error_occurred) return false;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    return median || single;
}

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (isSummaryRun(run)) keep(run);
        }
    }

protected:
    virtual void keep(const Run& run) = 0;
};
