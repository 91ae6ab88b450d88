// How a run drives and judges the plug-in, the same for each of its checks.
#pragma once

#include <cstdint>
#include <vector>

#include "fxhost/catalog/checkcatalog.h"

struct CheckSettings {
    // How far the checks go in what they send: at host level only what
    // hosts send the plug-in, at stress level more.
    CheckLevel level = CheckLevel::host;
    // Hold the whole contract: every deviation fails.
    bool strict = false;
    // What every random choice of a check is drawn from, so that a run can
    // be repeated exactly.
    std::uint32_t seed = 0;
    // The sample rates in Hz and the block sizes in frames that the
    // processing check runs, as hosts run plug-ins at each.
    std::vector<int> sampleRates{44100, 48000, 96000};
    std::vector<int> blockSizes{0, 1, 37, 4096};
};

inline bool operator==(const CheckSettings& a, const CheckSettings& b) {
    return a.level == b.level && a.strict == b.strict && a.seed == b.seed &&
           a.sampleRates == b.sampleRates && a.blockSizes == b.blockSizes;
}
