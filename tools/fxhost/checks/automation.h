// The value automation gives a parameter before a block, as a host plays a
// drawn automation curve: a slow sweep over the whole range and back, a few
// seconds long, each parameter on a phase of its own. A stepped parameter so
// changes its step now and then, not on every block.
#pragma once

#include <cmath>

#include <clipfx/aeffect.h>

// Blocks of one sweep there and back.
constexpr int kAutomationPeriod = 400;
constexpr double kPi = 3.14159265358979323846;

inline float automationValue(int block, VstInt32 index) {
    const double phase = 2.0 * kPi * (block + 37 * index) / kAutomationPeriod;
    return static_cast<float>(0.5 - 0.5 * std::cos(phase));
}
