// Processing of silence, full-scale and non-finite input with the plug-in's
// own channel counts, at each sample rate of the run, in each of its block
// sizes (by default 0, 1, an odd number and the largest announced) and then
// in blocks whose size varies from call to call, as hosts send them at loop
// points and automation changes, through each replacing entry it offers.
// Each class of input goes to an instance of its own: a filter or a delay
// rightly keeps a non-finite sample in its state until it is reset. After the
// non-finite input the instance is reset as hosts reset it (switched off and
// on) and given silence: non-finite output there means the plug-in stays
// broken until it is reloaded, which hosts live with (their inputs are
// finite), so it is a warning.
#include <algorithm>
#include <random>

#include "fxhost/checks/blockrun.h"
#include "fxhost/checks/checks.h"
#include "fxhost/checks/checktable.h"
#include "fxhost/runningeffect.h"
#include <clipfx/opcodes.h>

namespace {
// Blocks of varying size after the fixed ones.
constexpr int kVaryingBlocks = 16;

// How a run's blocks are sized, at one sample rate.
struct Blocks {
    const std::vector<int>& sizes;
    VstInt32 largest;
    std::uint32_t seed;
    std::string rate; // " at 44100 Hz"
};

// Switches the effect off and on again, with the processing precision given.
void reset(const RunningEffect& running, VstIntPtr precision) {
    running.effect().dispatch(effStopProcess);
    running.effect().setActive(false);
    running.effect().dispatch(effSetProcessPrecision, 0, precision);
    running.effect().setActive(true);
    running.effect().dispatch(effStartProcess);
}

template <typename Sample>
void runBlocks(const RunningEffect& running, TestSignal signal, const Blocks& blocks,
               const Findings& findings) {
    BlockRun<Sample> run(blocks.largest);
    for (int frames : blocks.sizes)
        run.run(running.effect(), signal, frames, findings, blocks.rate);
    if (blocks.largest < 1) return;
    std::mt19937 random(blocks.seed);
    std::uniform_int_distribution<VstInt32> size(1, blocks.largest);
    for (int b = 0; b < kVaryingBlocks; ++b) {
        run.run(running.effect(), signal, size(random), findings,
                blocks.rate + ", one of blocks of varying size");
    }
}

// Silence after non-finite input and a reset.
template <typename Sample>
void runAfterReset(const RunningEffect& running, VstIntPtr precision, const Blocks& blocks,
                   Findings& findings) {
    findings.step("reset after non-finite input");
    reset(running, precision);
    try {
        runBlocks<Sample>(running, TestSignal::silence, blocks, findings);
    } catch (const NonFiniteOutput& failure) {
        findings.warn(std::string("after non-finite input and a reset (effMainsChanged 0, 1): ") +
                      failure.what());
    }
}

// Answers whether the effect also processes 64-bit samples.
bool runSignal(const PluginLibrary& library, TestSignal signal, int rate, Findings& findings) {
    const std::vector<int>& sizes = findings.settings().blockSizes;
    const VstInt32 largest = *std::max_element(sizes.begin(), sizes.end());
    const Blocks blocks{sizes, largest, findings.settings().seed,
                        " at " + std::to_string(rate) + " Hz"};
    const RunningEffect running(library, static_cast<float>(rate), std::max(largest, 1));
    runBlocks<float>(running, signal, blocks, findings);
    const bool doubles = running.record()->flags & effFlagsCanDoubleReplacing;
    if (signal == TestSignal::nonFinite) {
        runAfterReset<float>(running, kProcessPrecision32, blocks, findings);
    }
    if (doubles) {
        reset(running, kProcessPrecision64);
        runBlocks<double>(running, signal, blocks, findings);
        if (signal == TestSignal::nonFinite) {
            runAfterReset<double>(running, kProcessPrecision64, blocks, findings);
        }
    }
    return doubles;
}

// The numbers as "0, 1, 37 and 4096".
std::string listed(const std::vector<int>& numbers) {
    std::string text;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        if (k > 0) text += k + 1 == numbers.size() ? " and " : ", ";
        text += std::to_string(numbers[k]);
    }
    return text;
}
} // namespace

std::string checkProcessing(const PluginLibrary& library, Findings& findings) {
    bool doubles = false;
    for (int rate : findings.settings().sampleRates) {
        for (TestSignal signal :
             {TestSignal::silence, TestSignal::fullScale, TestSignal::nonFinite}) {
            doubles = runSignal(library, signal, rate, findings);
        }
    }
    return "silence, full scale and non-finite input, each on an instance of its own, at " +
           listed(findings.settings().sampleRates) + " Hz, in blocks of " +
           listed(findings.settings().blockSizes) +
           " frames and of varying size, through processReplacing" +
           (doubles ? " and processDoubleReplacing" : "") +
           "; silence again after a reset that followed non-finite input";
}
