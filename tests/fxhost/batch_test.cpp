// Where the probe's runner is slow to start (the guest), the checks, and the
// replays of those that fail in a way a plain replay can show, run as one
// batch. Run natively here, the batch gives each check the verdict that one
// probe process per check gives, its replay's word included.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fxhost/client/probeclient.h"

namespace {
struct BatchCase {
    const char* fixture; // none: the clip effect
    const char* check;
    CheckLevel level;
    Level verdict;
    // What the verdict's detail says of the replay.
    const char* replayed;
};

// A crash the replay shows again, a fault left in the output it shows
// again, a crash only fxhost's guard pattern provokes, which it does not
// show, and a pass, which is not replayed.
const BatchCase kCases[] = {
    {"fault_crashOnVendorSpecific", "opcodes", CheckLevel::host, Level::fail,
     "a plain replay of its calls showed it: crashed: Aborted"},
    {"fault_nanOnSilence", "processing", CheckLevel::host, Level::fail,
     "a plain replay of its calls showed it: "},
    {"fault_crashOnGuardPattern", "processing", CheckLevel::host, Level::warn,
     "a plain replay of the same calls did not show it"},
    {nullptr, "processing", CheckLevel::host, Level::pass, ""},
};

std::vector<CheckResult> checked(const std::string& plugin, const BatchCase& c, bool slowStart) {
    ProbeProgram program;
    program.target = targetOf(plugin);
    program.path = FXPROBE_PATH;
    program.workFolder = std::filesystem::temp_directory_path().string();
    program.slowStart = slowStart;
    const PluginProbe probe(plugin, program);
    std::vector<CheckResult> results;
    CheckSettings settings;
    settings.level = c.level;
    settings.seed = 1;
    probe.checks({c.check, "texts"}, settings, 10, [&](std::size_t, const CheckResult& result) {
        results.push_back(result);
        return true;
    });
    return results;
}

TEST(BatchTest, ABatchGivesTheVerdictsOfOneProcessPerCheck) {
    for (const BatchCase& c : kCases) {
        const std::string plugin =
            c.fixture ? std::string(FIXTURES_DIR "/") + c.fixture + ".so" : CLIPFX_PATH;
        SCOPED_TRACE(plugin);
        const std::vector<CheckResult> batch = checked(plugin, c, true);
        const std::vector<CheckResult> single = checked(plugin, c, false);
        ASSERT_EQ(batch.size(), 2u);
        ASSERT_EQ(single.size(), 2u);
        EXPECT_EQ(batch[0].level, c.verdict) << batch[0].detail;
        EXPECT_NE(batch[0].detail.find(c.replayed), std::string::npos) << batch[0].detail;
        for (std::size_t k = 0; k < batch.size(); ++k) {
            EXPECT_EQ(batch[k].level, single[k].level);
            EXPECT_EQ(batch[k].detail, single[k].detail);
        }
    }
}
} // namespace
