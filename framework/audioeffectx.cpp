/*
 * Hands the constructor arguments on to the base class and defines the destructor as the default.
 */
#include <clipfx/audioeffectx.h>

AudioEffectX::AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms,
                           VstInt32 numParams) noexcept
    : AudioEffect(audioMaster, numPrograms, numParams) {}

AudioEffectX::~AudioEffectX() = default;
