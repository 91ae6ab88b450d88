// The speed verdict: a plug-in fails only where it keeps up at no block size.
#include <gtest/gtest.h>

#include "fxhost/checks/speed.h"

namespace {
using Level = SpeedVerdict::Level;

TEST(SpeedTest, OnlyAPlugInThatKeepsUpAtNoBlockSizeFails) {
    // Speeds are multiples of real time. Below 1 everywhere fails; below 1 somewhere, or below 2,
    // warns. The third row names block 32 although 256 falls back to 0.9, so the first size that
    // keeps up counts. In the last row exactly 2.0 passes.
    const struct {
        std::vector<BlockSpeed> speeds;
        Level level;
        const char* says;
    } cases[] = {
        {{{32, 0.3}, {256, 0.6}, {4096, 0.9}},
         Level::fail,
         "slower than real time at every block size up to 4096 frames"},
        {{{32, 0.3}, {256, 5.0}, {4096, 46.0}},
         Level::warn,
         "at block 32 slower than real time: a host at that block size drops out; it keeps up "
         "from block 256"},
        {{{32, 3.0}, {256, 0.9}, {4096, 12.0}}, Level::warn, "it keeps up from block 32"},
        {{{32, 1.5}, {256, 5.0}, {4096, 46.0}}, Level::warn, "at block 32 under 2x real time"},
        {{{32, 18141.0}, {256, 36281.0}, {4096, 2.0}},
         Level::pass,
         "block 32: 18141x, block 256: 36281x, block 4096: 2.0x real time (median)"},
    };
    for (const auto& c : cases) {
        const SpeedVerdict verdict = judgeSpeed(c.speeds);
        EXPECT_EQ(verdict.level, c.level) << verdict.detail;
        // Each row gives only a part of the detail, so the text around it may change without
        // breaking the test.
        EXPECT_NE(verdict.detail.find(c.says), std::string::npos) << verdict.detail;
    }
}
} // namespace
