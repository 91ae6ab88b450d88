// Two renders held against each other: the difference, sample for sample,
// where it is largest, and how many samples are beyond the tolerance; frames
// one render lacks count as silence.
#include <gtest/gtest.h>

#include <limits>

#include "fxhost/audio/audiodifference.h"

namespace {
TEST(AudioDifferenceTest, FindsTheLargestAndCountsWhatIsBeyondTheTolerance) {
    const AudioData a{2, 8000, {0.5f, 0.5f, 0.1f, -0.2f, 0.3f, 0.0f}};
    const AudioData b{2, 8000, {0.5f, 0.4f, 0.1f, 0.2f, 0.3f, 0.05f}};
    const AudioDifference found = difference(a, b, parseTolerance("0.06"));
    EXPECT_EQ(found.differing, 3);
    EXPECT_EQ(found.exceeding, 2);
    EXPECT_EQ(found.frame, 1);
    EXPECT_EQ(found.channel, 1);
    EXPECT_DOUBLE_EQ(found.largest, static_cast<double>(-0.2f) - static_cast<double>(0.2f));
    const std::vector<float> expected = {0.0f, 0.5f - 0.4f, 0.0f, -0.4f, 0.0f, -0.05f};
    EXPECT_EQ(found.samples, expected);
}

TEST(AudioDifferenceTest, MissingFramesCountAsSilence) {
    const AudioData longer{1, 8000, {0.1f, 0.2f, 0.0f, -0.7f}};
    const AudioData shorter{1, 8000, {0.1f, 0.2f}};
    const AudioDifference found = difference(longer, shorter, {});
    EXPECT_EQ(found.samples, (std::vector<float>{0.0f, 0.0f, 0.0f, -0.7f}));
    EXPECT_EQ(found.exceeding, 1);
    EXPECT_EQ(found.frame, 3);
    EXPECT_FLOAT_EQ(static_cast<float>(found.largest), -0.7f);
    const AudioDifference reversed = difference(shorter, longer, {});
    EXPECT_EQ(reversed.samples, (std::vector<float>{0.0f, 0.0f, 0.0f, 0.7f}));
}

TEST(AudioDifferenceTest, SpecialValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Equal infinities agree and differ by nothing; a NaN against a number
    // is the largest difference there is.
    const AudioData a{1, 8000, {infinity, 0.0f, nan, 0.25f}};
    const AudioData b{1, 8000, {infinity, -0.0f, 0.1f, 0.25f}};
    const AudioDifference found = difference(a, b, parseTolerance("0.5"));
    EXPECT_EQ(found.differing, 2);
    EXPECT_EQ(found.exceeding, 1);
    EXPECT_EQ(found.frame, 2);
    EXPECT_EQ(found.largest, std::numeric_limits<double>::infinity());
    EXPECT_EQ(found.samples[0], 0.0f);
    // Bit for bit, -0 against +0 disagrees though it differs by nothing:
    // that is the place shown.
    const AudioDifference zeros =
        difference(AudioData{1, 8000, {0.25f, 0.0f}}, AudioData{1, 8000, {0.25f, -0.0f}}, {});
    EXPECT_EQ(zeros.exceeding, 1);
    EXPECT_EQ(zeros.frame, 1);
    EXPECT_EQ(zeros.largest, 0.0);
}
} // namespace
