// Floats by their bit patterns, for comparisons that tell -0.0 from +0.0 and
// one NaN from another.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

inline std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float floatOf(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline std::uint64_t bitsOf(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Each sample's bits, so that a failed comparison shows where blocks differ.
template <typename Sample> auto bitsOf(const std::vector<Sample>& samples) {
    std::vector<decltype(bitsOf(Sample()))> bits;
    for (Sample sample : samples) bits.push_back(bitsOf(sample));
    return bits;
}
