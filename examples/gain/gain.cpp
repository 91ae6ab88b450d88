// A stereo gain: one parameter, shown in decibels, scales both channels.
#include <atomic>
#include <new>

#include <clipfx/audioeffectx.h>
#include <clipfx/textlimits.h>
#include <clipfx/vststring.h>

namespace {
constexpr float unity = 0.5f; // the parameter value that leaves the signal as it is
} // namespace

// The parameter is the state that the host's control calls and the audio processing share. It is
// held in one atomic, so it can be changed while a block is running without a lock.
class Gain : public AudioEffectX {
public:
    explicit Gain(audioMasterCallback audioMaster) noexcept : AudioEffectX(audioMaster, 1, 1) {
        setNumInputs(2);
        setNumOutputs(2);
        setUniqueID(fourCharCode('E', 'x', 'G', 'n'));
        canProcessReplacing(true);
    }

    // The parameter runs from 0 to 1; twice its value is the factor, so 0.5
    // is unity (0 dB) and 1 is +6 dB.
    void setParameter(VstInt32 index, float value) noexcept override {
        // Relaxed order is enough because no other data is published along with the value. An
        // index other than 0 is ignored, and the value is stored as given, without clamping.
        if (index == 0) gain.store(value, std::memory_order_relaxed);
    }
    float getParameter(VstInt32 index) noexcept override {
        return index == 0 ? gain.load(std::memory_order_relaxed) : 0.0f;
    }

    void processReplacing(float** inputs, float** outputs,
                          VstInt32 sampleFrames) noexcept override {
        // Read once per block, so both channels and all their samples get the same factor; a
        // change made meanwhile is heard from the next block on.
        const float factor = 2.0f * gain.load(std::memory_order_relaxed);
        for (int channel = 0; channel < 2; ++channel)
            for (VstInt32 i = 0; i < sampleFrames; ++i)
                outputs[channel][i] = factor * inputs[channel][i];
    }

    void getParameterName(VstInt32 /*index*/, char* text) noexcept override {
        vst_strncpy(text, "Gain", kParameterTextLimit);
    }
    void getParameterLabel(VstInt32 /*index*/, char* label) noexcept override {
        vst_strncpy(label, "dB", kParameterTextLimit);
    }
    void getParameterDisplay(VstInt32 /*index*/, char* text) noexcept override {
        // Shows the factor, not the raw parameter: 0.5 gives factor 1, whose logarithm is 0, hence
        // 0 dB, while 0 gives factor 0, which dB2string shows as "-oo".
        dB2string(2.0f * gain.load(std::memory_order_relaxed), text, kParameterTextLimit);
    }
    void getProgramName(char* name) noexcept override {
        vst_strncpy(name, "Default", kProgramNameLimit);
    }

    bool getEffectName(char* name) noexcept override {
        vst_strncpy(name, "Example Gain", kEffectNameLimit);
        return true;
    }
    bool getVendorString(char* text) noexcept override {
        vst_strncpy(text, "Example Audio Works", kVendorStringLimit);
        return true;
    }
    bool getProductString(char* text) noexcept override {
        vst_strncpy(text, "Example Gain", kProductStringLimit);
        return true;
    }
    VstInt32 getVendorVersion() noexcept override { return 1000; }
    VstInt32 getPlugCategory() noexcept override { return kPlugCategEffect; }

private:
    // Starts at unity, so a new instance passes the signal unchanged until the parameter is set.
    std::atomic<float> gain{unity};
};

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) noexcept {
    // Failed allocation yields a null pointer here; an exception could not leave this noexcept
    // function and would end the host's process.
    return new (std::nothrow) Gain(audioMaster);
}
