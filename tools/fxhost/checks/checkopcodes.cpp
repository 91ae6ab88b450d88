// Every opcode a host sends, in the order and with the arguments a host
// sends them: set-up and queries while the effect is off, events and bypass
// while it runs. Records are filled for the plug-in's own channel counts and
// texts get the buffers hosts pass; the plug-in must answer each without
// crashing, without writing outside what it was given and with answers
// hosts can use. The editor opcodes are the editor check's, which opens the
// editor in a window.
//
// Hosts send some opcodes only to a plug-in that announces them, through
// effCanDo, a flag or its category; at host level so does this check, and at
// stress level it sends them all.
#include "fxhost/checks/checks.h"
#include "fxhost/checks/checktable.h"
#include "fxhost/checks/hostrecords.h"
#include "host/hostedeffect.h"
#include "host/hostrecorder.h"
#include <clipfx/audioeffectx.h>
#include <clipfx/opcodes.h>
#include <clipfx/speakers.h>

namespace {
class Sweep {
public:
    Sweep(const HostedEffect& effect, Findings& findings) : effect(effect), findings(findings) {}

    VstIntPtr send(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, float opt = 0.0f) {
        step(opcode, index);
        return effect.dispatch(opcode, index, value, nullptr, opt);
    }

    template <typename T>
    VstIntPtr send(VstInt32 opcode, VstInt32 index, VstIntPtr value, Guarded<T>& buffer) {
        step(opcode, index);
        const VstIntPtr answer = effect.dispatch(opcode, index, value, buffer.data(), 0.0f);
        if (!buffer.guardsIntact()) {
            const std::string what = where(opcode, index) + ": wrote outside the " +
                                     std::to_string(buffer.size()) + "-byte buffer it was given";
            // A replay looks past the buffers it hands over, but not before
            // them nor around speaker arrangements.
            if (buffer.writtenPast() > 0 && opcode != effSetSpeakerArrangement) {
                throw CallFault(what);
            }
            throw CheckFailure(what);
        }
        return answer;
    }

    void text(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0) {
        Guarded<char> buffer(kHostTextBytes, 0, static_cast<char>(0xA5));
        send(opcode, index, value, buffer);
    }

    void record(VstInt32 opcode, VstInt32 index = 0) {
        Guarded<unsigned char> buffer = emptyRecord();
        send(opcode, index, 0, buffer);
    }

    void speakers(const AEffect& record) {
        Guarded<unsigned char> in = speakerArrangement(record.numInputs);
        Guarded<unsigned char> out = speakerArrangement(record.numOutputs);
        send(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(in.data()), out);
        if (!in.guardsIntact()) {
            throw CheckFailure(where(effSetSpeakerArrangement, 0) +
                               ": wrote outside the input arrangement");
        }
        VstSpeakerArrangement* inPlace = nullptr;
        VstSpeakerArrangement* outPlace = nullptr;
        step(effGetSpeakerArrangement, 0);
        const VstIntPtr answer = effect.dispatch(effGetSpeakerArrangement, 0,
                                                 reinterpret_cast<VstIntPtr>(&inPlace), &outPlace);
        if (answer != 1) return;
        requireArrangement("input", inPlace, record.numInputs);
        requireArrangement("output", outPlace, record.numOutputs);
    }

    void answerIn(VstInt32 opcode, VstIntPtr answer, VstIntPtr low, VstIntPtr high,
                  const std::string& what) {
        if (answer < low || answer > high) {
            findings.warn(where(opcode, 0) + " answers " + std::to_string(answer) + ", " + what);
        }
    }

private:
    static std::string where(VstInt32 opcode, VstInt32 index) {
        return "opcode " + std::to_string(opcode) + ", index " + std::to_string(index);
    }

    void step(VstInt32 opcode, VstInt32 index) const {
        findings.step("opcode " + std::to_string(opcode) + ", index " + std::to_string(index));
    }

    void requireArrangement(const char* side, const VstSpeakerArrangement* arrangement,
                            VstInt32 channels) {
        const std::string what = std::string("effGetSpeakerArrangement answered 1 with ") + side;
        if (!arrangement) throw CheckFailure(what + " arrangement null");
        if (arrangement->numChannels < 0) {
            throw CheckFailure(what + " numChannels " + std::to_string(arrangement->numChannels));
        }
        if (arrangement->numChannels != channels) {
            findings.warn(what + " numChannels " + std::to_string(arrangement->numChannels) +
                          " for " + std::to_string(channels) + " channels");
        }
    }

    const HostedEffect& effect;
    Findings& findings;
};

// The opcodes hosts send only to a plug-in that announces them, and whether
// they are sent.
struct Announced {
    bool midiProgramNames = false; // effCanDo "midiProgramNames"
    bool events = false; // effCanDo "receiveVstEvents" or "receiveVstMidiEvent", or a synth
    bool bypass = false; // effCanDo "bypass"

    // What was left out, for the check's line.
    std::string unsent() const {
        std::string names;
        const auto add = [&names](bool sent, const char* what) {
            if (!sent) names += (names.empty() ? "" : ", ") + std::string(what);
        };
        add(midiProgramNames, "MIDI program names");
        add(events, "effProcessEvents");
        add(bypass, "effSetBypass");
        return names;
    }
};

// Asks the plug-in what it can do, as hosts ask, and answers what a host
// would then send it; at stress level, everything.
Announced askCapabilities(Sweep& sweep, const AEffect& record, CheckLevel level) {
    Announced announced;
    const bool stress = level == CheckLevel::stress;
    announced.events = stress || (record.flags & effFlagsIsSynth);
    announced.midiProgramNames = stress;
    announced.bypass = stress;
    for (const char* capability : kPluginCapabilityTexts) {
        Guarded<char> text = textArgument(capability);
        const VstIntPtr answer = sweep.send(effCanDo, 0, 0, text);
        sweep.answerIn(effCanDo, answer, -1, 1, std::string("not -1, 0 or 1, to ") + capability);
        if (answer != 1) continue;
        const std::string can = capability;
        if (can == pluginCapabilityTexts::receiveVstEvents ||
            can == pluginCapabilityTexts::receiveVstMidiEvent) {
            announced.events = true;
        }
        if (can == pluginCapabilityTexts::midiProgramNames) announced.midiProgramNames = true;
        if (can == pluginCapabilityTexts::bypass) announced.bypass = true;
    }
    return announced;
}

// Set-up and queries, while the effect is off.
Announced sendWhileOff(Sweep& sweep, const AEffect& record, CheckLevel level) {
    if (record.numPrograms > 0) {
        sweep.send(effBeginSetProgram);
        sweep.send(effSetProgram, 0, 0);
        sweep.send(effEndSetProgram);
    }
    sweep.send(effGetProgram);
    Guarded<char> name = textArgument("fxhost program");
    sweep.send(effSetProgramName, 0, 0, name);
    sweep.text(effGetProgramName);
    for (VstInt32 index = 0; index < record.numParams; ++index) {
        sweep.text(effGetParamLabel, index);
        sweep.text(effGetParamDisplay, index);
        sweep.text(effGetParamName, index);
        sweep.send(effCanBeAutomated, index);
        sweep.record(effGetParameterProperties, index);
    }
    if (record.numParams > 0) {
        Guarded<char> typed = textArgument("0.5");
        sweep.send(effString2Parameter, 0, 0, typed);
    }
    for (VstInt32 program = 0; program < record.numPrograms; ++program) {
        sweep.text(effGetProgramNameIndexed, program, -1);
    }
    sweep.send(effSetSampleRate, 0, 0, kCheckSampleRate);
    sweep.send(effSetBlockSize, 0, kCheckMaxBlock);
    if (record.flags & effFlagsProgramChunks) {
        void* chunk = nullptr;
        Guarded<unsigned char> place(sizeof chunk, 0, 0xA5);
        sweep.send(effGetChunk, 0, 0, place);
    }
    for (VstInt32 pin = 0; pin < record.numInputs; ++pin) sweep.record(effGetInputProperties, pin);
    for (VstInt32 pin = 0; pin < record.numOutputs; ++pin) {
        sweep.record(effGetOutputProperties, pin);
    }
    const VstIntPtr category = sweep.send(effGetPlugCategory);
    sweep.answerIn(effGetPlugCategory, category, kPlugCategUnknown, kPlugCategGenerator,
                   "no plug-in category");
    sweep.speakers(record);
    sweep.text(effGetEffectName);
    sweep.text(effGetVendorString);
    sweep.text(effGetProductString);
    sweep.send(effGetVendorVersion);
    sweep.send(effVendorSpecific);
    const Announced announced = askCapabilities(sweep, record, level);
    sweep.send(effGetTailSize);
    const VstIntPtr version = sweep.send(effGetVstVersion);
    sweep.answerIn(effGetVstVersion, version, kVstVersion, 0x7FFFFFFF,
                   "an interface older than the one its record is for");
    if (announced.midiProgramNames) {
        for (VstInt32 opcode : {effGetMidiProgramName, effGetCurrentMidiProgram,
                                effGetMidiProgramCategory, effGetMidiKeyName}) {
            sweep.record(opcode);
        }
        sweep.send(effHasMidiProgramsChanged);
    }
    if (category == kPlugCategShell) sweep.text(effShellGetNextPlugin);
    sweep.send(effSetPanLaw, 0, kLinearPanLaw, 1.0f);
    sweep.send(effSetProcessPrecision, 0, kProcessPrecision32);
    sweep.send(effGetNumMidiInputChannels);
    sweep.send(effGetNumMidiOutputChannels);
    return announced;
}

// Events, bypass and the tail, while the effect runs.
void sendWhileOn(Sweep& sweep, const Announced& announced) {
    sweep.send(effMainsChanged, 0, 1);
    sweep.send(effStartProcess);
    if (announced.events) sweep.record(effProcessEvents);
    if (announced.bypass) {
        sweep.send(effSetBypass, 0, 1);
        sweep.send(effSetBypass, 0, 0);
    }
    sweep.send(effGetTailSize);
    sweep.send(effStopProcess);
    sweep.send(effMainsChanged, 0, 0);
}
} // namespace

std::string checkOpcodes(const PluginLibrary& library, Findings& findings) {
    HostRecorder recorder;
    recorder.answer(audioMasterGetSampleRate, static_cast<VstIntPtr>(kCheckSampleRate));
    recorder.answer(audioMasterGetBlockSize, kCheckMaxBlock);
    HostedEffect effect(library.entry(), recorder);
    Sweep sweep(effect, findings);
    sweep.send(effOpen);
    const AEffect record = *effect.record();
    const Announced announced = sendWhileOff(sweep, record, findings.settings().level);
    sendWhileOn(sweep, announced);
    findings.step("effClose");
    effect.close();
    const std::string unsent = announced.unsent();
    return std::string("every opcode hosts send answered while off and on, effClose last") +
           (unsent.empty() ? "" : "; not announced, so not sent: " + unsent) +
           (record.flags & effFlagsHasEditor ? "; the editor's opcodes are the editor check's"
                                             : "");
}
