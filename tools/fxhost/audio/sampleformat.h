// The sample formats render writes, and the samples as a file of each format
// holds them: 16- and 24-bit words are quantized here, optionally with dither,
// so that what is compared is what is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class SampleFormat { pcm16, pcm24, float32 };

struct OutputFormat {
    SampleFormat sample = SampleFormat::float32;
    // Dither with this seed before rounding to the word; none: plain rounding.
    std::optional<std::uint32_t> ditherSeed;
};

// "16-bit PCM", "24-bit PCM", "32-bit float".
std::string formatName(SampleFormat format);

// Steps from silence to full scale of a PCM word: 32768 for 16 bits, 8388608
// for 24; 0 for float.
double stepsOf(SampleFormat format);

// The samples as a file of the format holds them, as floats. For PCM each is
// scaled to steps, given triangular dither of up to one step each way if
// asked (the sum of two independent uniform values of up to half a step
// each, drawn in order from the seed), rounded to the nearest step (halves
// to even) and clamped to the word's range, so +1.0 becomes 32767/32768 in
// 16 bits; NaN becomes silence. Float samples are kept as they are.
std::vector<float> asWritten(const std::vector<float>& samples, const OutputFormat& format);
