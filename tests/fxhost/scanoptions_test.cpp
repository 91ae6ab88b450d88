// fxhost scan's command line and where it looks: a wrong command line is a
// usage error before anything runs, a cache or page that cannot be written
// or a path that does not exist is an error, and without a path it searches
// VST_PATH's folders and keeps its cache in the user's cache folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/fxhost/scanfolder.h"

namespace {
TEST(ScanOptionsTest, AWrongCommandLineIsAUsageErrorAndNothingRuns) {
    const ScratchFolder folder;
    placeLibrary(folder, "plugins/clipfx.so", CLIPFX_PATH);
    const std::vector<std::vector<std::string>> wrong{
        {"--only", "nosuchcheck"},
        {"--only", "record", "--skip", "record"},
        {"-j", "0"},
        {"--plugin-timeout", "0"},
        {"--level", "extreme"},
    };
    for (const std::vector<std::string>& options : wrong) {
        SCOPED_TRACE(options.front() + " " + options[1]);
        std::vector<std::string> arguments{"scan", folder.file("plugins"), "--cache",
                                           folder.file("cache/scan.json")};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const FxhostRun run = runFxhost(arguments);
        EXPECT_EQ(run.status, 2) << run.out << run.err;
        EXPECT_FALSE(std::filesystem::exists(folder.file("cache/scan.json")));
    }
}

TEST(ScanOptionsTest, AnUnwritableCacheOrAMissingPathIsAnError) {
    const ScratchFolder folder;
    placeLibrary(folder, "plugins/clipfx.so", CLIPFX_PATH);
    placeLibrary(folder, "file", "");
    // A cache, or a page, in a folder that is a file: nothing runs.
    const std::vector<std::vector<std::string>> unwritables{
        {"--cache", folder.file("file/scan.json")},
        {"--cache", folder.file("scan.json"), "--html", folder.file("file/page.html")},
    };
    for (const std::vector<std::string>& options : unwritables) {
        SCOPED_TRACE(options.back());
        std::vector<std::string> arguments{"scan", folder.file("plugins"), "--only", "record"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const FxhostRun unwritable = runFxhost(arguments);
        EXPECT_EQ(unwritable.status, 4) << unwritable.out << unwritable.err;
        EXPECT_EQ(unwritable.out, "");
    }

    const FxhostRun missing = runFxhost({"scan", folder.file("plugins"), folder.file("nothing"),
                                         "--cache", folder.file("scan.json"), "--only", "record"});
    EXPECT_EQ(missing.status, 4) << missing.out << missing.err;
    EXPECT_NE(missing.err.find(folder.file("nothing") + ": no such file or folder"),
              std::string::npos)
        << missing.err;
    EXPECT_EQ(scanTable(missing.out).at(folder.file("plugins/clipfx.so"))[4], "PASS");
}

TEST(ScanOptionsTest, WithoutAPathItSearchesVstPathAndCachesInTheUsersCacheFolder) {
    const ScratchFolder folder;
    placeLibrary(folder, "one/clipfx.so", CLIPFX_PATH);
    placeLibrary(folder, "two/deeper/wrongmagic.so", fixturePlugin("fault_wrongMagic"));
    placeLibrary(folder, "elsewhere/notsearched.so", CLIPFX_PATH);
    const EnvironmentSetting vstPath("VST_PATH", folder.file("one") + "::" + folder.file("two"));
    const EnvironmentSetting cacheHome("XDG_CACHE_HOME", folder.file("cache"));
    const FxhostRun run = runFxhost({"scan", "--only", "record"});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    const auto table = scanTable(run.out);
    EXPECT_EQ(table.size(), 2u) << run.out;
    EXPECT_EQ(table.count(folder.file("one/clipfx.so")), 1u) << run.out;
    EXPECT_EQ(table.count(folder.file("two/deeper/wrongmagic.so")), 1u) << run.out;
    EXPECT_EQ(readJsonFile(folder.file("cache/fxhost/scan.json"))["libraries"].size(), 2u);
}
} // namespace
