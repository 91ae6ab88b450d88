// Many rounds of building, rebuilding, matching and releasing speaker
// arrangements, refused counts included, leave nothing on the heap.
#include <gtest/gtest.h>

#include <climits>

#include "tests/bareeffect.h"
#include "tests/leakcheck.h"

namespace {
// Each cycle drives two pointers through rebuilding, matching, refusal and release, so a block
// dropped on one of these paths adds up before the single heap check at the end.
TEST(ArrangementLeakTest, BuildMatchAndReleaseCyclesLeaveNothingBehind) {
    if (!leakCheckAvailable) GTEST_SKIP() << "needs LeakSanitizer";
    BareEffect<AudioEffectX> effect;
    VstSpeakerArrangement* held = nullptr;
    VstSpeakerArrangement* copy = nullptr;
    for (VstInt32 cycle = 0; cycle < 5000; ++cycle) {
        ASSERT_TRUE(effect.allocateArrangement(&held, cycle % 9));
        ASSERT_TRUE(effect.allocateArrangement(&held, cycle % 7));
        ASSERT_TRUE(effect.matchArrangement(&copy, held));
        ASSERT_TRUE(effect.matchArrangement(&copy, copy));
        // INT_MIN + cycle stays negative for all 5000 cycles, so the count is refused each time.
        ASSERT_FALSE(effect.allocateArrangement(&held, INT_MIN + cycle));
        ASSERT_TRUE(effect.allocateArrangement(&held, 2));
        // Even cycles keep the copy, so the next match has an old block to release.
        if (cycle % 2) {
            ASSERT_TRUE(effect.deallocateArrangement(&copy));
        }
        ASSERT_TRUE(effect.deallocateArrangement(&held));
    }
    ASSERT_TRUE(effect.deallocateArrangement(&copy));
    EXPECT_FALSE(heapHasLeaks());
}
} // namespace
