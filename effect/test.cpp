/*
 * Makes the effect and keeps its three parameters in atomics, which setParameter writes one by one
 * and processReplacing loads once per block, so a change takes effect from a later block.
 */
#include "effect/test.h"

#include <new>

#include <clipfx/textlimits.h>
#include <clipfx/vststring.h>

namespace {
// With all three at 0.1, a sample of 1.0 becomes 0.5, is clipped to 0.1 and leaves at 0.015.
constexpr float initialParameter = 0.1f;
// Each value stands alone, so no ordering is needed; a block may see one new parameter beside an
// old one.
constexpr auto relaxed = std::memory_order_relaxed;
} // namespace

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) noexcept {
    return new (std::nothrow) Test(audioMaster);
}

Test::Test(audioMasterCallback audioMaster) noexcept
    : AudioEffectX(audioMaster, 1, 3), preClipGain(0.0f), clipValue(0.0f), postClipGain(0.0f),
      kernel(bestClipKernel().run) {
    setNumInputs(2);
    setNumOutputs(2);
    setUniqueID(fourCharCode('C', 'R', 'A', 'P'));
    canProcessReplacing(true);
    preClipGain.store(initialParameter, relaxed);
    clipValue.store(initialParameter, relaxed);
    postClipGain.store(initialParameter, relaxed);
    vst_strncpy(programName, "Vellumdrak", kProgramNameLimit);
}

Test::~Test() = default;

// Values are stored unclamped; an unknown index changes nothing.
void Test::setParameter(VstInt32 index, float value) noexcept {
    switch (index) {
    case 0: preClipGain.store(value, relaxed); break;
    case 1: clipValue.store(value, relaxed); break;
    case 2: postClipGain.store(value, relaxed); break;
    default: break;
    }
}

float Test::getParameter(VstInt32 index) noexcept {
    switch (index) {
    case 0: return preClipGain.load(relaxed);
    case 1: return clipValue.load(relaxed);
    case 2: return postClipGain.load(relaxed);
    default: return 0.0f;
    }
}
