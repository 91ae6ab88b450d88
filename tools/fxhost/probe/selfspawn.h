// The probe starting itself for one request of a batch.
#pragma once

#include <string>

namespace probe {

// Runs this program as `PROBE REQUEST REPLY` and waits for it; after
// limitSeconds (0: no limit) it is stopped. Throws HostError when it cannot
// be started.
void runSelf(const std::string& request, const std::string& reply, unsigned limitSeconds);

} // namespace probe
