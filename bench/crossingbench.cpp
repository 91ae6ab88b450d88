// The crossing benchmark: the clip effect of each target rendered through
// that target's probe and runner (directly, qemu-i386-static, wine or the
// guest), at 512-frame blocks. Its figure is the realtime factor as the probe
// measures it: seconds of audio per second spent inside processReplacing.
// Each target's factor is set against linux-x86_64's from the same run; the
// windows-x86 plug-in should reach at least half of it. A target whose
// plug-in or probe is not built, or whose runner is missing, is skipped with
// a message.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/summaryrun.h"
#include "fxhost/client/probeclient.h"
#include "host/hosterror.h"

namespace {
constexpr int kBlockSize = 512;
constexpr int kSampleRate = 44100;
// Enough audio that the time inside the processing calls adds up to
// milliseconds on the fastest target: one render is one probe process.
constexpr int kSeconds = 60;
constexpr int kRendersPerRun = 5;
constexpr const char* kBaseline = "linux-x86_64";
constexpr const char* kShipping = "windows-x86";
constexpr double kShippingTarget = 0.5;
// Each target with the build folder that holds its plug-in and probe.
struct TargetBuild {
    const char* target;
    const char* build;
};
constexpr TargetBuild kTargets[] = {{"linux-x86_64", LINUX_X86_64_BUILD},
                                    {"linux-i386", LINUX_I386_BUILD},
                                    {"windows-x64", WINDOWS_X64_BUILD},
                                    {"windows-x86", WINDOWS_X86_BUILD}};
// Seconds the first probe run of a target may take to load the plug-in, once
// its runner has started (a wine prefix made, a guest booted).
constexpr unsigned kLoadTimeout = 60;

std::string pluginOf(const TargetBuild& target) {
    const bool windows = std::string(target.target).rfind("windows", 0) == 0;
    return std::string(target.build) + "/clipfx." + (windows ? "dll" : "so");
}

// A full-scale 440 Hz sine, mono: it feeds both inputs.
std::vector<float> testSignal() {
    std::vector<float> samples(static_cast<std::size_t>(kSeconds) * kSampleRate);
    const double step = 2.0 * M_PI * 440.0 / kSampleRate;
    for (std::size_t k = 0; k < samples.size(); ++k) {
        samples[k] = static_cast<float>(std::sin(step * static_cast<double>(k)));
    }
    return samples;
}

void renderThroughProbe(benchmark::State& state, const PluginProbe* plugin,
                        const RenderRequest* request) {
    double audioSeconds = 0.0;
    for (auto _ : state) {
        try {
            const RenderResult result = plugin->render(*request);
            state.SetIterationTime(result.seconds);
            audioSeconds += static_cast<double>(result.frames) / kSampleRate;
        } catch (const HostError& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
    // Audio seconds per second of the probe's processing time.
    state.counters["realtime"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
}

// The console output, plus each target's realtime factor against the
// baseline's once all ran.
class RatioReporter : public SummaryReporter {
public:
    void printRatios() const {
        std::printf("\nrealtime factor at %d-frame blocks, against %s in this run\n", kBlockSize,
                    kBaseline);
        std::printf("%-14s %12s %8s\n", "target", "realtime", "ratio");
        const auto baseline = realtime.find(kBaseline);
        for (const TargetBuild& target : kTargets) {
            const auto found = realtime.find(target.target);
            if (found == realtime.end()) continue;
            std::printf("%-14s %11.0fx", target.target, found->second);
            if (baseline != realtime.end()) {
                std::printf(" %8.3f", found->second / baseline->second);
            }
            std::printf("\n");
        }
        std::printf("target: %s/%s >= %.1f\n", kShipping, kBaseline, kShippingTarget);
    }

private:
    void keep(const Run& run) override {
        const auto found = run.counters.find("realtime");
        if (found != run.counters.end()) realtime[run.run_name.function_name] = found->second.value;
    }

    std::map<std::string, double> realtime;
};
} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RenderRequest request;
    request.input = testSignal();
    request.sampleRate = kSampleRate;
    request.blockSizes = {kBlockSize, kBlockSize};
    std::vector<std::unique_ptr<PluginProbe>> plugins;
    for (const TargetBuild& target : kTargets) {
        try {
            auto plugin = std::make_unique<PluginProbe>(pluginOf(target),
                                                        std::vector<std::string>{target.build});
            plugin->load(kLoadTimeout);
            benchmark::RegisterBenchmark(target.target, renderThroughProbe, plugin.get(), &request)
                ->UseManualTime()
                ->Iterations(kRendersPerRun)
                ->Unit(benchmark::kMillisecond);
            plugins.push_back(std::move(plugin));
        } catch (const HostError& error) {
            std::printf("skipped %s: %s\n", target.target, error.what());
        }
    }
    std::fflush(stdout);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
