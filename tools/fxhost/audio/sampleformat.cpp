#include "fxhost/audio/sampleformat.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {
// Triangular dither from the seed: the sum of two uniform values in [-0.5,
// 0.5) steps, each taken from the generator's raw output so that a seed
// gives the same dither with any standard library.
class Dither {
public:
    explicit Dither(std::uint32_t seed) : random(seed) {}
    double operator()() { return uniform() + uniform(); }

private:
    double uniform() { return static_cast<double>(random()) / 4294967296.0 - 0.5; }
    std::mt19937 random;
};
} // namespace

std::string formatName(SampleFormat format) {
    switch (format) {
    case SampleFormat::pcm16: return "16-bit PCM";
    case SampleFormat::pcm24: return "24-bit PCM";
    case SampleFormat::float32: break;
    }
    return "32-bit float";
}

double stepsOf(SampleFormat format) {
    switch (format) {
    case SampleFormat::pcm16: return 32768.0;
    case SampleFormat::pcm24: return 8388608.0;
    case SampleFormat::float32: break;
    }
    return 0.0;
}

std::vector<float> asWritten(const std::vector<float>& samples, const OutputFormat& format) {
    const double steps = stepsOf(format.sample);
    if (steps == 0.0) return samples;
    std::optional<Dither> dither;
    if (format.ditherSeed) dither.emplace(*format.ditherSeed);
    std::vector<float> written;
    written.reserve(samples.size());
    for (const float sample : samples) {
        const double noise = dither ? (*dither)() : 0.0;
        if (std::isnan(sample)) {
            written.push_back(0.0f);
            continue;
        }
        const double scaled = std::clamp(sample * steps + noise, -steps, steps - 1.0);
        // Through a whole number, so that a sample rounded to silence is
        // +0 as the file gives it back, not -0.
        written.push_back(static_cast<float>(static_cast<double>(std::lrint(scaled)) / steps));
    }
    return written;
}
