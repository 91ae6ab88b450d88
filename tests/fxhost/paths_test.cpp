// A plug-in path is a path for every command: a bare file name in the
// working folder, a relative path or an absolute one, never a name for the
// loader to search its own folders for.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/fxhost/fxhostrun.h"

namespace {
TEST(PathsTest, EveryCommandLoadsAPluginByBareRelativeOrAbsolutePath) {
    const std::filesystem::path plugin = CLIPFX_PATH;
    const std::string folder = plugin.parent_path().string();
    const std::string name = plugin.filename().string();
    const ScratchFolder scratch;
    for (const std::string& path :
         {name, "./" + name, "../" + plugin.parent_path().filename().string() + "/" + name,
          plugin.string()}) {
        const std::vector<std::vector<std::string>> commands{
            {"info", path},
            {"render", path, scratch.file("out.wav")},
            {"curve", path, scratch.file("curve.svg")},
            {"check", path}};
        for (const auto& arguments : commands) {
            SCOPED_TRACE(arguments.front() + " " + path);
            const FxhostRun run = runFxhost(arguments, folder);
            EXPECT_EQ(run.status, 0) << run.out << run.err;
            EXPECT_EQ(run.err, "");
        }
    }
}
} // namespace
