// The clip effect on one sample, as fxhost's tests hold its renders to it:
// gain, clip and gain, each product worked in double and rounded once to
// float.
#pragma once

inline float clipped(float in, float pre, float clip, float post) {
    float v = static_cast<float>(static_cast<double>(in) * static_cast<double>(pre) * 5.0);
    v = v > clip ? clip : (v < -clip ? -clip : v);
    return static_cast<float>(static_cast<double>(post) * 1.5 * static_cast<double>(v));
}
