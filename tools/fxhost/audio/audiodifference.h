// Two renders of one signal held against each other sample by sample: where
// they differ most and how many samples differ by more than a tolerance.
#pragma once

#include <vector>

#include "fxhost/audio/audiodata.h"
#include "fxhost/audio/tolerance.h"

struct AudioDifference {
    // a minus b, interleaved, as long as the longer of the two: frames one of
    // them lacks count as silence.
    std::vector<float> samples;
    // How many samples are not equal bit for bit, and how many of them
    // disagree beyond the tolerance.
    long long differing = 0;
    long long exceeding = 0;
    // Where the difference is largest, from 0 (the first such place; where
    // no difference has a size, as -0 against +0 bit for bit, the first
    // sample that disagrees), and a minus b there: infinite where one is NaN
    // and the other is not.
    long long frame = 0;
    int channel = 0;
    double largest = 0.0;
};

// a and b must have the same number of channels.
AudioDifference difference(const AudioData& a, const AudioData& b, const Tolerance& tolerance);
