// Audio held in memory: interleaved samples, their channels and rate.
#pragma once

#include <vector>

struct AudioData {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples; // interleaved

    long long frames() const noexcept {
        return channels > 0 ? static_cast<long long>(samples.size()) / channels : 0;
    }
};
