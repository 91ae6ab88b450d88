// fxhost scan stopped from outside or by its own limit: a scan killed
// halfway leaves a cache that the next scan goes on from, and a library that
// runs past the limit for a plug-in is stopped and fails.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>

#include "tests/fxhost/scanfolder.h"

namespace {
// How many libraries the cache holds; 0 while it is missing.
std::size_t cachedCount(const std::string& path) {
    if (!std::filesystem::exists(path)) return 0;
    return readJsonFile(path)["libraries"].size();
}

// Starts fxhost scan with the arguments and its temporary folder in the
// scratch folder: a killed scan leaves its work folder there, and one that
// ends must leave nothing.
pid_t startScan(const ScratchFolder& folder, const std::vector<std::string>& arguments) {
    std::filesystem::create_directory(folder.file("tmp"));
    const EnvironmentSetting temporary("TMPDIR", folder.file("tmp"));
    return startFxhost(arguments, "/dev/null", "/dev/null");
}

struct Killed {
    int status = 0;
    // How many libraries the cache held when the scan was killed.
    std::size_t cached = 0;
};

// Kills the scan once its cache holds a library, or after the wait.
Killed killOnceCached(pid_t scan, const std::string& cache, std::chrono::seconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (cachedCount(cache) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(scan, SIGKILL);
    Killed killed;
    waitpid(scan, &killed.status, 0);
    killed.cached = cachedCount(cache);
    return killed;
}

TEST(ScanStopTest, AScanKilledHalfwayLeavesACacheTheNextScanGoesOn) {
    const ScratchFolder folder;
    // Two at a time: b hangs while it loads for as long as the scan lives,
    // whichever the scan starts first, and the others are checked beside it.
    placeLibrary(folder, "plugins/a.so", CLIPFX_PATH);
    placeLibrary(folder, "plugins/b.so", fixturePlugin("entry_hangs"));
    placeLibrary(folder, "plugins/c.so", fixturePlugin("fault_wrongMagic"));
    placeLibrary(folder, "plugins/d.so", fixturePlugin("quirk_roundedDisplay"));
    const std::string cache = folder.file("cache/scan.json");
    const std::vector<std::string> arguments{"scan",      folder.file("plugins"),
                                             "--cache",   cache,
                                             "-j",        "2",
                                             "--only",    "record",
                                             "--timeout", "3"};

    const Killed killed =
        killOnceCached(startScan(folder, arguments), cache, std::chrono::seconds(30));
    ASSERT_TRUE(WIFSIGNALED(killed.status)) << "the scan ended before it was killed";
    EXPECT_GE(killed.cached, 1u);
    EXPECT_LT(killed.cached, 4u);

    std::vector<std::string> next = arguments;
    next.insert(next.end(), {"--json", folder.file("next.json")});
    const FxhostRun run = runFxhost(next);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    const auto plugins = reportedPlugins(readJsonFile(folder.file("next.json")));
    ASSERT_EQ(plugins.size(), 4u);
    std::size_t taken = 0;
    for (const auto& [path, plugin] : plugins) taken += plugin["cached"] == true ? 1 : 0;
    EXPECT_EQ(taken, killed.cached);
    EXPECT_EQ(plugins.at(folder.file("plugins/b.so"))["cached"], false);
    EXPECT_EQ(plugins.at(folder.file("plugins/a.so"))["verdict"], "PASS");
    EXPECT_EQ(plugins.at(folder.file("plugins/b.so"))["verdict"], "FAIL");
    EXPECT_EQ(plugins.at(folder.file("plugins/c.so"))["verdict"], "FAIL");
    EXPECT_EQ(plugins.at(folder.file("plugins/d.so"))["verdict"], "PASS");
}

// Of libraries never checked the largest starts first: the small one here
// hangs, so the clip effect, named after it, is cached only if it went first.
TEST(ScanStopTest, TheLargestLibraryNeverCheckedStartsFirst) {
    const ScratchFolder folder;
    placeLibrary(folder, "plugins/a.so", fixturePlugin("entry_hangs"));
    placeLibrary(folder, "plugins/b.so", CLIPFX_PATH);
    ASSERT_LT(std::filesystem::file_size(folder.file("plugins/a.so")),
              std::filesystem::file_size(folder.file("plugins/b.so")));
    const std::string cache = folder.file("cache/scan.json");
    const pid_t scan = startScan(folder, {"scan", folder.file("plugins"), "--cache", cache, "-j",
                                          "1", "--only", "record", "--timeout", "60"});
    EXPECT_EQ(killOnceCached(scan, cache, std::chrono::seconds(10)).cached, 1u);
}

TEST(ScanStopTest, AnInterruptStopsTheChecksAndLeavesNoFileBehind) {
    const ScratchFolder folder;
    placeLibrary(folder, "plugins/hangs.so", fixturePlugin("entry_hangs"));
    const std::string cache = folder.file("cache/scan.json");
    const pid_t scan = startScan(folder, {"scan", folder.file("plugins"), "--cache", cache,
                                          "--timeout", "60", "--json", folder.file("report.json")});
    // The cache is written before the first check starts.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(cache) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto start = std::chrono::steady_clock::now();
    kill(scan, SIGINT);
    int status = 0;
    waitpid(scan, &status, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"cache", "plugins", "tmp"}));
    EXPECT_TRUE(std::filesystem::is_empty(folder.file("tmp")));
    EXPECT_EQ(std::filesystem::directory_iterator(folder.file("cache"))->path(), cache);
}

TEST(ScanStopTest, ALibraryPastThePluginTimeoutIsStoppedAndFails) {
    const ScratchFolder folder;
    const std::string plugin = fixturePlugin("entry_hangs");
    const auto start = std::chrono::steady_clock::now();
    const FxhostRun run =
        runFxhost({"scan", plugin, "--cache", folder.file("scan.json"), "--timeout", "60",
                   "--plugin-timeout", "1", "--json", folder.file("r.json")});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    const nlohmann::json report = readJsonFile(folder.file("r.json"));
    const nlohmann::json& reported = report["plugins"][0];
    EXPECT_EQ(reported["verdict"], "FAIL");
    EXPECT_EQ(reported["note"], "did not finish within 1 s");
    // A run stopped says nothing lasting of the library: it is neither
    // cached nor blocked.
    EXPECT_EQ(readJsonFile(folder.file("scan.json"))["libraries"].size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder.file("blocklist.json")));
}
} // namespace
