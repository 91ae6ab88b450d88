// The delay line: sized when the host switches the effect on, run through in
// both precisions, and the tail it leaves.
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "delay.h"
#include "delaytime.h"

using namespace delaystate;

namespace {
// An echo this far below its sound (-80 dB) counts as gone.
constexpr double kSilence = 1e-4;
// Smaller values leave the line as silence, before decaying echoes reach the
// subnormal range, where processors slow down.
constexpr double kTiniest = 1e-30;

// What goes back into the line: a value that is not finite would circulate
// for ever, a tiny one is silence.
double circulating(double value) noexcept {
    return std::isfinite(value) && std::fabs(value) >= kTiniest ? value : 0.0;
}
} // namespace

// The host sets the sample rate before it switches the effect on; the line is
// sized here, on the main thread, for the longest time at that rate. Without
// memory for it the effect passes its input through.
void Delay::resume() noexcept {
    rate = supportedRate(getSampleRate());
    const std::size_t frames = delaySamples(1.0f, static_cast<float>(rate)) + 1;
    try {
        line.assign(2 * frames, 0.0);
    } catch (const std::bad_alloc&) {
        line.clear();
    }
    position = 0;
    AudioEffectX::resume();
}

void Delay::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) noexcept {
    process(inputs, outputs, sampleFrames);
}

void Delay::processDoubleReplacing(double** inputs, double** outputs,
                                   VstInt32 sampleFrames) noexcept {
    process(inputs, outputs, sampleFrames);
}

// Works in double precision for both sample types. The settings are read once
// per block; outputs may be the input buffers.
template <typename Sample>
void Delay::process(Sample** inputs, Sample** outputs, VstInt32 frames) noexcept {
    if (frames <= 0) return;
    const std::size_t lineFrames = line.size() / 2;
    if (lineFrames == 0) {
        for (int channel = 0; channel < 2; ++channel)
            std::copy(inputs[channel], inputs[channel] + frames, outputs[channel]);
        return;
    }
    const std::size_t delay = delaySamples(value(kTime), static_cast<float>(rate));
    const double feedback = feedbackOf(value(kFeedback));
    const double mix = value(kMix);
    for (VstInt32 i = 0; i < frames; ++i) {
        const std::size_t echoAt = (position + lineFrames - delay) % lineFrames;
        for (int channel = 0; channel < 2; ++channel) {
            const double dry = inputs[channel][i];
            const double echo = line[2 * echoAt + channel];
            line[2 * position + channel] = circulating(dry + feedback * echo);
            outputs[channel][i] = static_cast<Sample>(dry + mix * (echo - dry));
        }
        position = position + 1 == lineFrames ? 0 : position + 1;
    }
}

// Each echo is the one before times the feedback: the tail lasts until one
// falls below silence, one delay time for each echo.
VstInt32 Delay::getGetTailSize() noexcept {
    const double delay = static_cast<double>(delaySamples(value(kTime), getSampleRate()));
    const double feedback = feedbackOf(value(kFeedback));
    double echoes = 1.0;
    if (feedback > 0.0) echoes += std::ceil(std::log(kSilence) / std::log(feedback));
    const double limit = std::numeric_limits<VstInt32>::max();
    return static_cast<VstInt32>(std::min(delay * echoes, limit));
}
