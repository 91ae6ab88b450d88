// The errors a check throws to fail, naming the fault it found.
#pragma once

#include <stdexcept>

// A failure that judges what the plug-in answered, showed or played.
struct CheckFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a check throws where it cannot judge the plug-in here, naming why,
// such as an editor with no display to open on: neither a pass nor a fault.
struct CheckSkipped : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A fault the calls left in what the plug-in was given, of a kind a plain
// replay of the calls looks for too: a text written past its buffer or left
// without a terminator, an output written past its block, left unwritten or
// not finite where the input was, an input changed. The replay can show it
// again or contradict it.
struct CallFault : CheckFailure {
    using CheckFailure::CheckFailure;
};
