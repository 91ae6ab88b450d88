// The clip effect's processing runs the widest kernel variant that the
// processor runs and the operating system saves the registers for: a
// narrower one gives the same bits, only slower, so no output shows it. The
// kernels here are stand-ins that count their calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect/test.h"
#include "tests/kernelchoice/standinkernels.h"
#include "tests/offeredkernels.h"

namespace {
TEST(KernelChoice, ProcessingRunsTheWidestVariantOffered) {
    ::Test effect(nullptr);
    std::vector<float> left(300, 0.5f), right(300, -0.25f);
    float* channels[] = {left.data(), right.data()};
    standInCalls = {};
    effect.processReplacing(channels, channels, 300);

    const struct {
        const char* name;
        int calls;
    } variants[] = {{"avx512f", standInCalls.avx512f},
                    {"avx2", standInCalls.avx2},
                    {"sse2", standInCalls.sse2}};
    const std::string widest = widestOffered();
    for (const auto& variant : variants) {
        EXPECT_EQ(variant.calls, variant.name == widest ? 2 : 0)
            << variant.name << " run by a block of two channels; widest offered: " << widest;
    }
}
} // namespace
