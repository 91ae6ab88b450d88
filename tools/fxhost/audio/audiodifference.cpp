/*
 * Walks two interleaved sample lists once, taking the shorter as padded with zeros. Three measures
 * are kept apart: unequal bits, disagreement beyond the tolerance, and the size of the difference.
 * The place found is a sample index, split into frame and channel at the end by a's channel count.
 */
#include "fxhost/audio/audiodifference.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
// a minus b: none between equal values (infinities too), and as far as it
// gets for a NaN against a number.
double signedDifference(float a, float b) {
    // Tested first, because infinity minus infinity would be NaN.
    if (a == b || (std::isnan(a) && std::isnan(b))) return 0.0;
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::infinity();
    return static_cast<double>(a) - static_cast<double>(b);
}
} // namespace

AudioDifference difference(const AudioData& a, const AudioData& b, const Tolerance& tolerance) {
    AudioDifference result;
    const std::size_t length = std::max(a.samples.size(), b.samples.size());
    result.samples.resize(length);
    // length is no valid index, so here and below it means that none was found.
    std::size_t largestAt = length;
    std::size_t firstExceeding = length;
    double largestSize = 0.0;
    for (std::size_t k = 0; k < length; ++k) {
        const float sampleA = k < a.samples.size() ? a.samples[k] : 0.0f;
        const float sampleB = k < b.samples.size() ? b.samples[k] : 0.0f;
        result.samples[k] = sampleA == sampleB ? 0.0f : sampleA - sampleB;
        // By bits, -0 and +0 differ although they compare equal, and two identical NaNs do not.
        if (std::memcmp(&sampleA, &sampleB, sizeof sampleA) != 0) ++result.differing;
        if (!agrees(sampleA, sampleB, tolerance)) {
            ++result.exceeding;
            firstExceeding = std::min(firstExceeding, k);
        }
        const double by = signedDifference(sampleA, sampleB);
        // Strictly greater, so the first of several equal differences keeps the place.
        if (std::fabs(by) > largestSize) {
            largestSize = std::fabs(by);
            largestAt = k;
            result.largest = by;
        }
    }
    // In stereo, sample 7 is frame 3, channel 1. If neither index was found, both stay 0.
    const std::size_t at = largestAt < length ? largestAt : firstExceeding;
    if (at < length && a.channels > 0) {
        result.frame = static_cast<long long>(at / static_cast<std::size_t>(a.channels));
        result.channel = static_cast<int>(at % static_cast<std::size_t>(a.channels));
    }
    return result;
}
