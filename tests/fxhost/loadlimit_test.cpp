// Every command that loads a plug-in stops a load that crashes or hangs, with
// exit status 3, a message that says so and nothing written.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/fxhost/fxhostrun.h"

namespace {
// Runs two bad fixtures through five commands, ten runs in all, and expects one outcome from each.
// In the compare row the first plug-in is the clip effect, so the failure has to be traced to the
// second path.
TEST(LoadLimitTest, EveryCommandStopsALoadThatCrashesOrHangs) {
    const ScratchFolder folder;
    const std::string out = folder.file("out");
    const struct {
        const char* fixture;
        const char* says;
    } loads[] = {
        {"crashonload", "could not be loaded: crashed: Aborted"},
        {"entry_hangs", "could not be loaded: it did not load within 2 s"},
    };
    for (const auto& load : loads) {
        const std::string plugin = fixturePlugin(load.fixture);
        const std::vector<std::vector<std::string>> commands = {
            {"info", plugin},
            {"render", plugin, out + ".wav"},
            {"curve", plugin, out + ".svg"},
            {"compare", CLIPFX_PATH, plugin},
            {"check", plugin},
        };
        for (std::vector<std::string> arguments : commands) {
            SCOPED_TRACE(arguments.front() + " " + load.fixture);
            // The hang message above quotes this limit as "within 2 s", so the two change
            // together.
            arguments.insert(arguments.end(), {"--timeout", "2"});
            const FxhostRun run = runFxhost(arguments);
            EXPECT_EQ(run.status, 3) << run.out << run.err;
            // The whole of stderr is compared, so an extra line fails too.
            EXPECT_EQ(run.err, "fxhost: " + plugin + " " + load.says + "\n");
        }
        // Both fixtures share the output names, so this looks after each round of commands.
        EXPECT_FALSE(std::filesystem::exists(out + ".wav"));
        EXPECT_FALSE(std::filesystem::exists(out + ".svg"));
    }
}
} // namespace
