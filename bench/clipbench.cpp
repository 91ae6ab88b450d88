// The clip effect's processing against its baselines, in one run: the
// literal per-sample path, a float-only kernel for the same instruction set,
// and memcpy of the same bytes; also one dispatcher round trip and the life of
// one instance. Blocks are stereo, processed in place, and stay in cache.
// Prints frames per second, then the ratios between median CPU times (between
// single runs without --benchmark_repetitions): CPU time, as the machine may be
// shared with other work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "bench/floatclip.h"
#include "bench/summaryrun.h"
#include "effect/clipkernel.h"
#include "host/hostedeffect.h"
#include "tests/effect/literalclip.h"
#include <clipfx/opcodes.h>

namespace {
constexpr int blockSizes[] = {64, 1024, 16384};
// Appears only in the printed targets line. The ratio tables themselves cover every entry of
// blockSizes.
constexpr int ratioBlockSize = 1024;
// Gains of about one and a clip level at half the signal's peak: repeated
// passes over one buffer leave the signal as it is, never drifting into
// subnormals.
constexpr float preClipGain = 0.2f;
// The kernels scale the gains by 5.0 and 1.5, so 0.2 and 2/3 both come out near one. A sample of
// 0.8 becomes 0.5 in the first pass and stays 0.5 in later ones.
constexpr float clipValue = 0.5f;
constexpr float postClipGain = 2.0f / 3.0f;

VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// Two channels of a sine wave in cache-line aligned storage.
class StereoBlock {
public:
    // One allocation holds both channels back to back. aligned_alloc wants a size that is a
    // multiple of 64, and the second channel is itself aligned only when frames is a multiple of
    // 16: at 64 frames it starts at byte 256.
    explicit StereoBlock(int frames)
        : storage(static_cast<float*>(std::aligned_alloc(64, 2 * sizeof(float) * frames)),
                  std::free) {
        channels[0] = storage.get();
        channels[1] = storage.get() + frames;
        for (int k = 0; k < frames; ++k) {
            channels[0][k] = static_cast<float>(std::sin(k * 0.05));
            channels[1][k] = static_cast<float>(std::cos(k * 0.05));
        }
    }
    // Points into storage, and serves as both the input and the output array of a call, which
    // makes the processing in place.
    float* channels[2];

private:
    // Memory from aligned_alloc has to go back through free, not delete, hence the explicit
    // deleter.
    std::unique_ptr<float, decltype(&std::free)> storage;
};

void countFrames(benchmark::State& state, int frames) {
    // A frame counts once although it holds two samples: 1000 iterations of 1024 frames give
    // 1,024,000 items. The iteration count is complete only after the timing loop, so this is
    // called behind it.
    state.SetItemsProcessed(state.iterations() * frames);
}

// Times the loaded plug-in through its record, so the indirect call is part of the figure. Loading
// and parameter changes stay outside the loop. The library is declared first and therefore
// destroyed last, after the effect that uses its code.
void effectThroughRecord(benchmark::State& state, int frames) {
    PluginLibrary library(CLIPFX_PATH);
    HostRecorder recorder;
    HostedEffect effect(library.entry(), recorder, host);
    AEffect* record = effect.record();
    // Parameters go by index here: 0 is the gain before the clip, 1 the clip level, 2 the gain
    // after it. Swapping them would make this run incomparable with literalPath and kernel.
    record->setParameter(record, 0, preClipGain);
    record->setParameter(record, 1, clipValue);
    record->setParameter(record, 2, postClipGain);
    StereoBlock block(frames);
    for (auto _ : state) {
        record->processReplacing(record, block.channels, block.channels, frames);
        // Makes the compiler treat the samples as read, so it cannot drop the stores of a pass.
        benchmark::ClobberMemory();
    }
    countFrames(state, frames);
}

void literalPath(benchmark::State& state, int frames) {
    ClipParameters parameters;
    parameters.preClipGain = preClipGain;
    parameters.clipValue = clipValue;
    parameters.postClipGain = postClipGain;
    StereoBlock block(frames);
    for (auto _ : state) {
        literalProcessReplacing(parameters, block.channels, block.channels, frames);
        benchmark::ClobberMemory();
    }
    countFrames(state, frames);
}

// Serves the exact and the float-only kernels alike, since both have the ClipKernel signature. The
// gains are prepared once, outside the timing. run is called unchecked, so it must not be null.
void kernel(benchmark::State& state, ClipKernel run, int frames) {
    const ClipGains gains = clipGains(preClipGain, clipValue, postClipGain);
    StereoBlock block(frames);
    for (auto _ : state) {
        // A kernel handles one channel, so a stereo block takes two calls.
        run(block.channels[0], block.channels[0], frames, gains);
        run(block.channels[1], block.channels[1], frames, gains);
        benchmark::ClobberMemory();
    }
    countFrames(state, frames);
}

void copy(benchmark::State& state, int frames) {
    // memcpy forbids overlapping ranges, so this baseline needs two blocks and touches twice the
    // memory of the in-place runs: 16 KiB instead of 8 at 1024 frames.
    StereoBlock from(frames), to(frames);
    const std::size_t bytes = sizeof(float) * frames;
    for (auto _ : state) {
        std::memcpy(to.channels[0], from.channels[0], bytes);
        std::memcpy(to.channels[1], from.channels[1], bytes);
        benchmark::ClobberMemory();
    }
    countFrames(state, frames);
}

void dispatcherRoundTrip(benchmark::State& state) {
    PluginLibrary library(CLIPFX_PATH);
    HostRecorder recorder;
    HostedEffect effect(library.entry(), recorder, host);
    AEffect* record = effect.record();
    for (auto _ : state) {
        // DoNotOptimize keeps the returned value in use, so the call cannot be discarded as having
        // no effect.
        benchmark::DoNotOptimize(record->dispatcher(record, effGetVendorVersion, 0, 0, nullptr, 0));
    }
}

// Calls the entry function directly instead of going through HostedEffect, so that only creation
// and closing are timed. The library stays loaded across iterations.
void instanceLife(benchmark::State& state) {
    PluginLibrary library(CLIPFX_PATH);
    const PluginEntry entry = library.entry().function;
    for (auto _ : state) {
        AEffect* record = entry(host);
        benchmark::DoNotOptimize(record);
        // Ends the instance made in this iteration; record must not be used afterwards.
        record->dispatcher(record, effClose, 0, 0, nullptr, 0);
    }
}

// Builds names such as "effect/1024". Registration and lookup both use it, so the two must keep
// passing the same prefixes or the ratios find no time.
std::string blockName(const std::string& what, int frames) {
    return what + "/" + std::to_string(frames);
}

void registerAll() {
    const char* best = bestClipKernel().name;
    for (int frames : blockSizes) {
        benchmark::RegisterBenchmark(blockName("effect", frames).c_str(), effectThroughRecord,
                                     frames);
        benchmark::RegisterBenchmark(blockName("literal", frames).c_str(), literalPath, frames);
        for (std::size_t v = 0; v < clipKernelVariantCount; ++v) {
            const ClipKernelVariant& variant = clipKernelVariants[v];
            // Running an unsupported variant would stop the process with an illegal instruction.
            // printRatios skips by the same test.
            if (!variant.supported()) continue;
            const std::string name = variant.name;
            benchmark::RegisterBenchmark(blockName("kernel/" + name, frames).c_str(), kernel,
                                         variant.run, frames);
            // The float-only kernel is looked up by the exact variant's name, which pairs the two
            // on one instruction set. A variant added without a float counterpart would pass null
            // to kernel.
            benchmark::RegisterBenchmark(blockName("float/" + name, frames).c_str(), kernel,
                                         floatClipKernel(variant.name), frames);
        }
        benchmark::RegisterBenchmark(blockName("memcpy", frames).c_str(), copy, frames);
    }
    benchmark::RegisterBenchmark("dispatcher/effGetVendorVersion", dispatcherRoundTrip);
    benchmark::RegisterBenchmark("instance/entry-to-effClose", instanceLife);
    std::printf("clip kernel chosen for this processor: %s\n", best);
}

// The console output, plus the ratios between the benchmarks once all ran.
class RatioReporter : public SummaryReporter {
public:
    // Reads what keep collected, so it has to follow the benchmark run. Benchmarks left out by a
    // filter show as nan, as do ratios built on them.
    void printRatios() const {
        const std::string best = bestClipKernel().name;
        std::printf("\nper block of stereo frames, in place (CPU ns; frames per second)\n");
        std::printf("%7s %22s %22s %22s %22s\n", "frames", "effect", "literal",
                    ("float-only " + best).c_str(), "memcpy");
        for (int frames : blockSizes) {
            std::printf("%7d", frames);
            for (const char* what : {"effect", "literal", "float", "memcpy"}) {
                const std::string key = std::string(what) == "float" ? "float/" + best : what;
                const double ns = time(blockName(key, frames));
                // Frames per nanosecond equal billions of frames per second: 1024 frames in 200 ns
                // print as 5.12G/s.
                std::printf(" %10.1f %9.3gG/s", ns, frames / ns);
            }
            std::printf("\n");
        }
        std::printf("\nratios%23s %12s %12s %12s\n", "literal/effect", "effect/float",
                    "effect/memcpy", "effect/kernel");
        for (int frames : blockSizes) {
            // literal/effect divides by the effect's time, so larger is better; the other three
            // divide the effect's time by a baseline, so smaller is better. With 200 ns for the
            // effect and 1000 ns for the literal path, the first is 5.
            const double effect = time(blockName("effect", frames));
            std::printf("%7d %22.2f %12.2f %12.2f %12.2f\n", frames,
                        time(blockName("literal", frames)) / effect,
                        effect / time(blockName("float/" + best, frames)),
                        effect / time(blockName("memcpy", frames)),
                        effect / time(blockName("kernel/" + best, frames)));
        }
        // Printed for the reader to compare; no result changes the exit status.
        std::printf("targets at %d frames: literal/effect >= 4, effect/float <= 3\n",
                    ratioBlockSize);
        std::printf("\nexact kernel / float-only kernel, per instruction set\n");
        for (std::size_t v = 0; v < clipKernelVariantCount; ++v) {
            if (!clipKernelVariants[v].supported()) continue;
            const std::string name = clipKernelVariants[v].name;
            std::printf("%8s", name.c_str());
            for (int frames : blockSizes) {
                std::printf("  %d: %.2f", frames,
                            time(blockName("kernel/" + name, frames)) /
                                time(blockName("float/" + name, frames)));
            }
            std::printf("\n");
        }
        std::printf("\ndispatcher round trip (effGetVendorVersion): %.1f ns\n",
                    time("dispatcher/effGetVendorVersion"));
        std::printf("instance life (entry to effClose): %.1f ns\n",
                    time("instance/entry-to-effClose"));
    }

private:
    void keep(const Run& run) override {
        // run_name carries no aggregate suffix, so a median and a single run land under the same
        // key. Registration sets no time unit, which leaves the library's default of nanoseconds
        // per iteration.
        nanoseconds[run.run_name.str()] = run.GetAdjustedCPUTime();
    }

    double time(const std::string& name) const {
        const auto found = nanoseconds.find(name);
        // NAN rather than zero, so a missing time spreads through a division instead of looking
        // like a result.
        return found == nanoseconds.end() ? NAN : found->second;
    }

    std::map<std::string, double> nanoseconds;
};
} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so anything left over is a mistake and ends the
    // run before any timing.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerAll();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
