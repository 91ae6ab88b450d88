/*
 * Writes all the factors into one line of detail, then tests them against the two limits, the
 * stricter finding first: any block size below real time decides between failure and warning, and
 * only when there is none does the 2x limit count.
 */
#include "fxhost/checks/speed.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr double kFailBelow = 1.0;
constexpr double kWarnBelow = 2.0;

std::string figure(const BlockSpeed& speed) {
    char text[64];
    // One decimal below 10, none from there on. The verdict uses the unrounded factor, so 1.96
    // shows as 2.0x and still warns.
    std::snprintf(text, sizeof text, "block %d: %.*fx", static_cast<int>(speed.block),
                  speed.factor < 10 ? 1 : 0, speed.factor);
    return text;
}

std::string blockName(const BlockSpeed& speed) { return "block " + std::to_string(speed.block); }
} // namespace

SpeedVerdict judgeSpeed(const std::vector<BlockSpeed>& speeds) {
    std::string detail;
    for (const BlockSpeed& speed : speeds) detail += (detail.empty() ? "" : ", ") + figure(speed);
    detail += " real time (median)";
    // Negated rather than written as a less-than, so that a NaN factor counts as slow.
    const auto slow = [](const BlockSpeed& speed) { return !(speed.factor >= kFailBelow); };
    const auto tight = [](const BlockSpeed& speed) { return !(speed.factor >= kWarnBelow); };
    const auto firstSlow = std::find_if(speeds.begin(), speeds.end(), slow);
    if (firstSlow != speeds.end()) {
        // With 0.8x at block 64 and 1.4x at block 128, this finds 128 and the verdict is a
        // warning.
        const auto keepsUp = std::find_if_not(speeds.begin(), speeds.end(), slow);
        if (keepsUp == speeds.end()) {
            // A slow entry was found, so speeds is not empty, and its last entry is the largest
            // block because of the increasing order.
            return {SpeedVerdict::Level::fail,
                    detail + "; slower than real time at every block size up to " +
                        std::to_string(speeds.back().block) + " frames: a host drops out"};
        }
        return {SpeedVerdict::Level::warn,
                detail + "; at " + blockName(*firstSlow) +
                    " slower than real time: a host at that block size drops out; it keeps up "
                    "from " +
                    blockName(*keepsUp)};
    }
    // Every factor is at least 1 here. At 1.5x, processing takes two thirds of each block and
    // leaves the host one third.
    const auto firstTight = std::find_if(speeds.begin(), speeds.end(), tight);
    if (firstTight != speeds.end()) {
        return {SpeedVerdict::Level::warn,
                detail + "; at " + blockName(*firstTight) +
                    " under 2x real time: a host has less than half of each block left"};
    }
    return {SpeedVerdict::Level::pass, detail};
}
