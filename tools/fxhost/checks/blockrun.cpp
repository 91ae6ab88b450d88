/*
 * Runs one block through a plug-in and checks what it left behind. Inputs are filled with the test
 * signal and outputs with a marker NaN, the entry for the sample type is called, and then the
 * guards, the outputs and the inputs are examined in that order. Buffers are kept between runs and
 * are rebuilt or resized only when the channel counts or the block length change.
 */
#include "fxhost/checks/blockrun.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "fxhost/checks/checks.h"

namespace {
// A NaN with a payload no arithmetic produces from the test signals: the
// mark of a sample that was not written.
template <typename Sample> Sample unwritten();
// The top mantissa bit is clear, which makes this a signalling NaN, while arithmetic yields quiet
// ones; a NaN the plug-in computes is thus not taken for the mark.
template <> float unwritten<float>() {
    const std::uint32_t bits = 0x7FA5A5A5u;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
template <> double unwritten<double>() {
    const std::uint64_t bits = 0x7FF4A5A5A5A5A5A5ull;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Depends on nothing but the signal and k, so the expected input can be worked out again after the
// call. Full scale is a square wave: samples 0 to 15 are +1, 16 to 31 are -1. The non-finite
// signal repeats every four samples, the fourth being 0.5.
template <typename Sample> Sample sample(TestSignal signal, VstInt32 k) {
    using limits = std::numeric_limits<Sample>;
    switch (signal) {
    case TestSignal::silence: return Sample(0);
    case TestSignal::fullScale: return (k / 16) % 2 == 0 ? Sample(1) : Sample(-1);
    case TestSignal::nonFinite: {
        const Sample values[] = {limits::quiet_NaN(), limits::infinity(), -limits::infinity(),
                                 Sample(0.5)};
        return values[k % 4];
    }
    }
    return Sample(0);
}

const char* signalName(TestSignal signal) {
    switch (signal) {
    case TestSignal::silence: return "silence";
    case TestSignal::fullScale: return "full scale";
    case TestSignal::nonFinite: return "non-finite input";
    }
    return "";
}

template <typename Sample> const char* entryName();
template <> const char* entryName<float>() { return "processReplacing"; }
template <> const char* entryName<double>() { return "processDoubleReplacing"; }

template <typename Sample>
void verifyOutput(const Guarded<Sample>& output, TestSignal signal, const std::string& where) {
    for (std::size_t k = 0; k < output.size(); ++k) {
        const Sample value = output.data()[k];
        // The mark is itself a NaN, so it is tested first; otherwise an unwritten sample would be
        // reported as not finite. An ordinary == would not do, as a NaN equals nothing.
        if (Guarded<Sample>::same(value, unwritten<Sample>())) {
            throw CallFault(where + " sample " + std::to_string(k) + " was not written");
        }
        // Non-finite output is accepted when the input was non-finite too.
        if (signal != TestSignal::nonFinite && !std::isfinite(value)) {
            throw NonFiniteOutput(where + " sample " + std::to_string(k) + " is not finite");
        }
    }
}
} // namespace

template <typename Sample>
void BlockRun<Sample>::run(const HostedEffect& effect, TestSignal signal, VstInt32 frames,
                           const Findings& findings, const std::string& context) {
    const AEffect* const record = effect.record();
    const auto inputs = static_cast<std::size_t>(record->numInputs);
    const auto outputs = static_cast<std::size_t>(record->numOutputs);
    if (!audio || audio->inputChannels().size() != inputs ||
        audio->outputChannels().size() != outputs) {
        audio.emplace(record->numInputs, record->numOutputs, largest);
        current = largest;
        runs = 0;
    }
    // A new length sets runs back to 0, so the first block at each length gets the full guard
    // check below.
    if (frames != current) {
        audio->resize(frames);
        current = frames;
        runs = 0;
    }
    // Inputs are written afresh on each run, so nothing from an earlier block remains in them.
    for (Guarded<Sample>& input : audio->inputChannels()) {
        for (VstInt32 k = 0; k < frames; ++k) input.data()[k] = sample<Sample>(signal, k);
    }
    for (Guarded<Sample>& output : audio->outputChannels()) {
        std::fill(output.data(), output.data() + frames, unwritten<Sample>());
    }
    const std::string block = std::string(entryName<Sample>()) + ", " + signalName(signal) +
                              ", block of " + std::to_string(frames) + " frames" + context;
    findings.step(block);
    if constexpr (std::is_same_v<Sample, float>) {
        effect.processReplacing(audio->inputs(), audio->outputs(), frames, audio->capacity());
    } else {
        effect.processDoubleReplacing(audio->inputs(), audio->outputs(), frames, audio->capacity());
    }

    // The whole extent is examined on the first run and then on every kEverywhereEvery-th; the
    // runs between look only near the block. For a block of 0 frames this is the only check that
    // can fail, since the loops below have no samples to visit.
    audio->requireInside(block, runs++ % kEverywhereEvery == 0
                                    ? GuardedAudio<Sample>::Extent::everywhere
                                    : GuardedAudio<Sample>::Extent::near);
    for (std::size_t c = 0; c < outputs; ++c) {
        verifyOutput(audio->outputChannels()[c], signal, block + ": output " + std::to_string(c));
    }
    for (std::size_t c = 0; c < inputs; ++c) {
        for (VstInt32 k = 0; k < frames; ++k) {
            if (!Guarded<Sample>::same(audio->inputChannels()[c].data()[k],
                                       sample<Sample>(signal, k))) {
                throw CallFault(block + ": input " + std::to_string(c) + " was changed");
            }
        }
    }
}

// The member templates are defined in this source file, so both sample types are instantiated here
// for other files to link against.
template class BlockRun<float>;
template class BlockRun<double>;
