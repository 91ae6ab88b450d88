/*
 * Turns calls made on the plain effect record into calls on the C++ object its object field points
 * to, which must be a live AudioEffect. Closing also ends that object's life, so no entry may be
 * called with the record afterwards. The entries are noexcept: an exception leaving the effect
 * ends the program instead of unwinding into the host.
 */
#include "framework/recordentries.h"

#include <clipfx/audioeffect.h>
#include <clipfx/opcodes.h>

namespace {
// The field must have been filled from an AudioEffect pointer: a derived class's own pointer may
// hold another address, which this cast would not adjust.
AudioEffect* objectOf(AEffect* effect) noexcept {
    return static_cast<AudioEffect*>(effect->object);
}
} // namespace

VstIntPtr VSTCALLBACK dispatcherEntry(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                      VstIntPtr value, void* ptr, float opt) noexcept {
    AudioEffect* object = objectOf(effect);
    // The object handles effClose while it still exists and is deleted after that; its own answer
    // is dropped and the host gets 1.
    if (opcode == effClose) {
        object->dispatcher(opcode, index, value, ptr, opt);
        delete object;
        return 1;
    }
    return object->dispatcher(opcode, index, value, ptr, opt);
}

void VSTCALLBACK processEntry(AEffect* effect, float** inputs, float** outputs,
                              VstInt32 sampleFrames) noexcept {
    objectOf(effect)->process(inputs, outputs, sampleFrames);
}

void VSTCALLBACK setParameterEntry(AEffect* effect, VstInt32 index, float parameter) noexcept {
    objectOf(effect)->setParameter(index, parameter);
}

float VSTCALLBACK getParameterEntry(AEffect* effect, VstInt32 index) noexcept {
    return objectOf(effect)->getParameter(index);
}

void VSTCALLBACK processReplacingEntry(AEffect* effect, float** inputs, float** outputs,
                                       VstInt32 sampleFrames) noexcept {
    objectOf(effect)->processReplacing(inputs, outputs, sampleFrames);
}

void VSTCALLBACK processDoubleReplacingEntry(AEffect* effect, double** inputs, double** outputs,
                                             VstInt32 sampleFrames) noexcept {
    objectOf(effect)->processDoubleReplacing(inputs, outputs, sampleFrames);
}
