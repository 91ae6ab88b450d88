/*
 * Finds the layout parameters by trial: on one opened instance it writes each parameter in turn
 * and watches both the record's channel counts and the calls the recorder took. Either sign marks
 * the parameter.
 */
#include "fxhost/checks/layout.h"

#include <algorithm>

#include "fxhost/checks/checks.h"
#include "host/hostedeffect.h"
#include "host/hostrecorder.h"
#include <clipfx/opcodes.h>

namespace {
// Counts over the recorder's whole list of calls, so a caller compares two counts to see whether
// one was added in between.
long ioChanges(const HostRecorder& recorder, const AEffect* record) {
    const std::vector<HostCall> calls = recorder.calls();
    return std::count_if(calls.begin(), calls.end(), [record](const HostCall& call) {
        return call.effect == record && call.opcode == audioMasterIOChanged;
    });
}
} // namespace

std::vector<bool> layoutParameters(const PluginLibrary& library, const Findings& findings) {
    HostRecorder recorder;
    HostedEffect effect(library.entry(), recorder);
    effect.open(kCheckSampleRate, kCheckMaxBlock);
    const AEffect* record = effect.record();
    std::vector<bool> layout;
    for (VstInt32 index = 0; index < record->numParams; ++index) {
        findings.step("parameter " + std::to_string(index) + ", whether it rebuilds the layout");
        // Taken anew for each parameter, so a layout left changed by an earlier one is not blamed
        // on the next.
        const VstInt32 inputs = record->numInputs;
        const VstInt32 outputs = record->numOutputs;
        const long changes = ioChanges(recorder, record);
        const float initial = effect.getParameter(index);
        bool rebuilds = false;
        // The initial value comes last, to put the parameter back before the next one is tried.
        for (float value : {0.0f, 1.0f, initial}) {
            effect.setParameter(index, value);
            // Checked after every write, since a later one may undo the change: outputs going from
            // 2 to 4 at 1.0 and back to 2 at the initial value still count.
            rebuilds = rebuilds || record->numInputs != inputs || record->numOutputs != outputs;
        }
        layout.push_back(rebuilds || ioChanges(recorder, record) != changes);
    }
    return layout;
}

// A layout of {false, true, false} gives {0, 2}.
std::vector<VstInt32> steadyParameters(const std::vector<bool>& layout) {
    std::vector<VstInt32> steady;
    for (std::size_t index = 0; index < layout.size(); ++index) {
        if (!layout[index]) steady.push_back(static_cast<VstInt32>(index));
    }
    return steady;
}
