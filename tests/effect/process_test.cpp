// The clip effect's replacing path and parameters, on the effect object.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

#include "effect/test.h"
#include "tests/clipexamples.h"
#include "tests/floatbits.h"

namespace {
// Runs the effect object through setParameter, getParameter and processReplacing and checks
// results mostly as bit patterns, since == would confuse the two zeros and reject equal NaNs.
// Stereo supplies the channel arrays, either as two blocks or as one block for input and output
// alike. Cases that change settings start from a new effect, so no setting carries over from one
// to the next.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Two channels of samples and the channel arrays a host passes.
struct Stereo {
    Stereo(std::vector<float> leftSamples, std::vector<float> rightSamples)
        : left(std::move(leftSamples)), right(std::move(rightSamples)) {}
    static Stereo filled(std::size_t frames, float fill) {
        return {std::vector<float>(frames, fill), std::vector<float>(frames, fill)};
    }

    // Rebuilds the pointers from the vectors' current storage, so call it again after copying a
    // Stereo or resizing a channel. Passing the result as both inputs and outputs gives an
    // in-place run.
    float** channels() {
        pointers[0] = left.data();
        pointers[1] = right.data();
        return pointers;
    }

    std::vector<float> left, right;
    float* pointers[2];
};

// Building samples from patterns keeps them exact, with no rounding of a decimal literal in
// between.
std::vector<float> floatsOf(const std::vector<std::uint32_t>& bits) {
    std::vector<float> samples;
    for (std::uint32_t pattern : bits) samples.push_back(floatOf(pattern));
    return samples;
}

// The worked examples at the initial settings, forwards and backwards.
const std::vector<std::uint32_t> inputBits(std::begin(exampleInputs), std::end(exampleInputs));
// For example, input 0.5 becomes 0.5 × 0.1 × 5 = 0.25, is clipped to 0.1 and leaves as 0.1 × 0.1 ×
// 1.5 = 0.015, pattern 0x3C75C290.
const std::vector<std::uint32_t> outputBits(std::begin(exampleOutputs), std::end(exampleOutputs));

std::vector<std::uint32_t> reversed(std::vector<std::uint32_t> bits) {
    return {bits.rbegin(), bits.rend()};
}

TEST(ClipProcessTest, WorkedExamplesBitForBitInSeparateBuffers) {
    ::Test effect(nullptr);
    // The right channel carries the examples in reverse, so swapped or mixed channels cannot pass.
    Stereo in(floatsOf(inputBits), floatsOf(reversed(inputBits)));
    Stereo out = Stereo::filled(inputBits.size(), 9.0f);
    effect.processReplacing(in.channels(), out.channels(), 5);
    EXPECT_EQ(bitsOf(out.left), outputBits);
    EXPECT_EQ(bitsOf(out.right), reversed(outputBits));
    // With separate buffers the input has to stay as it was.
    EXPECT_EQ(bitsOf(in.left), inputBits);
}

TEST(ClipProcessTest, WorkedExamplesBitForBitInPlace) {
    ::Test effect(nullptr);
    Stereo buffers(floatsOf(inputBits), floatsOf(reversed(inputBits)));
    effect.processReplacing(buffers.channels(), buffers.channels(), 5);
    EXPECT_EQ(bitsOf(buffers.left), outputBits);
    EXPECT_EQ(bitsOf(buffers.right), reversed(outputBits));
}

TEST(ClipProcessTest, NoFramesLeaveEveryOutputUntouched) {
    // The least VstInt32 cannot be decremented or negated without overflow, so the count has to be
    // tested before any such arithmetic.
    for (VstInt32 frames : {0, -1, std::numeric_limits<VstInt32>::min()}) {
        ::Test effect(nullptr);
        Stereo in = Stereo::filled(4, 0.5f);
        Stereo out = Stereo::filled(4, 9.0f);
        effect.processReplacing(in.channels(), out.channels(), frames);
        EXPECT_EQ(out.left, std::vector<float>(4, 9.0f)) << frames << " frames";
        EXPECT_EQ(out.right, std::vector<float>(4, 9.0f)) << frames << " frames";
    }
}

TEST(ClipProcessTest, SpecialValuesAndSettings) {
    const struct Case {
        const char* what;
        float pre, clip, post;
        float input;
        std::uint32_t output;
    } cases[] = {
        {"-0.0 keeps its sign", 0.1f, 0.1f, 0.1f, -0.0f, 0x80000000},
        {"+0.0 keeps its sign", 0.1f, 0.1f, 0.1f, 0.0f, 0x00000000},
        {"overflow to +infinity, then clipped", 1.0f, 0.1f, 0.1f, 1e38f, 0x3C75C290},
        {"overflow to -infinity, then clipped", 1.0f, 0.1f, 0.1f, -1e38f, 0xBC75C290},
        {"clip 0: positive becomes +0.0", 0.1f, 0.0f, 0.1f, 0.5f, 0x00000000},
        {"clip 0: negative becomes -0.0", 0.1f, 0.0f, 0.1f, -0.5f, 0x80000000},
        {"negative clip: above it becomes it", 0.1f, -0.1f, 0.1f, 0.5f, 0xBC75C290},
        {"negative clip: zero is above it", 0.1f, -0.1f, 0.1f, 0.0f, 0xBC75C290},
        {"negative clip: below it becomes its negation", 0.1f, -0.1f, 0.1f, -0.5f, 0x3C75C290},
        {"pre-gain 2.0 multiplies by 10", 2.0f, 0.1f, 0.1f, 0.0078125f, 0x3C400000},
    };
    // With clip -0.1 the upper test comes first: 0.5 gives 0.25, which is above -0.1 and becomes
    // -0.1, then -0.015. Input -0.5 gives -0.25, which is not above -0.1 but is below 0.1, the
    // negated clip, so it becomes 0.1, then 0.015. In the overflow cases 1e38 × 5 exceeds the
    // float range and turns infinite before the clip brings it back to 0.1.
    for (const Case& c : cases) {
        ::Test effect(nullptr);
        effect.setParameter(0, c.pre);
        effect.setParameter(1, c.clip);
        effect.setParameter(2, c.post);
        Stereo in({c.input}, {c.input});
        Stereo out = Stereo::filled(1, 9.0f);
        effect.processReplacing(in.channels(), out.channels(), 1);
        EXPECT_EQ(bitsOf(out.left[0]), c.output) << c.what;
        EXPECT_EQ(bitsOf(out.right[0]), c.output) << c.what;
    }
}

// A NaN compares false in both clip tests, so no clip level replaces it, and the gains keep it a
// NaN. Only isnan is checked, leaving sign and payload open.
TEST(ClipProcessTest, NanPassesThroughEverySetting) {
    for (float clip : {0.1f, 0.0f, -0.1f}) {
        ::Test effect(nullptr);
        effect.setParameter(1, clip);
        Stereo buffers({nan}, {-nan});
        effect.processReplacing(buffers.channels(), buffers.channels(), 1);
        EXPECT_TRUE(std::isnan(buffers.left[0])) << "clip " << clip;
        EXPECT_TRUE(std::isnan(buffers.right[0])) << "clip " << clip;
    }
}

TEST(ClipParameterTest, EachIndexStoresExactlyWhatItIsGiven) {
    // Negative, huge, infinite, NaN and subnormal values are all kept as given: nothing is clamped
    // to a range such as 0 to 1.
    const float values[] = {2.0f,
                            -0.5f,
                            0.0f,
                            -0.0f,
                            1e30f,
                            std::numeric_limits<float>::infinity(),
                            floatOf(0x7FC01234),
                            floatOf(0x00000001)};
    for (VstInt32 index = 0; index < 3; ++index) {
        for (float value : values) {
            ::Test effect(nullptr);
            effect.setParameter(index, value);
            for (VstInt32 other = 0; other < 3; ++other) {
                // 0x3DCCCCCD is 0.1f, the initial setting, which the two parameters not written
                // must still hold.
                const std::uint32_t expected = other == index ? bitsOf(value) : 0x3DCCCCCD;
                EXPECT_EQ(bitsOf(effect.getParameter(other)), expected)
                    << "set " << index << ", read " << other;
            }
        }
    }
}

TEST(ClipParameterTest, IndicesOutsideTheThreeAreIgnoredAndReadAsZero) {
    ::Test effect(nullptr);
    for (VstInt32 index : {3, -1, 1000, std::numeric_limits<VstInt32>::min(),
                           std::numeric_limits<VstInt32>::max()}) {
        effect.setParameter(index, 0.75f);
        EXPECT_EQ(bitsOf(effect.getParameter(index)), 0u) << index;
    }
    // One effect took all the writes above, so this shows that none of them reached a real
    // parameter.
    for (VstInt32 index = 0; index < 3; ++index) {
        EXPECT_EQ(bitsOf(effect.getParameter(index)), 0x3DCCCCCDu) << index;
    }
}
} // namespace
