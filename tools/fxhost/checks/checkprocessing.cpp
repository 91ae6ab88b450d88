// Processing of silence, full-scale and non-finite input with the plug-in's
// own channel counts, in blocks of 0, 1, an odd number and the largest
// announced number of frames, through each replacing entry it offers. Each
// class of input goes to an instance of its own: a filter or a delay rightly
// keeps a non-finite sample in its state until it is reset. After the
// non-finite input the instance is reset as hosts reset it (switched off and
// on) and given silence: non-finite output there means the plug-in stays
// broken until it is reloaded, which hosts live with (their inputs are
// finite), so it is a warning.
#include "fxhost/checks/blockrun.h"
#include "fxhost/checks/checks.h"
#include "fxhost/checks/checktable.h"
#include "fxhost/runningeffect.h"
#include <clipfx/opcodes.h>

namespace {
constexpr VstInt32 kBlockSizes[] = {0, 1, 37, kCheckMaxBlock};

// Switches the effect off and on again, with the processing precision given.
void reset(const RunningEffect& running, VstIntPtr precision) {
    running.effect().dispatch(effStopProcess);
    running.effect().setActive(false);
    running.effect().dispatch(effSetProcessPrecision, 0, precision);
    running.effect().setActive(true);
    running.effect().dispatch(effStartProcess);
}

template <typename Sample>
void runBlocks(const RunningEffect& running, TestSignal signal, const Findings& findings) {
    for (VstInt32 frames : kBlockSizes) {
        runGuardedBlock<Sample>(running.record(), signal, frames, findings);
    }
}

// Silence after non-finite input and a reset.
template <typename Sample>
void runAfterReset(const RunningEffect& running, VstIntPtr precision, Findings& findings) {
    findings.step("reset after non-finite input");
    reset(running, precision);
    try {
        runBlocks<Sample>(running, TestSignal::silence, findings);
    } catch (const NonFiniteOutput& failure) {
        findings.warn(std::string("after non-finite input and a reset (effMainsChanged 0, 1): ") +
                      failure.what());
    }
}

// Answers whether the effect also processes 64-bit samples.
bool runSignal(const PluginLibrary& library, TestSignal signal, Findings& findings) {
    const RunningEffect running(library, kCheckSampleRate, kCheckMaxBlock);
    runBlocks<float>(running, signal, findings);
    const bool doubles = running.record()->flags & effFlagsCanDoubleReplacing;
    if (signal == TestSignal::nonFinite)
        runAfterReset<float>(running, kProcessPrecision32, findings);
    if (doubles) {
        reset(running, kProcessPrecision64);
        runBlocks<double>(running, signal, findings);
        if (signal == TestSignal::nonFinite) {
            runAfterReset<double>(running, kProcessPrecision64, findings);
        }
    }
    return doubles;
}
} // namespace

std::string checkProcessing(const PluginLibrary& library, Findings& findings) {
    bool doubles = false;
    for (TestSignal signal : {TestSignal::silence, TestSignal::fullScale, TestSignal::nonFinite}) {
        doubles = runSignal(library, signal, findings);
    }
    return std::string("silence, full scale and non-finite input, each on an instance of its "
                       "own, in blocks of 0, 1, 37 and ") +
           std::to_string(kCheckMaxBlock) + " frames through processReplacing" +
           (doubles ? " and processDoubleReplacing" : "") +
           "; silence again after a reset that followed non-finite input";
}

const CheckRegistration registered("processing", checkProcessing);
