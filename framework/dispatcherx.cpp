// The extended opcode table: opcodes 25 to 79; every other opcode goes to the
// base table. A text or record opcode with a null pointer answers 0 and
// writes nothing.
#include <clipfx/audioeffectx.h>
#include <clipfx/opcodes.h>

namespace {
// opt truncated toward zero to a 32-bit integer; outside that range (NaN
// included) the integer is the x86 "indefinite" value, whose low byte is 0.
unsigned char modifierOf(float opt) noexcept {
    // Tested before the cast, which is undefined for values that do not fit. Both limits are exact
    // floats, and the upper one is excluded because 2147483648 is one past the largest int32.
    // Within the range 260.7 becomes 260 and then 4, and -1 becomes 255.
    const bool inRange = opt >= -2147483648.0f && opt < 2147483648.0f;
    return inRange ? static_cast<unsigned char>(static_cast<VstInt32>(opt) & 0xFF) : 0;
}

VstKeyCode keyCodeOf(VstInt32 index, VstIntPtr value, float opt) noexcept {
    VstKeyCode key{};
    key.character = index;
    // Only the low byte is kept: 0x141 becomes 0x41.
    key.virt = static_cast<unsigned char>(value & 0xFF);
    key.modifier = modifierOf(opt);
    return key;
}
} // namespace

// Unpacks the untyped arguments and calls the matching method. Pointer checks stand to the left of
// the call in each condition, so a method whose pointer is checked here does not run on null.
// Yes-or-no answers become 1 or 0, while integer answers are passed on as they are.
VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt) noexcept {
    char* const text = static_cast<char*>(ptr);
    switch (opcode) {
    case effProcessEvents: return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effCanBeAutomated: return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter: return text && string2parameter(index, text) ? 1 : 0;
    case effGetProgramNameIndexed:
        // The arguments change places: value carries the category and index the program within it.
        return text && getProgramNameIndexed(static_cast<VstInt32>(value), index, text) ? 1 : 0;
    case effGetInputProperties:
        return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory: return getPlugCategory();
    case effOfflineNotify:
        // ptr is the first of value audio files, and a nonzero index marks the start of the
        // notification.
        return ptr && offlineNotify(static_cast<VstAudioFile*>(ptr), static_cast<VstInt32>(value),
                                    index != 0)
                   ? 1
                   : 0;
    case effOfflinePrepare:
        // ptr is the first element of an array of tasks and value is their number; effOfflineRun
        // takes the same pair.
        return ptr && offlinePrepare(static_cast<VstOfflineTask*>(ptr),
                                     static_cast<VstInt32>(value))
                   ? 1
                   : 0;
    case effOfflineRun:
        return ptr && offlineRun(static_cast<VstOfflineTask*>(ptr), static_cast<VstInt32>(value))
                   ? 1
                   : 0;
    case effProcessVarIo: return ptr && processVariableIo(static_cast<VstVariableIo*>(ptr)) ? 1 : 0;
    case effSetSpeakerArrangement: {
        // Two pointers are needed but there is one pointer argument, so the input arrangement
        // travels as an address in value, which is as wide as a pointer.
        auto* input = reinterpret_cast<VstSpeakerArrangement*>(value);
        auto* output = static_cast<VstSpeakerArrangement*>(ptr);
        return input && output && setSpeakerArrangement(input, output) ? 1 : 0;
    }
    case effSetBypass: return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName: return text && getEffectName(text) ? 1 : 0;
    case effGetVendorString: return text && getVendorString(text) ? 1 : 0;
    case effGetProductString: return text && getProductString(text) ? 1 : 0;
    case effGetVendorVersion: return getVendorVersion();
    // The four arguments go through untouched and ptr is not checked, as their meaning is up to
    // the effect; an override has to handle null itself.
    case effVendorSpecific: return vendorSpecific(index, value, ptr, opt);
    // The integer is passed on because canDo has three answers: 1 for yes, -1 for no and 0 for not
    // known. Folding it to 1 or 0 would turn a no into a yes.
    case effCanDo: return text ? canDo(text) : 0;
    case effGetTailSize: return getGetTailSize();
    case effGetParameterProperties:
        return ptr && getParameterProperties(index, static_cast<VstParameterProperties*>(ptr)) ? 1
                                                                                               : 0;
    case effGetVstVersion: return getVstVersion();
    case effEditKeyDown:
    case effEditKeyUp: {
        // Both key opcodes share the decoding below and differ in the editor method called.
        // Without an editor the key is reported as not handled, which leaves it to the host.
        if (!editor) return 0;
        VstKeyCode key = keyCodeOf(index, value, opt);
        const bool handled =
            opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key);
        return handled ? 1 : 0;
    }
    case effSetEditKnobMode:
        return editor && editor->setKnobMode(static_cast<VstInt32>(value)) ? 1 : 0;
    case effGetMidiProgramName:
        return ptr ? getMidiProgramName(index, static_cast<MidiProgramName*>(ptr)) : 0;
    case effGetCurrentMidiProgram:
        return ptr ? getCurrentMidiProgram(index, static_cast<MidiProgramName*>(ptr)) : 0;
    case effGetMidiProgramCategory:
        return ptr ? getMidiProgramCategory(index, static_cast<MidiProgramCategory*>(ptr)) : 0;
    case effHasMidiProgramsChanged: return hasMidiProgramsChanged(index) ? 1 : 0;
    case effGetMidiKeyName:
        return ptr && getMidiKeyName(index, static_cast<MidiKeyName*>(ptr)) ? 1 : 0;
    case effBeginSetProgram: return beginSetProgram() ? 1 : 0;
    case effEndSetProgram: return endSetProgram() ? 1 : 0;
    case effGetSpeakerArrangement: {
        // One level of indirection more than in effSetSpeakerArrangement: the host passes the
        // addresses of two pointers, and the effect sets them to its own arrangements.
        auto** input = reinterpret_cast<VstSpeakerArrangement**>(value);
        auto** output = static_cast<VstSpeakerArrangement**>(ptr);
        return input && output && getSpeakerArrangement(input, output) ? 1 : 0;
    }
    // The text receives the sub-plugin's name and the answer is its ID; 0 ends the host's
    // enumeration, so a null buffer ends it too.
    case effShellGetNextPlugin: return text ? getNextShellPlugin(text) : 0;
    case effStartProcess: return startProcess();
    case effStopProcess: return stopProcess();
    case effSetTotalSampleToProcess: return setTotalSampleToProcess(static_cast<VstInt32>(value));
    case effSetPanLaw: return setPanLaw(static_cast<VstInt32>(value), opt) ? 1 : 0;
    // Passed on as an integer, since the answer may be -1 to refuse the bank; effBeginLoadProgram
    // works the same way.
    case effBeginLoadBank: return ptr ? beginLoadBank(static_cast<VstPatchChunkInfo*>(ptr)) : 0;
    case effBeginLoadProgram:
        return ptr ? beginLoadProgram(static_cast<VstPatchChunkInfo*>(ptr)) : 0;
    case effSetProcessPrecision: return setProcessPrecision(static_cast<VstInt32>(value)) ? 1 : 0;
    case effGetNumMidiInputChannels: return getNumMidiInputChannels();
    case effGetNumMidiOutputChannels: return getNumMidiOutputChannels();
    // The class name is needed: an unqualified call would be virtual, land in this method again
    // and recurse without end.
    default: return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}
