// Calls hosts do not make, which a robust plug-in still survives: deprecated,
// offline and unknown opcodes, editor opcodes to a plug-in without an
// editor, and a parameter index past the last.
#include <cstring>
#include <vector>

#include "fxhost/checks/checks.h"
#include "fxhost/checks/checktable.h"
#include "fxhost/checks/hostrecords.h"
#include "fxhost/checks/parametervalues.h"
#include "host/hostedeffect.h"
#include "host/hostrecorder.h"
#include <clipfx/opcodes.h>

namespace {
// Runs on one instance of its own. It first writes and reads the index past the last parameter and
// compares the values before and after, then dispatches the listed opcodes one by one to the same
// instance, so state left by one call carries into the next. A changed value is a warning, while a
// write outside the buffer handed over ends the check with an exception. What an opcode returns is
// not looked at.
constexpr VstInt32 kDeprecated[] = {effGetVu,
                                    effIdentify,
                                    effGetNumProgramCategories,
                                    effCopyProgram,
                                    effConnectInput,
                                    effConnectOutput,
                                    effGetCurrentPosition,
                                    effGetDestinationBuffer,
                                    effGetErrorText,
                                    effIdle,
                                    effGetIcon,
                                    effSetViewPosition,
                                    effKeysRequired,
                                    effOfflineNotify,
                                    effOfflinePrepare,
                                    effOfflineRun,
                                    effProcessVarIo,
                                    effSetTotalSampleToProcess};
constexpr VstInt32 kEditor[] = {effEditGetRect, effEditOpen,    effEditClose, effEditDraw,
                                effEditMouse,   effEditKey,     effEditIdle,  effEditTop,
                                effEditSleep,   effEditKeyDown, effEditKeyUp, effSetEditKnobMode};
// Starts right after the last opcode taken as known; the loop includes kLastUnknown. An opcode the
// interface gains in this range would have to move the start.
constexpr VstInt32 kFirstUnknown = effGetNumMidiOutputChannels + 1;
constexpr VstInt32 kLastUnknown = 100;

// Each call gets a fresh zeroed buffer, so nothing one opcode wrote there reaches the next.
void send(const HostedEffect& effect, VstInt32 opcode, const Findings& findings) {
    Guarded<unsigned char> buffer = emptyRecord();
    findings.step("opcode " + std::to_string(opcode));
    effect.dispatch(opcode, 0, 0, buffer.data());
    if (!buffer.guardsIntact()) {
        const std::string what = "opcode " + std::to_string(opcode) + " wrote outside the " +
                                 std::to_string(buffer.size()) + "-byte buffer it was given";
        // A replay looks past the buffers it hands over, not before them.
        if (buffer.writtenPast() > 0) throw CallFault(what);
        // Only the guard before the buffer changed; a write on both sides has already left as a
        // CallFault.
        throw CheckFailure(what);
    }
}
} // namespace

std::string checkUnusualCalls(const PluginLibrary& library, Findings& findings) {
    HostRecorder recorder;
    HostedEffect effect(library.entry(), recorder);
    effect.open(kCheckSampleRate, kCheckMaxBlock);
    const VstInt32 count = effect.record()->numParams;
    const std::vector<float> before = parameterValues(effect);
    // Indexes run from 0 to count - 1, so with 8 parameters this tries index 8, and with none
    // index 0.
    findings.step("parameter " + std::to_string(count) + ", past the last");
    effect.setParameter(count, 0.5f);
    effect.getParameter(count);
    const std::vector<float> after = parameterValues(effect);
    // Compared by bits, so a NaN that reads back the same is no change. Without parameters the
    // vectors may hold a null pointer, which memcmp must not get.
    if (!before.empty() &&
        std::memcmp(before.data(), after.data(), before.size() * sizeof(float)) != 0) {
        // Under strict this throws, and no opcode is sent.
        findings.warn("setting index " + std::to_string(count) +
                      ", past the last parameter, changed a parameter");
    }

    const bool hasEditor = effect.record()->flags & effFlagsHasEditor;
    for (VstInt32 opcode : kDeprecated) send(effect, opcode, findings);
    // effEditOpen passes a parent window, and a plug-in with an editor would take the buffer for
    // one.
    if (!hasEditor) {
        for (VstInt32 opcode : kEditor) send(effect, opcode, findings);
    }
    for (VstInt32 opcode = kFirstUnknown; opcode <= kLastUnknown; ++opcode)
        send(effect, opcode, findings);
    return std::string("parameter index ") + std::to_string(count) +
           " ignored; deprecated, offline" + (hasEditor ? "" : ", editor") +
           " and unknown opcodes up to " + std::to_string(kLastUnknown) + " answered";
}
