// A stereo delay: each channel comes back after a time, fed back into itself
// and mixed with the dry signal. It shows an effect with several programs, its
// state kept in chunks, a tail, processing in both precisions and an editor
// (parametereditor.h).
#pragma once

#include <atomic>
#include <vector>

#include <clipfx/audioeffectx.h>

#include "delaystate.h"

class Delay : public AudioEffectX {
public:
    explicit Delay(audioMasterCallback audioMaster) noexcept;

    // ---- Switching on and the tail [main thread] ----
    void resume() noexcept override;
    VstInt32 getGetTailSize() noexcept override;

    // ---- Processing [audio thread] ----
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) noexcept override;
    void processDoubleReplacing(double** inputs, double** outputs,
                                VstInt32 sampleFrames) noexcept override;

    // ---- Parameters [any thread] and their texts [main thread] ----
    void setParameter(VstInt32 index, float value) noexcept override;
    float getParameter(VstInt32 index) noexcept override;
    void getParameterName(VstInt32 index, char* text) noexcept override;
    void getParameterLabel(VstInt32 index, char* label) noexcept override;
    void getParameterDisplay(VstInt32 index, char* text) noexcept override;

    // ---- Programs and chunks [main thread] ----
    VstInt32 getProgram() noexcept override;
    void setProgram(VstInt32 program) noexcept override;
    void setProgramName(char* name) noexcept override;
    void getProgramName(char* name) noexcept override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) noexcept override;
    VstInt32 getChunk(void** data, bool isPreset) noexcept override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) noexcept override;

    // ---- Identity [main thread] ----
    bool getEffectName(char* name) noexcept override;
    bool getVendorString(char* text) noexcept override;
    bool getProductString(char* text) noexcept override;
    VstInt32 getVendorVersion() noexcept override;
    VstInt32 getPlugCategory() noexcept override;

private:
    // A program as the effect holds it: the audio thread reads the values
    // while the host may write them from another thread.
    struct Program {
        char name[delaystate::kNameLength + 1];
        std::atomic<float> values[delaystate::kNumParams];
    };

    template <typename Sample>
    void process(Sample** inputs, Sample** outputs, VstInt32 frames) noexcept;
    float value(VstInt32 index) const noexcept;
    delaystate::ProgramState snapshot(const Program& program) const noexcept;
    void restore(Program& program, const delaystate::ProgramState& state) noexcept;

    Program programs[delaystate::kNumPrograms];
    std::atomic<VstInt32> current{0};

    // The delay line, both channels interleaved, sized in resume for the
    // longest time at the rate then set; the audio thread never allocates.
    std::vector<double> line;
    std::size_t position = 0; // where the next frame is written
    double rate = 0.0;        // the rate the line was sized for

    unsigned char chunk[delaystate::kBankChunkSize]; // what getChunk hands out
};
