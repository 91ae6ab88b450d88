// The probe starting itself for one request of a batch.
#pragma once

#include <string>

namespace probe {

// How a process the probe started ended.
struct SelfEnded {
    int status = 0;
    int signal = 0;       // the signal that ended it; 0: none (always under Windows)
    bool stopped = false; // stopped at its time limit
};

// Runs this program as `PROBE REQUEST REPLY` and waits for it; after
// limitSeconds (0: no limit) it is stopped. Throws HostError when it cannot
// be started.
SelfEnded runSelf(const std::string& request, const std::string& reply, unsigned limitSeconds);

} // namespace probe
