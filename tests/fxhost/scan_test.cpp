// fxhost scan over a folder that mixes plug-ins, faulty ones, a shell
// library, files that are no plug-in, libraries whose load crashes or hangs
// and a link loop: each plug-in gets the verdict fxhost check gives it alone, the reports agree
// with the table, and the next scan takes the verdicts from the cache and
// passes over the blocked libraries.
#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>

#include "tests/fxhost/checklines.h"
#include "tests/fxhost/scanfolder.h"

namespace {
// The checks every scan here runs: fast ones, which still tell the fixtures
// apart.
const std::vector<std::string> kCheckOptions{"--only", "record,texts", "--timeout",
                                             "2",      "--seed",       "7"};

// One expected row of the scan: SetUp builds the folder from these entries, and the first test
// compares the table, both reports and fxhost check against them.
struct MixedLibrary {
    std::string name; // in the scanned folder
    // Empty in two cases: for readme.so placeLibrary then writes a text file, and for the rows
    // with an ID after a colon SetUp places nothing.
    std::string source;
    std::string verdict;
    std::string note; // the first FAIL, or why there is no verdict, or its start
};

// The size of this list is also the number of rows expected from the table and the JSON summary,
// so a file added in SetUp that the scan would list needs an entry here as well.
const std::vector<MixedLibrary>& mixedLibraries() {
    static const std::vector<MixedLibrary> libraries{
        {"clipfx.so", CLIPFX_PATH, "PASS", "-"},
        {"nullprocess.so", fixturePlugin("fault_nullProcess"), "WARN", "-"},
        {"sub/wrongmagic.so", fixturePlugin("fault_wrongMagic"), "FAIL",
         "record: the magic is 0x4E6F7065"},
        {"sub/rounded.so", fixturePlugin("quirk_roundedDisplay"), "PASS", "-"},
        {"sub/notaplugin.so", NOTAPLUGIN_PATH, "NONE",
         "not a plug-in: it exports neither VSTPluginMain nor main"},
        {"readme.so", "", "NONE", "not a plug-in: it is neither an ELF nor a PE library"},
        {"sub/deeper/crashonload.so", fixturePlugin("crashonload"), "FAIL",
         "crashed while loading: crashed: Aborted"},
        {"entry_hangs.so", fixturePlugin("entry_hangs"), "FAIL",
         "hung while loading: it did not load within 2 s"},
        // The plug-ins of sub/shell.so, which SetUp places: each judged as
        // one of its own, and the shell library itself not at all.
        {"sub/shell.so:1399343206", "", "PASS", "-"},
        {"sub/shell.so:1399345525", "", "PASS", "-"},
        {"sub/shell.so:1399343470", "", "PASS", "-"},
    };
    return libraries;
}

class ScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const MixedLibrary& library : mixedLibraries()) {
            // A colon marks a plug-in inside a shell library. No file has that name; the one file
            // behind the three rows is placed below.
            if (library.name.find(':') != std::string::npos) continue;
            placeLibrary(folder, "plugins/" + library.name, library.source);
        }
        // Neither shell.so itself nor notes.txt has an entry in mixedLibraries(), so a row for
        // either would make the table longer than expected.
        placeLibrary(folder, "plugins/sub/shell.so", fixturePlugin("shell"));
        placeLibrary(folder, "plugins/notes.txt", "");
        // The target is relative to the link's own folder, so plugins/sub/loop leads back to
        // plugins. A scan that followed it would find the same libraries again under longer paths.
        // The link comes last because plugins/sub must exist by then.
        std::filesystem::create_directory_symlink("..", folder.file("plugins/sub/loop"));
    }

    // Two calls in one test share the cache file, which is what lets the second find the verdicts
    // of the first. The cache lies beside plugins, not inside the scanned folder.
    FxhostRun scan(std::vector<std::string> options = {}) const {
        std::vector<std::string> arguments{
            "scan", folder.file("plugins"), "--cache", folder.file("cache/scan.json"), "-j", "4"};
        arguments.insert(arguments.end(), kCheckOptions.begin(), kCheckOptions.end());
        arguments.insert(arguments.end(), options.begin(), options.end());
        return runFxhost(arguments);
    }

    // Gives the key under which the table, the JSON report and the blocklist name a library; it
    // also works for a shell plug-in such as sub/shell.so:1399343206.
    std::string path(const std::string& name) const { return folder.file("plugins/" + name); }

    // GoogleTest builds a new fixture object for each test, so the tests do not see one another's
    // libraries, cache or blocklist.
    ScratchFolder folder;
};

// The verdict of fxhost check alone on a library it can load, and how many
// checks it ran.
std::pair<std::string, std::size_t> checkAlone(const std::string& plugin) {
    std::vector<std::string> arguments{"check", plugin};
    // The same options as in scan(); with other checks or another seed the two verdicts could not
    // be compared.
    arguments.insert(arguments.end(), kCheckOptions.begin(), kCheckOptions.end());
    const FxhostRun run = runFxhost(arguments);
    const CheckOutput printed = parseCheckOutput(run.out);
    if (run.status == 1) return {"FAIL", printed.lines.size()};
    // Status 0 covers both PASS and WARN, so the printed lines have to tell them apart. This is
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(run.status, 0) << run.err;
    for (const CheckLine& line : printed.lines) {
        if (line.level == "WARN") return {"WARN", printed.lines.size()};
    }
    return {"PASS", printed.lines.size()};
}

TEST_F(ScanTest, EachLibraryGetsItsVerdictAndTheReportsAgreeWithTheTable) {
    const FxhostRun run =
        scan({"--json", folder.file("scan.json"), "--junit", folder.file("scan.xml")});
    // The folder holds libraries with the verdict FAIL, which makes the whole scan end with 1.
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("seed 7"), std::string::npos) << run.out;
    const auto table = scanTable(run.out);
    // Together with the lookup of each path below, equal sizes mean that the table has these rows
    // and no others.
    EXPECT_EQ(table.size(), mixedLibraries().size()) << run.out;
    const nlohmann::json report = readJsonFile(folder.file("scan.json"));
    EXPECT_EQ(report["format"], "fxhost-scan");
    EXPECT_EQ(report["version"], 1);
    EXPECT_EQ(report["seed"], 7);
    EXPECT_EQ(report["summary"]["libraries"], mixedLibraries().size());
    const auto reported = reportedPlugins(report);

    pugi::xml_document junit;
    ASSERT_TRUE(junit.load_file(folder.file("scan.xml").c_str()));
    // The nodes are handles into junit and own nothing, so the document has to outlive this map.
    std::map<std::string, pugi::xml_node> suites;
    for (pugi::xml_node suite : junit.child("testsuites").children("testsuite")) {
        suites[suite.attribute("name").as_string()] = suite;
    }

    for (const MixedLibrary& library : mixedLibraries()) {
        // The new variable hides the method of the same name even in its own initializer, hence
        // this->.
        const std::string path = this->path(library.name);
        SCOPED_TRACE(path);
        ASSERT_EQ(table.count(path), 1u) << run.out;
        const std::vector<std::string>& row = table.at(path);
        // Columns used by index below: 1 effect, 3 target, 4 verdict, 6 first FAIL.
        ASSERT_EQ(row.size(), 7u) << run.out;
        EXPECT_EQ(row[4], library.verdict);
        // rfind from position 0 tests for a prefix, so the list may give just the start of a note.
        EXPECT_EQ(row[6].rfind(library.note, 0), 0u) << row[6];
        // Tells rows whose checks ran from those that never got that far. "record: the magic is
        // 0x4E6F7065" comes from a check; "hung while loading: ..." does not, and checks stays 0.
        // A fixture failing in another check, such as texts, would need its prefix added here.
        const bool judged = row[6] == "-" || row[6].rfind("record:", 0) == 0;
        std::size_t checks = 0;
        if (judged) {
            const auto [verdict, count] = checkAlone(path);
            EXPECT_EQ(row[4], verdict);
            checks = count;
        }

        ASSERT_EQ(reported.count(path), 1u);
        const nlohmann::json& plugin = reported.at(path);
        EXPECT_EQ(plugin["verdict"], row[4]);
        // Where the table prints a dash the report has null, so null is turned into a dash before
        // comparing.
        EXPECT_EQ(plugin["target"].is_null() ? "-" : plugin["target"].get<std::string>(), row[3]);
        EXPECT_EQ(plugin["effect"].is_null() ? "-" : plugin["effect"].get<std::string>(), row[1]);
        EXPECT_EQ(plugin["note"].is_null() ? "-" : plugin["note"].get<std::string>(), row[6]);
        EXPECT_FALSE(plugin["cached"].get<bool>());
        EXPECT_FALSE(plugin["blocked"].get<bool>());
        EXPECT_EQ(plugin["checks"].size(), checks);

        const std::string suiteName = "fxhost check " + path;
        // A file that is no plug-in has a row in the table but no suite in the JUnit report.
        if (row[4] == "NONE") {
            EXPECT_EQ(suites.count(suiteName), 0u);
            continue;
        }
        ASSERT_EQ(suites.count(suiteName), 1u);
        const pugi::xml_node suite = suites.at(suiteName);
        EXPECT_EQ(suite.attribute("failures").as_int(), row[4] == "FAIL" ? 1 : 0);
        // A library that fails while loading ran no check, yet its suite holds one test to carry
        // the failure: for crashonload.so the JSON report has 0 checks, the suite 1 test and 1
        // failure.
        EXPECT_EQ(suite.attribute("tests").as_uint(), judged ? checks : 1u);
    }
    // The loop shows just that table and report agree, which two dashes would do as well; here a
    // real target and an effect name are required.
    EXPECT_EQ(table.at(path("clipfx.so"))[3], "linux-x86_64");
    EXPECT_NE(table.at(path("clipfx.so"))[1], "-");
}

TEST_F(ScanTest, TheNextScanTakesTheCacheAndPassesOverTheBlockedLibraries) {
    const FxhostRun first = scan();
    const nlohmann::json blocklist = readJsonFile(folder.file("cache/blocklist.json"));
    std::map<std::string, std::string> blocked;
    for (const nlohmann::json& entry : blocklist["libraries"])
        blocked[entry["path"]] = entry["why"];
    // The whole map is compared, so a library that loads and then fails a check, such as
    // wrongmagic.so, must not be on the blocklist.
    EXPECT_EQ(blocked, (std::map<std::string, std::string>{
                           {path("sub/deeper/crashonload.so"), "crashed while loading"},
                           {path("entry_hangs.so"), "hung while loading"}}));

    const FxhostRun second = scan({"--json", folder.file("second.json")});
    // A blocked library keeps its FAIL, so passing over it does not turn the scan's status to 0.
    EXPECT_EQ(second.status, first.status) << second.out << second.err;
    const auto before = scanTable(first.out);
    const auto after = reportedPlugins(readJsonFile(folder.file("second.json")));
    for (const auto& [path, row] : before) {
        SCOPED_TRACE(path);
        const nlohmann::json& plugin = after.at(path);
        EXPECT_EQ(plugin["verdict"], row[4]);
        const bool wasBlocked = blocked.count(path) > 0;
        EXPECT_EQ(plugin["blocked"], wasBlocked);
        // A library that is no library of a target is known without a
        // check: nothing to cache.
        EXPECT_EQ(plugin["cached"], !wasBlocked && row[3] != "-");
        // The blocklist's reason is repeated in the note, as in "blocked: hung while loading on
        // ..."; what follows "on" is left open.
        if (wasBlocked) {
            EXPECT_EQ(
                plugin["note"].get<std::string>().rfind("blocked: " + blocked[path] + " on ", 0),
                0u)
                << plugin["note"];
        }
    }

    const FxhostRun retried = scan({"--retry-blocked", "--json", folder.file("retried.json")});
    const auto again = reportedPlugins(readJsonFile(folder.file("retried.json")));
    // The note is that of a first scan again, without "blocked:" in front, which shows that the
    // library was loaded once more.
    const nlohmann::json& crashing = again.at(path("sub/deeper/crashonload.so"));
    EXPECT_FALSE(crashing["blocked"].get<bool>());
    EXPECT_EQ(crashing["note"], "crashed while loading: crashed: Aborted");
}

TEST_F(ScanTest, ChangedBytesOrOptionsAreCheckedAgainAndRescanChecksAll) {
    // This test scans four times; without this library none of the scans has to wait for a load
    // that hangs.
    std::filesystem::remove(path("entry_hangs.so"));
    scan();
    // The path stays the same and just the bytes change, so a cache that went by path alone would
    // answer with the old PASS.
    placeLibrary(folder, "plugins/clipfx.so", fixturePlugin("fault_unterminatedText"));
    const FxhostRun changed = scan({"--json", folder.file("changed.json")});
    for (const auto& [path, plugin] : reportedPlugins(readJsonFile(folder.file("changed.json")))) {
        SCOPED_TRACE(path);
        const bool isChanged = path == this->path("clipfx.so");
        EXPECT_EQ(plugin["cached"],
                  !isChanged && !plugin["blocked"] && !plugin["target"].is_null());
        if (isChanged) {
            // Both checks named in kCheckOptions, record and texts, ran on the new bytes.
            EXPECT_EQ(plugin["checks"].size(), 2u);
        }
    }

    // --rescan, and options that decide a verdict differently, check all.
    for (const char* option : {"--rescan", "--strict"}) {
        SCOPED_TRACE(option);
        scan({option, "--json", folder.file("all.json")});
        for (const auto& [path, plugin] : reportedPlugins(readJsonFile(folder.file("all.json")))) {
            SCOPED_TRACE(path);
            // The scans above have already filled the cache for this folder, so a verdict could
            // come from it if the option made no difference.
            EXPECT_FALSE(plugin["cached"].get<bool>());
        }
    }
}
} // namespace
