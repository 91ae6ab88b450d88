// Processing of silence, full-scale and non-finite input with the plug-in's
// own channel counts, in blocks of 0, 1, an odd number and the largest
// announced number of frames, through each replacing entry it offers.
#include "blockrun.h"
#include "checks.h"
#include "runningeffect.h"
#include <clipfx/opcodes.h>

namespace {
constexpr VstInt32 kBlockSizes[] = {0, 1, 37, kCheckMaxBlock};
// effSetProcessPrecision's value for 64-bit samples.
constexpr VstIntPtr kPrecision64 = 1;

// Answers whether the effect also processes 64-bit samples.
bool runSignal(const PluginLibrary& library, TestSignal signal) {
    const RunningEffect running(library, kCheckSampleRate, kCheckMaxBlock);
    AEffect* const record = running.record();
    for (VstInt32 frames : kBlockSizes) runGuardedBlock<float>(record, signal, frames);
    const bool doubles = record->flags & effFlagsCanDoubleReplacing;
    if (doubles) {
        running.effect().dispatch(effStopProcess);
        running.effect().setActive(false);
        running.effect().dispatch(effSetProcessPrecision, 0, kPrecision64);
        running.effect().setActive(true);
        running.effect().dispatch(effStartProcess);
        for (VstInt32 frames : kBlockSizes) runGuardedBlock<double>(record, signal, frames);
    }
    return doubles;
}
} // namespace

std::string checkProcessing(const PluginLibrary& library, Findings&) {
    bool doubles = false;
    for (TestSignal signal : {TestSignal::silence, TestSignal::fullScale, TestSignal::nonFinite}) {
        doubles = runSignal(library, signal);
    }
    return std::string("silence, full scale and non-finite input in blocks of 0, 1, 37 and ") +
           std::to_string(kCheckMaxBlock) + " frames through processReplacing" +
           (doubles ? " and processDoubleReplacing" : "");
}
