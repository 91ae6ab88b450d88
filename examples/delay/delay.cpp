// The delay's parameters, programs, chunks and identity.
#include "delay.h"

#include <new>

#include <clipfx/textlimits.h>
#include <clipfx/vststring.h>

#include "delaytime.h"
#include "parametereditor.h"

using namespace delaystate;

namespace {
// The programs a new instance starts with. Time runs from 0 to kMaxSeconds,
// so 0.06 is 120 ms; feedback from 0 to kMaxFeedback; mix from dry to wet.
struct FactoryProgram {
    const char* name;
    float values[kNumParams];
};
constexpr FactoryProgram kFactoryPrograms[kNumPrograms] = {
    {"Slapback", {0.06f, 0.0f, 0.4f}},
    {"Echo", {0.175f, 0.5f, 0.35f}},
    {"Long Echo", {0.4f, 0.7f, 0.3f}},
    {"Doubler", {0.015f, 0.0f, 0.5f}},
};

// A value hosts may send, held to 0 to 1; NaN counts as 0.
float unitValue(float value) noexcept {
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}
} // namespace

Delay::Delay(audioMasterCallback audioMaster) noexcept
    : AudioEffectX(audioMaster, kNumPrograms, kNumParams) {
    setNumInputs(2);
    setNumOutputs(2);
    setUniqueID(fourCharCode('E', 'x', 'D', 'l'));
    canProcessReplacing(true);
    canDoubleReplacing(true);
    programsAreChunks(true);
    for (VstInt32 p = 0; p < kNumPrograms; ++p) {
        vst_strncpy(programs[p].name, kFactoryPrograms[p].name, kNameLength);
        for (VstInt32 i = 0; i < kNumParams; ++i) {
            programs[p].values[i].store(kFactoryPrograms[p].values[i], std::memory_order_relaxed);
        }
    }
    setEditor(new (std::nothrow) ParameterEditor(this));
}

// ---- Parameters: those of the current program ----

void Delay::setParameter(VstInt32 index, float value) noexcept {
    if (index < 0 || index >= kNumParams) return;
    programs[getProgram()].values[index].store(unitValue(value), std::memory_order_relaxed);
}

float Delay::getParameter(VstInt32 index) noexcept {
    return index >= 0 && index < kNumParams ? value(index) : 0.0f;
}

float Delay::value(VstInt32 index) const noexcept {
    return programs[current.load(std::memory_order_relaxed)].values[index].load(
        std::memory_order_relaxed);
}

void Delay::getParameterName(VstInt32 index, char* text) noexcept {
    static constexpr const char* names[kNumParams] = {"Time", "Feedback", "Mix"};
    vst_strncpy(text, index >= 0 && index < kNumParams ? names[index] : "", kParameterTextLimit);
}

void Delay::getParameterLabel(VstInt32 index, char* label) noexcept {
    static constexpr const char* labels[kNumParams] = {"ms", "%", "%"};
    vst_strncpy(label, index >= 0 && index < kNumParams ? labels[index] : "", kParameterTextLimit);
}

// The time as the effect runs it, in whole samples, shown in milliseconds;
// feedback and mix in percent.
void Delay::getParameterDisplay(VstInt32 index, char* text) noexcept {
    switch (index) {
    case kTime:
        ms2string(static_cast<float>(delaySamples(value(kTime), getSampleRate())), text,
                  kParameterTextLimit);
        break;
    case kFeedback:
        float2string(100.0f * feedbackOf(value(kFeedback)), text, kParameterTextLimit);
        break;
    case kMix: float2string(100.0f * value(kMix), text, kParameterTextLimit); break;
    default: vst_strncpy(text, "", kParameterTextLimit); break;
    }
}

// ---- Programs ----

VstInt32 Delay::getProgram() noexcept { return current.load(std::memory_order_relaxed); }

void Delay::setProgram(VstInt32 program) noexcept {
    if (program >= 0 && program < kNumPrograms) current.store(program, std::memory_order_relaxed);
}

void Delay::setProgramName(char* name) noexcept {
    vst_strncpy(programs[getProgram()].name, name, kNameLength);
}

void Delay::getProgramName(char* name) noexcept {
    vst_strncpy(name, programs[getProgram()].name, kNameLength);
}

bool Delay::getProgramNameIndexed(VstInt32 /*category*/, VstInt32 index, char* text) noexcept {
    if (index < 0 || index >= kNumPrograms) return false;
    vst_strncpy(text, programs[index].name, kNameLength);
    return true;
}

// ---- Chunks: the bank, or the current program ----

ProgramState Delay::snapshot(const Program& program) const noexcept {
    ProgramState state{};
    vst_strncpy(state.name, program.name, kNameLength);
    for (VstInt32 i = 0; i < kNumParams; ++i) {
        state.values[i] = program.values[i].load(std::memory_order_relaxed);
    }
    return state;
}

void Delay::restore(Program& program, const ProgramState& state) noexcept {
    vst_strncpy(program.name, state.name, kNameLength);
    for (VstInt32 i = 0; i < kNumParams; ++i) {
        program.values[i].store(state.values[i], std::memory_order_relaxed);
    }
}

// The data stays valid until the next getChunk or the instance is closed.
VstInt32 Delay::getChunk(void** data, bool isPreset) noexcept {
    if (isPreset) {
        writeProgramChunk(snapshot(programs[getProgram()]), chunk);
    } else {
        BankState bank{};
        bank.current = getProgram();
        for (VstInt32 p = 0; p < kNumPrograms; ++p) bank.programs[p] = snapshot(programs[p]);
        writeBankChunk(bank, chunk);
    }
    *data = chunk;
    return static_cast<VstInt32>(isPreset ? kProgramChunkSize : kBankChunkSize);
}

// A chunk is read whole before anything changes: one that is refused leaves
// the instance as it was. Answers 1 when the chunk was taken, else 0.
VstInt32 Delay::setChunk(void* data, VstInt32 byteSize, bool isPreset) noexcept {
    if (isPreset) {
        ProgramState program{};
        if (!readProgramChunk(data, byteSize, program)) return 0;
        restore(programs[getProgram()], program);
    } else {
        BankState bank{};
        if (!readBankChunk(data, byteSize, bank)) return 0;
        for (VstInt32 p = 0; p < kNumPrograms; ++p) restore(programs[p], bank.programs[p]);
        setProgram(bank.current);
    }
    return 1;
}

// ---- Identity ----

bool Delay::getEffectName(char* name) noexcept {
    vst_strncpy(name, "Example Delay", kEffectNameLimit);
    return true;
}

bool Delay::getVendorString(char* text) noexcept {
    vst_strncpy(text, "Example Audio Works", kVendorStringLimit);
    return true;
}

bool Delay::getProductString(char* text) noexcept {
    vst_strncpy(text, "Example Delay", kProductStringLimit);
    return true;
}

VstInt32 Delay::getVendorVersion() noexcept { return 1000; }

VstInt32 Delay::getPlugCategory() noexcept { return kPlugCategEffect; }

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) noexcept {
    return new (std::nothrow) Delay(audioMaster);
}
