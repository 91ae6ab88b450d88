/*
 * Fills in the record through which a host drives an effect, and wraps the calls an effect makes
 * back to its host. The constructor stores the entry functions in cEffect together with a pointer
 * to the object. Calls in the other direction go through callHost, and each one first checks that
 * there is a host callback, falling back to a fixed answer or doing nothing.
 */
#include <clipfx/audioeffect.h>

#include <cstring>

#include "framework/recordentries.h"
#include <clipfx/opcodes.h>

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms,
                         VstInt32 numParams) noexcept
    : audioMaster(audioMaster), editor(nullptr), sampleRate(44100.0f), blockSize(1024),
      numPrograms(numPrograms), numParams(numParams), curProgram(0) {
    // Has to come before the assignments: it clears the whole record, so fields not set below are
    // zero.
    std::memset(&cEffect, 0, sizeof(cEffect));
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatcherEntry;
    cEffect.process = processEntry;
    cEffect.setParameter = setParameterEntry;
    cEffect.getParameter = getParameterEntry;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.uniqueID = fourCharCode('N', 'o', 'E', 'f');
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingEntry;
    AudioEffect::canProcessReplacing(true);
    cEffect.processDoubleReplacing = processDoubleReplacingEntry;
}

// The effect owns its editor; with none set, deleting the null pointer does nothing.
AudioEffect::~AudioEffect() { delete editor; }

// An editor set earlier is not deleted here. Null removes the editor and clears the flag that
// announces one.
void AudioEffect::setEditor(AEffEditor* newEditor) noexcept {
    editor = newEditor;
    setFlag(effFlagsHasEditor, newEditor != nullptr);
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value) noexcept {
    // Stored first, so a host that reads the parameter back during the notification gets the new
    // value.
    setParameter(index, value);
    if (audioMaster) callHost(audioMasterAutomate, index, 0, nullptr, value);
}

VstInt32 AudioEffect::getMasterVersion() noexcept {
    // No host and an answer of 0 both count as version 1.
    if (!audioMaster) return 1;
    const auto version = static_cast<VstInt32>(callHost(audioMasterVersion));
    return version == 0 ? 1 : version;
}

VstInt32 AudioEffect::getCurrentUniqueId() noexcept {
    return audioMaster ? static_cast<VstInt32>(callHost(audioMasterCurrentId)) : 0;
}

void AudioEffect::masterIdle() noexcept {
    if (audioMaster) callHost(audioMasterIdle);
}

bool AudioEffect::isInputConnected(VstInt32 input) noexcept {
    // The host answers 0 for a connected pin, and without a host the pin counts as connected. The
    // last argument picks the side: 0 for inputs, 1 for outputs.
    return !audioMaster || callHost(audioMasterPinConnected, input, 0) == 0;
}

bool AudioEffect::isOutputConnected(VstInt32 output) noexcept {
    return !audioMaster || callHost(audioMasterPinConnected, output, 1) == 0;
}
