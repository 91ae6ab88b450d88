// The verdict on how fast a plug-in processes, from the median realtime
// factor at each block size. Below 1x real time a host at that block size
// drops out; a plug-in that keeps up at a larger block size still plays in a
// host set to it, so only one that keeps up at none fails. Below 2x it
// takes more than half of each block, leaving a host too little for the rest
// of its work.
#pragma once

#include <string>
#include <vector>

#include <clipfx/aeffect.h>

struct BlockSpeed {
    VstInt32 block;
    double factor; // audio time over processing time, the median of the blocks
};

struct SpeedVerdict {
    enum class Level { pass, warn, fail } level;
    // The factors per block size, and after a warning or a failure why.
    std::string detail;
};

// speeds are in increasing order of block size.
SpeedVerdict judgeSpeed(const std::vector<BlockSpeed>& speeds);
