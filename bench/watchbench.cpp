// The watcher's cost: the realtime safety check of the clip effect's 64-bit
// Windows DLL under wine64, watched (its import tables patched) and
// unwatched (CLIPFX_RTWATCH=off in the probe's environment), each check one
// probe process. Its time is the check's own as the probe measures it: the
// library loaded, its imports patched, the blocks run. The ratio printed at
// the end comes from this run alone: watched over unwatched should be at most
// 1.5. Where the windows-x64 build or wine is missing, the benchmark is
// skipped with a message.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/summaryrun.h"
#include "fxhost/client/probeclient.h"
#include "host/hosterror.h"

namespace {
constexpr const char* kCheck = "realtime safety";
constexpr int kChecksPerRun = 5;
constexpr unsigned kCheckTimeout = 60;
constexpr double kTarget = 1.5;
constexpr const char* kWatched = "watched";
constexpr const char* kUnwatched = "unwatched";

void checkThroughProbe(benchmark::State& state, const PluginProbe* plugin, bool watching) {
    if (watching) {
        unsetenv("CLIPFX_RTWATCH");
    } else {
        setenv("CLIPFX_RTWATCH", "off", 1);
    }
    const std::string expected = watching ? "watched through " : " unwatched, as ";
    for (auto _ : state) {
        try {
            const CheckResult result = plugin->check(kCheck, {}, kCheckTimeout, {});
            if (result.level != Level::pass || !result.seconds ||
                result.detail.find(expected) == std::string::npos) {
                state.SkipWithError(("the check said: " + result.detail).c_str());
                break;
            }
            state.SetIterationTime(*result.seconds);
        } catch (const HostError& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
    unsetenv("CLIPFX_RTWATCH");
}

// The console output, plus the watched run's time against the unwatched one.
class RatioReporter : public SummaryReporter {
public:
    void printRatio() const {
        const auto watched = seconds.find(kWatched);
        const auto unwatched = seconds.find(kUnwatched);
        if (watched == seconds.end() || unwatched == seconds.end()) return;
        std::printf("\nrealtime safety check of the windows-x64 clip effect under wine64\n");
        std::printf("watched %.1f ms, unwatched %.1f ms: ratio %.3f (target <= %.1f)\n",
                    watched->second * 1e3, unwatched->second * 1e3,
                    watched->second / unwatched->second, kTarget);
    }

private:
    void keep(const Run& run) override {
        seconds[run.run_name.function_name] = run.GetAdjustedRealTime() / 1e3;
    }

    std::map<std::string, double> seconds;
};
} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const std::string plugin = std::string(WINDOWS_X64_BUILD) + "/clipfx.dll";
    try {
        const PluginProbe probe(plugin, std::vector<std::string>{WINDOWS_X64_BUILD});
        probe.load(kLoadTimeoutSeconds);
        for (const bool watching : {true, false}) {
            benchmark::RegisterBenchmark(watching ? kWatched : kUnwatched, checkThroughProbe,
                                         &probe, watching)
                ->UseManualTime()
                ->Iterations(kChecksPerRun)
                ->Unit(benchmark::kMillisecond);
        }
        std::fflush(stdout);
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.printRatio();
    } catch (const HostError& error) {
        std::printf("skipped: %s\n", error.what());
    }
    benchmark::Shutdown();
    return 0;
}
