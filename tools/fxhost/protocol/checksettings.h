// How a run drives and judges the plug-in, the same for each of its checks.
#pragma once

#include <cstdint>

struct CheckSettings {
    // Hold the whole contract: every deviation fails.
    bool strict = false;
    // What every random choice of a check is drawn from, so that a run can
    // be repeated exactly.
    std::uint32_t seed = 0;
};
