// One block through a processing entry of the record, with every buffer
// guarded: the outputs must be written all through the block and nowhere
// else, and the inputs must be left as they were.
#pragma once

#include "fxhost/checks/checkfailure.h"
#include "fxhost/checks/findings.h"
#include <clipfx/aeffect.h>

enum class TestSignal { silence, fullScale, nonFinite };

// An output sample that is not finite, where the input was.
struct NonFiniteOutput : CheckFailure {
    using CheckFailure::CheckFailure;
};

// Runs one block of frames of the signal through processReplacing (float) or
// processDoubleReplacing (double); throws CheckFailure naming the fault.
// Outputs must also be finite unless the input was not. The block is
// announced to findings as a step.
template <typename Sample>
void runGuardedBlock(AEffect* record, TestSignal signal, VstInt32 frames, const Findings& findings);

extern template void runGuardedBlock<float>(AEffect*, TestSignal, VstInt32, const Findings&);
extern template void runGuardedBlock<double>(AEffect*, TestSignal, VstInt32, const Findings&);
