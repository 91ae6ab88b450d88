// How the parameter values become the delay's settings: the time in samples
// at a rate, and the feedback factor.
#pragma once

#include <cmath>
#include <cstddef>

namespace delaystate {
constexpr double kMaxSeconds = 2.0;  // the time at its parameter's 1
constexpr float kMaxFeedback = 0.9f; // the feedback at its parameter's 1

// The rates the effect runs at; a rate outside them (or none) counts as the
// nearest, so the line never grows past what such a rate needs.
constexpr double kLowestRate = 8000.0;
constexpr double kHighestRate = 768000.0;

inline double supportedRate(float rate) noexcept {
    if (!(rate >= kLowestRate)) return kLowestRate;
    return rate < kHighestRate ? rate : kHighestRate;
}

// The delay for a time value from 0 to 1, in whole samples, at least one.
inline std::size_t delaySamples(float time, float rate) noexcept {
    const double samples = std::round(time * kMaxSeconds * supportedRate(rate));
    return samples >= 1.0 ? static_cast<std::size_t>(samples) : 1;
}

inline float feedbackOf(float value) noexcept { return value * kMaxFeedback; }
} // namespace delaystate
