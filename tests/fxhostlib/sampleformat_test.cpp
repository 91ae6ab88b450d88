// The samples as a 16- or 24-bit file holds them: on the word's grid,
// rounded to the nearest step and clipped at full scale; dither moves each
// by at most a step, makes the rounding error average out, and is the same
// for one seed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "fxhost/audio/sampleformat.h"

namespace {
// A second of noise, a little beyond full scale at its loudest.
std::vector<float> noise() {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> level(-1.1f, 1.1f);
    std::vector<float> samples(44100);
    for (float& sample : samples) sample = level(random);
    return samples;
}

TEST(SampleFormatTest, FloatIsKeptAsRendered) {
    const std::vector<float> samples = {0.1f, -2.5f, std::numeric_limits<float>::quiet_NaN()};
    const std::vector<float> written = asWritten(samples, {});
    ASSERT_EQ(written.size(), samples.size());
    EXPECT_EQ(written[0], 0.1f);
    EXPECT_EQ(written[1], -2.5f);
    EXPECT_TRUE(std::isnan(written[2]));
}

TEST(SampleFormatTest, PcmSamplesLandOnTheGridAndClipAtFullScale) {
    for (const SampleFormat format : {SampleFormat::pcm16, SampleFormat::pcm24}) {
        SCOPED_TRACE(formatName(format));
        const double steps = stepsOf(format);
        const struct {
            float sample;
            double word;
        } cases[] = {
            {1.0f, steps - 1},
            {2.0f, steps - 1},
            {std::numeric_limits<float>::infinity(), steps - 1},
            {-1.0f, -steps},
            {-1.5f, -steps},
            {static_cast<float>(3.4 / steps), 3},
            {static_cast<float>(-3.6 / steps), -4},
            {static_cast<float>(2.5 / steps), 2}, // halves to even
            {static_cast<float>(-0.4 / steps), 0},
            {std::numeric_limits<float>::quiet_NaN(), 0},
        };
        for (const auto& c : cases) {
            const float written = asWritten({c.sample}, {format, std::nullopt}).front();
            EXPECT_EQ(written, static_cast<float>(c.word / steps)) << c.sample;
            // Silence is +0, as the file gives it back.
            EXPECT_FALSE(std::signbit(written) && written == 0.0f) << c.sample;
        }
        for (const float sample : asWritten(noise(), {format, std::nullopt})) {
            const double word = sample * steps;
            ASSERT_EQ(word, std::round(word)) << sample;
            ASSERT_GE(word, -steps);
            ASSERT_LE(word, steps - 1);
        }
    }
}

TEST(SampleFormatTest, DitherStaysWithinAStepOfPlainRounding) {
    const std::vector<float> samples = noise();
    const std::vector<float> plain = asWritten(samples, {SampleFormat::pcm16, std::nullopt});
    const std::vector<float> dithered = asWritten(samples, {SampleFormat::pcm16, 1});
    ASSERT_EQ(dithered.size(), samples.size());
    long long moved = 0;
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const double word = dithered[k] * 32768.0;
        ASSERT_EQ(word, std::round(word)) << k;
        ASSERT_LE(std::fabs(word - plain[k] * 32768.0), 1.0) << k;
        if (dithered[k] != plain[k]) ++moved;
    }
    EXPECT_GT(moved, 0);
}

TEST(SampleFormatTest, DitherMakesTheRoundingErrorAverageOut) {
    // A constant 0.3 steps rounds to 0 every time; with dither the words
    // average to the level itself.
    const std::vector<float> samples(100000, static_cast<float>(0.3 / 32768.0));
    const auto mean = [](const std::vector<float>& written) {
        double sum = 0.0;
        for (const float sample : written) sum += sample * 32768.0;
        return sum / static_cast<double>(written.size());
    };
    EXPECT_EQ(mean(asWritten(samples, {SampleFormat::pcm16, std::nullopt})), 0.0);
    EXPECT_NEAR(mean(asWritten(samples, {SampleFormat::pcm16, 1})), 0.3, 0.01);
}

TEST(SampleFormatTest, OneSeedGivesTheSameDitherAnotherSeedAnother) {
    const std::vector<float> samples = noise();
    const OutputFormat seeded{SampleFormat::pcm16, 1234};
    EXPECT_EQ(asWritten(samples, seeded), asWritten(samples, seeded));
    EXPECT_NE(asWritten(samples, seeded), asWritten(samples, {SampleFormat::pcm16, 1235}));
}
} // namespace
