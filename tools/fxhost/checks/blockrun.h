// Blocks through a processing entry of the record, with every buffer
// guarded (checks/guardedaudio.h): the outputs must be written all through
// the block and nowhere else, and the inputs must be left as they were.
#pragma once

#include <optional>
#include <string>

#include "fxhost/checks/checkfailure.h"
#include "fxhost/checks/findings.h"
#include "fxhost/checks/guardedaudio.h"
#include "host/hostedeffect.h"

enum class TestSignal { silence, fullScale, nonFinite };

// An output sample that is not finite, where the input was.
struct NonFiniteOutput : CallFault {
    using CallFault::CallFault;
};

// Buffers for blocks of up to a largest size, through processReplacing
// (float) or processDoubleReplacing (double), kept from block to block and
// made anew when the record's channel counts change.
template <typename Sample> class BlockRun {
public:
    explicit BlockRun(VstInt32 largest) : largest(largest) {}

    // Runs one block of frames (at most the largest) of the signal through
    // the record; throws CheckFailure naming the fault and the block, the
    // block's context following (", after setParameter(3) on the audio
    // thread", " at 96000 Hz"). Outputs must also be finite unless the input
    // was not. The block is announced to findings as a step.
    void run(const HostedEffect& effect, TestSignal signal, VstInt32 frames,
             const Findings& findings, const std::string& context = "");

private:
    VstInt32 largest;
    VstInt32 current = 0;
    std::optional<GuardedAudio<Sample>> audio;
    // Blocks run in these buffers: the whole of each guard is looked at
    // after the first and then every kEverywhereEvery blocks, the guards
    // next to the blocks after each.
    unsigned runs = 0;
    static constexpr unsigned kEverywhereEvery = 64;
};

extern template class BlockRun<float>;
extern template class BlockRun<double>;
