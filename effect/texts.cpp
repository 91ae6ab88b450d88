// Every text the clip effect hands the host.
#include "effect/test.h"
#include <clipfx/textlimits.h>
#include <clipfx/vststring.h>

namespace {
constexpr const char* parameterNames[] = {"Pre Clip Gain", "Clip Value", "Post Clip Gain"};
} // namespace

void Test::setProgramName(char* name) noexcept {
    // programName has one element more than the limit, which leaves room for a terminator after a
    // name of full length.
    vst_strncpy(programName, name, kProgramNameLimit);
}

void Test::getProgramName(char* name) noexcept {
    vst_strncpy(name, programName, kProgramNameLimit);
}

void Test::getParameterName(VstInt32 index, char* text) noexcept {
    // The bounds match the three entries of parameterNames. For another index text is not written.
    if (index >= 0 && index < 3) vst_strncpy(text, parameterNames[index], kParameterTextLimit);
}

void Test::getParameterLabel(VstInt32 /*index*/, char* label) noexcept {
    // The index is ignored: each parameter gets this same label.
    vst_strncpy(label, "some value", kParameterTextLimit);
}

void Test::getParameterDisplay(VstInt32 index, char* text) noexcept {
    // Left unset here because each case that goes on to dB2string assigns it; the default case
    // returns before it is read.
    float value;
    switch (index) {
    // The double constant makes the product double, rounded to float once: a stored 0.1 becomes
    // -1.0. The next two cases subtract instead, so 0.1 becomes -9.9.
    case 0: value = static_cast<float>(preClipGain.load(std::memory_order_relaxed) * -10.0); break;
    case 1: value = static_cast<float>(clipValue.load(std::memory_order_relaxed) - 10.0); break;
    case 2: value = static_cast<float>(postClipGain.load(std::memory_order_relaxed) - 10.0); break;
    default: return;
    }
    dB2string(value, text, kParameterTextLimit);
}

bool Test::getEffectName(char* name) noexcept {
    vst_strncpy(name, "Effect Name goes here", kEffectNameLimit);
    return true;
}

bool Test::getVendorString(char* text) noexcept {
    vst_strncpy(text, "Halvardine", kVendorStringLimit);
    return true;
}

bool Test::getProductString(char* text) noexcept {
    vst_strncpy(text, "test product string", kProductStringLimit);
    return true;
}

VstInt32 Test::getVendorVersion() noexcept { return 1000; }
