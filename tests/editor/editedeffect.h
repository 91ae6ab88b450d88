// An effect with two parameters and the delay example's editor, made
// directly with a host callback: what the editor tests open and drive.
#pragma once

#include <atomic>
#include <new>

#include "examples/delay/parametereditor.h"
#include <clipfx/audioeffectx.h>
#include <clipfx/textlimits.h>
#include <clipfx/vststring.h>

class EditedEffect : public AudioEffectX {
public:
    explicit EditedEffect(audioMasterCallback audioMaster) noexcept
        : AudioEffectX(audioMaster, 1, 2) {
        setEditor(new (std::nothrow) ParameterEditor(this));
    }
    void processReplacing(float**, float**, VstInt32) noexcept override {}
    void setParameter(VstInt32 index, float value) noexcept override {
        if (index >= 0 && index < 2) values[index].store(value);
    }
    float getParameter(VstInt32 index) noexcept override {
        return index >= 0 && index < 2 ? values[index].load() : 0.0f;
    }
    void getParameterName(VstInt32 index, char* text) noexcept override {
        vst_strncpy(text, index == 0 ? "Drive" : "Tone", kParameterTextLimit);
    }
    void getParameterLabel(VstInt32 index, char* text) noexcept override {
        vst_strncpy(text, index == 0 ? "dB" : "Hz", kParameterTextLimit);
    }
    // The value in hundredths, so that each step of a drag shows.
    void getParameterDisplay(VstInt32 index, char* text) noexcept override {
        int2string(static_cast<VstInt32>(getParameter(index) * 100.0f + 0.5f), text,
                   kParameterTextLimit);
    }
    bool getEffectName(char* name) noexcept override {
        vst_strncpy(name, "Edited", kEffectNameLimit);
        return true;
    }

    ParameterEditor& parameterEditor() noexcept { return *static_cast<ParameterEditor*>(editor); }

private:
    std::atomic<float> values[2] = {{0.25f}, {0.5f}};
};
