// The smallest concrete effect on one of the framework's classes (AudioEffect
// or AudioEffectX): it processes nothing, so a test meets only what the class
// itself provides, and it opens the record to the test.
#pragma once

#include <clipfx/audioeffectx.h>

template <typename Base> class BareEffect : public Base {
public:
    explicit BareEffect(audioMasterCallback audioMaster = nullptr, VstInt32 numPrograms = 1,
                        VstInt32 numParams = 1) noexcept
        : Base(audioMaster, numPrograms, numParams) {}
    void processReplacing(float**, float**, VstInt32) noexcept override {}
    using AudioEffect::cEffect;
};
