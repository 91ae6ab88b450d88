// The extended host services: each checks for a callback, sends one opcode
// and turns the host's answer into its result.
#include <algorithm>
#include <string>

#include <clipfx/audioeffectx.h>
#include <clipfx/opcodes.h>

namespace {
// Reinterprets an integer answer as an address without any check. VstIntPtr is as wide as a
// pointer, so no bits are lost, and an answer of 0 becomes a null pointer that callers must test
// for. T may be void, as getDirectory uses it.
template <typename T> T* asPointer(VstIntPtr answer) noexcept {
    return reinterpret_cast<T*>(answer);
}
} // namespace

// Asks the host for events when processing starts again. A synth asks unconditionally; another
// effect asks only if its own canDo claims MIDI input. The synth flag and canDo must therefore be
// settled before this runs, and an override that still needs events has to call this version.
void AudioEffectX::resume() noexcept {
    if (!(cEffect.flags & effFlagsIsSynth)) {
        // canDo takes a writable text.
        constexpr const char* wanted = pluginCapabilityTexts::receiveVstMidiEvent;
        // The extra element holds the terminator: the text has 19 characters, so the array has 20.
        // The length is a constant expression, which lets the array live on the stack with no
        // allocation.
        char capability[std::char_traits<char>::length(wanted) + 1];
        // The count is the full array size, so the terminating zero is copied along with the text.
        std::copy_n(wanted, sizeof capability, capability);
        // Only an exact 1 counts as a yes. The default canDo answers 0, so an effect that is no
        // synth and does not override it never reaches wantEvents from here.
        if (canDo(capability) != 1) return;
    }
    wantEvents(1);
}

// The callback test has to come first because callHost calls through audioMaster unchecked.
// Without a callback the request is dropped silently.
void AudioEffectX::wantEvents(VstInt32 filter) noexcept {
    if (audioMaster) callHost(audioMasterWantMidi, 0, filter);
}

// The filter travels in the value argument. The result is null without a callback and also when
// the host answers 0, so test it before reading from it.
VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 filter) noexcept {
    return audioMaster ? asPointer<VstTimeInfo>(callHost(audioMasterGetTime, 0, filter)) : nullptr;
}

// Stricter than the other yes-or-no services: an answer of 2 would pass their test against 0 but
// is a failure here.
bool AudioEffectX::sendVstEventsToHost(VstEvents* events) noexcept {
    return audioMaster && callHost(audioMasterProcessEvents, 0, 0, events) == 1;
}

// The position goes out in the value argument. A result of 0 may be the host's own answer or mean
// that there is no callback; the caller cannot tell them apart.
VstInt32 AudioEffectX::tempoAt(VstInt32 pos) noexcept {
    return audioMaster ? static_cast<VstInt32>(callHost(audioMasterTempoAt, 0, pos)) : 0;
}

VstInt32 AudioEffectX::getNumAutomatableParameters() noexcept {
    return audioMaster ? static_cast<VstInt32>(callHost(audioMasterGetNumAutomatableParameters))
                       : 0;
}

VstInt32 AudioEffectX::getParameterQuantization() noexcept {
    return audioMaster ? static_cast<VstInt32>(callHost(audioMasterGetParameterQuantization)) : 0;
}

bool AudioEffectX::ioChanged() noexcept {
    return audioMaster && callHost(audioMasterIOChanged) != 0;
}

bool AudioEffectX::needIdle() noexcept { return audioMaster && callHost(audioMasterNeedIdle) != 0; }

// Width takes the index slot and height the value slot, so swapping them would still compile.
bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height) noexcept {
    return audioMaster && callHost(audioMasterSizeWindow, width, height) != 0;
}

// Refreshes the cached rate from the host and returns whatever the cache then holds, so a missing
// callback or a refused answer yields the last known rate.
double AudioEffectX::updateSampleRate() noexcept {
    if (audioMaster) {
        const VstIntPtr rate = callHost(audioMasterGetSampleRate);
        // The rate arrives as a whole number, so 44100 is stored as 44100.0f. The field is written
        // directly; an override of setSampleRate is not called and must not be relied on to notice
        // the change.
        if (rate > 0) sampleRate = static_cast<float>(rate);
    }
    return sampleRate;
}

// Works like updateSampleRate, with one more check on the width of the answer. It also bypasses
// setBlockSize.
VstInt32 AudioEffectX::updateBlockSize() noexcept {
    if (audioMaster) {
        // An answer no block size can hold (possible where pointers are wider
        // than 32 bits) is ignored like one of 0 or less.
        const VstIntPtr size = callHost(audioMasterGetBlockSize);
        const auto narrowed = static_cast<VstInt32>(size);
        // Comparing after narrowing exposes lost bits: 4294967808 narrows to 512, differs from the
        // original, and leaves blockSize as it was.
        if (size > 0 && narrowed == size) blockSize = narrowed;
    }
    return blockSize;
}

VstInt32 AudioEffectX::getInputLatency() noexcept {
    return audioMaster ? static_cast<VstInt32>(callHost(audioMasterGetInputLatency)) : 0;
}

VstInt32 AudioEffectX::getOutputLatency() noexcept {
    return audioMaster ? static_cast<VstInt32>(callHost(audioMasterGetOutputLatency)) : 0;
}

// The pin number is not sent, so the same question goes to the host whichever input is named.
// getNextPlug treats its output the same way.
AEffect* AudioEffectX::getPreviousPlug(VstInt32 /*input*/) noexcept {
    return audioMaster ? asPointer<AEffect>(callHost(audioMasterGetPreviousPlug)) : nullptr;
}

AEffect* AudioEffectX::getNextPlug(VstInt32 /*output*/) noexcept {
    return audioMaster ? asPointer<AEffect>(callHost(audioMasterGetNextPlug)) : nullptr;
}

VstInt32 AudioEffectX::willProcessReplacing() noexcept {
    return audioMaster ? static_cast<VstInt32>(callHost(audioMasterWillReplaceOrAccumulate)) : 0;
}

VstInt32 AudioEffectX::getCurrentProcessLevel() noexcept {
    return audioMaster ? static_cast<VstInt32>(callHost(audioMasterGetCurrentProcessLevel)) : 0;
}

VstInt32 AudioEffectX::getAutomationState() noexcept {
    return audioMaster ? static_cast<VstInt32>(callHost(audioMasterGetAutomationState)) : 0;
}

// The two counts swap places on the way out: numNewAudioFiles goes in the index and numAudioFiles
// in the value.
bool AudioEffectX::offlineStart(VstAudioFile* ptr, VstInt32 numAudioFiles,
                                VstInt32 numNewAudioFiles) noexcept {
    return audioMaster &&
           callHost(audioMasterOfflineStart, numNewAudioFiles, numAudioFiles, ptr) != 0;
}

// The index slot carries readSource as 1 or 0, while option goes in the value, the same slot
// offlineWrite uses for its option.
bool AudioEffectX::offlineRead(VstOfflineTask* offline, VstInt32 option, bool readSource) noexcept {
    return audioMaster &&
           callHost(audioMasterOfflineRead, readSource ? 1 : 0, option, offline) != 0;
}

bool AudioEffectX::offlineWrite(VstOfflineTask* offline, VstInt32 option) noexcept {
    return audioMaster && callHost(audioMasterOfflineWrite, 0, option, offline) != 0;
}

// Any nonzero answer, 3 for example, comes back as 1. An answer of 0 and a missing callback both
// give 0.
VstInt32 AudioEffectX::offlineGetCurrentPass() noexcept {
    return audioMaster && callHost(audioMasterOfflineGetCurrentPass) != 0 ? 1 : 0;
}

VstInt32 AudioEffectX::offlineGetCurrentMetaPass() noexcept {
    return audioMaster && callHost(audioMasterOfflineGetCurrentMetaPass) != 0 ? 1 : 0;
}

// The rate uses the float slot, so fractions survive; the zeros and the null only fill the slots
// before it.
void AudioEffectX::setOutputSamplerate(float samplerate) noexcept {
    if (audioMaster) callHost(audioMasterSetOutputSampleRate, 0, 0, nullptr, samplerate);
}

VstSpeakerArrangement* AudioEffectX::getOutputSpeakerArrangement() noexcept {
    return audioMaster
               ? asPointer<VstSpeakerArrangement>(callHost(audioMasterGetOutputSpeakerArrangement))
               : nullptr;
}

bool AudioEffectX::getHostVendorString(char* text) noexcept {
    return audioMaster && callHost(audioMasterGetVendorString, 0, 0, text) != 0;
}

bool AudioEffectX::getHostProductString(char* text) noexcept {
    return audioMaster && callHost(audioMasterGetProductString, 0, 0, text) != 0;
}

VstInt32 AudioEffectX::getHostVendorVersion() noexcept {
    return audioMaster ? static_cast<VstInt32>(callHost(audioMasterGetVendorVersion)) : 0;
}

// Passes the four arguments through unchanged and returns the answer at full pointer width, so a
// host may reply with an address.
VstIntPtr AudioEffectX::hostVendorSpecific(VstInt32 lArg, VstIntPtr lArg2, void* ptrArg,
                                           float floatArg) noexcept {
    return audioMaster ? callHost(audioMasterVendorSpecific, lArg, lArg2, ptrArg, floatArg) : 0;
}

VstInt32 AudioEffectX::canHostDo(char* text) noexcept {
    return audioMaster && callHost(audioMasterCanDo, 0, 0, text) != 0 ? 1 : 0;
}

VstInt32 AudioEffectX::getHostLanguage() noexcept {
    return audioMaster ? static_cast<VstInt32>(callHost(audioMasterGetLanguage)) : 0;
}

void* AudioEffectX::openWindow(void* window) noexcept {
    return audioMaster ? asPointer<void>(callHost(audioMasterOpenWindow, 0, 0, window)) : nullptr;
}

bool AudioEffectX::closeWindow(void* window) noexcept {
    return audioMaster && callHost(audioMasterCloseWindow, 0, 0, window) != 0;
}

void* AudioEffectX::getDirectory() noexcept {
    return audioMaster ? asPointer<void>(callHost(audioMasterGetDirectory)) : nullptr;
}

bool AudioEffectX::updateDisplay() noexcept {
    return audioMaster && callHost(audioMasterUpdateDisplay) != 0;
}

bool AudioEffectX::beginEdit(VstInt32 index) noexcept {
    return audioMaster && callHost(audioMasterBeginEdit, index) != 0;
}

bool AudioEffectX::endEdit(VstInt32 index) noexcept {
    return audioMaster && callHost(audioMasterEndEdit, index) != 0;
}

// A null fileSelect is refused before the host is asked, so the host never receives this opcode
// without a record. closeFileSelector and getChunkFile guard their pointers likewise.
bool AudioEffectX::openFileSelector(void* fileSelect) noexcept {
    return audioMaster && fileSelect &&
           callHost(audioMasterOpenFileSelector, 0, 0, fileSelect) != 0;
}

bool AudioEffectX::closeFileSelector(void* fileSelect) noexcept {
    return audioMaster && fileSelect &&
           callHost(audioMasterCloseFileSelector, 0, 0, fileSelect) != 0;
}

bool AudioEffectX::getChunkFile(void* nativePath) noexcept {
    return audioMaster && nativePath && callHost(audioMasterGetChunkFile, 0, 0, nativePath) != 0;
}

VstSpeakerArrangement* AudioEffectX::getInputSpeakerArrangement() noexcept {
    return audioMaster
               ? asPointer<VstSpeakerArrangement>(callHost(audioMasterGetInputSpeakerArrangement))
               : nullptr;
}
