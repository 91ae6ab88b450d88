// fxhost scan with a file of known faults, and over content seen twice: a
// plug-in whose every FAIL is listed does not fail the scan, one FAIL not
// listed does; a file that cannot be read or parsed stops the scan before it
// starts; identical libraries are checked once.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <pugixml.hpp>

#include "tests/fxhost/scanfolder.h"

namespace {
const std::vector<std::string> kKnownScanOptions{"--only", "record,texts", "--seed", "7"};

class ScanKnownTest : public ::testing::Test {
protected:
    // One library that passes and two that fail, in different checks, so that a list can cover one
    // FAIL and leave the other open.
    void SetUp() override {
        placeLibrary(folder, "plugins/clipfx.so", CLIPFX_PATH);
        placeLibrary(folder, "plugins/wrongmagic.so", fixturePlugin("fault_wrongMagic"));
        placeLibrary(folder, "plugins/longtext.so", fixturePlugin("fault_unterminatedText"));
    }

    // Writes knownFaults to known.tsv and scans with it. --rescan makes each call check again,
    // although the calls of one test share the folder and the cache.
    FxhostRun scan(const std::string& knownFaults, std::vector<std::string> options = {}) const {
        {
            // The inner block closes the file, and so writes it out, before fxhost reads it; trunc
            // drops the list of the call before.
            std::ofstream file(folder.file("known.tsv"), std::ios::trunc);
            file << knownFaults;
        }
        std::vector<std::string> arguments{
            "scan",           folder.file("plugins"),   "--cache", folder.file("cache/scan.json"),
            "--known-faults", folder.file("known.tsv"), "--rescan"};
        arguments.insert(arguments.end(), kKnownScanOptions.begin(), kKnownScanOptions.end());
        arguments.insert(arguments.end(), options.begin(), options.end());
        return runFxhost(arguments);
    }

    ScratchFolder folder;
};

TEST_F(ScanKnownTest, OnlyFaultsNotListedFailTheScan) {
    const std::string header = "# library\tcheck\tcalls\n";
    const std::string magic = "wrongmagic.so\trecord\tthe entry's record, read once\n";
    const std::string text = "longtext.so\ttexts\teffGetEffectName into a 32-byte buffer\n";
    struct Case {
        std::string listed;
        int status;
        std::vector<std::string> known; // the libraries whose every FAIL is listed
    };
    // With both faults listed the scan ends with 0. With magic alone the FAIL of longtext.so is
    // left and it ends with 1.
    const std::vector<Case> cases{
        {header + magic + text, 0, {"wrongmagic.so", "longtext.so"}},
        {header + magic, 1, {"wrongmagic.so"}},
        // A check listed that does not fail is no error; the FAIL of another
        // check of the same plug-in still counts.
        {"longtext.so\trecord\tthe record\n", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        const FxhostRun run =
            scan(c.listed, {"--json", folder.file("scan.json"), "--junit", folder.file("s.xml"),
                            "--html", folder.file("s.html")});
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        const auto table = scanTable(run.out);
        const auto reported = reportedPlugins(readJsonFile(folder.file("scan.json")));
        pugi::xml_document junit;
        ASSERT_TRUE(junit.load_file(folder.file("s.xml").c_str()));
        std::ifstream pageFile(folder.file("s.html"));
        // The extra parentheses around the first argument keep this from being read as the
        // declaration of a function.
        const std::string page((std::istreambuf_iterator<char>(pageFile)),
                               std::istreambuf_iterator<char>());
        for (const std::string name : {"wrongmagic.so", "longtext.so"}) {
            SCOPED_TRACE(name);
            const std::string path = folder.file("plugins/" + name);
            const bool known = std::find(c.known.begin(), c.known.end(), name) != c.known.end();
            // The table replaces the verdict by KNOWN, whereas the JSON report keeps FAIL and adds
            // knownFault, so a reader of the report has to look at both fields.
            EXPECT_EQ(table.at(path)[4], known ? "KNOWN" : "FAIL");
            EXPECT_EQ(reported.at(path)["verdict"], "FAIL");
            EXPECT_EQ(reported.at(path)["knownFault"], known);
            const pugi::xml_node suite =
                junit.child("testsuites")
                    .find_child_by_attribute("testsuite", "name", ("fxhost check " + path).c_str());
            // A known fault does not count as a failure in the JUnit report.
            EXPECT_EQ(suite.attribute("failures").as_int(), known ? 0 : 1);
            // Reaches from the path to the end of the page, so rows further down are in it too;
            // that is why the next step compares positions.
            const std::string pageRow = page.substr(page.find(path));
            // The verdict cell that comes first belongs to this library. A cell that is absent
            // gives npos, the largest value, and so counts as later: with both faults known there
            // is no FAIL cell, and KNOWN is still the smaller position.
            EXPECT_EQ(pageRow.find("<td class='verdict'>KNOWN</td>") <
                          pageRow.find("<td class='verdict'>FAIL</td>"),
                      known);
            // The output names the fault of a library just when its FAIL is listed.
            const bool calls = run.out.find("known fault of " + path) != std::string::npos;
            EXPECT_EQ(calls, known) << run.out;
        }
    }
}

TEST_F(ScanKnownTest, AFileOfKnownFaultsThatCannotBeReadStopsTheScan) {
    struct Case {
        std::string listed;
        int status;
        std::string said;
    };
    // The first list lacks the third field in its second line, and the message says 2, so comment
    // lines count. The second list has its three fields but names a check that does not exist.
    const std::vector<Case> cases{
        {"# comment\nwrongmagic.so\trecord\n", 2, "known.tsv:2: a known fault is LIBRARY"},
        {"wrongmagic.so\tnosuchcheck\tcalls\n", 2, "known.tsv:1: there is no check nosuchcheck"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        const FxhostRun run = scan(c.listed);
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        // The word would be in the output if the scan had begun before the list was read.
        EXPECT_EQ(run.out.find("scanning"), std::string::npos) << run.out;
    }
    // Calls fxhost directly because scan() would write its list first. Nothing creates none.tsv,
    // and a file that is not there gives status 4, unlike the 2 for one with a bad line.
    const FxhostRun missing =
        runFxhost({"scan", folder.file("plugins"), "--cache", folder.file("cache/scan.json"),
                   "--known-faults", folder.file("none.tsv")});
    EXPECT_EQ(missing.status, 4) << missing.out << missing.err;
}

TEST_F(ScanKnownTest, IdenticalLibrariesAreCheckedOnce) {
    placeLibrary(folder, "plugins/again/clipfx.so", CLIPFX_PATH);
    placeLibrary(folder, "plugins/again/shell.so", fixturePlugin("shell"));
    placeLibrary(folder, "plugins/shell.so", fixturePlugin("shell"));
    // The list of known faults is empty here. scan() passes --rescan, so a copy marked as cached
    // took its verdict from its twin in this same scan.
    const FxhostRun run = scan("", {"--json", folder.file("scan.json"), "-j", "4"});
    const auto reported = reportedPlugins(readJsonFile(folder.file("scan.json")));
    std::map<std::string, int> checked; // by file name, with ":ID"
    for (const auto& [path, plugin] : reported) {
        // Dropping the folder puts both copies under one key: plugins/shell.so:1399343206 and
        // plugins/again/shell.so:1399343206 both count for shell.so:1399343206.
        const std::string name = std::filesystem::path(path).filename().string();
        if (name == "clipfx.so" || name.rfind("shell.so:", 0) == 0) {
            // Counts the copies that were really checked. One checked and one cached copy make 1;
            // two separate checks would make 2.
            checked[name] += plugin["cached"] ? 0 : 1;
        }
    }
    EXPECT_EQ(checked, (std::map<std::string, int>{{"clipfx.so", 1},
                                                   {"shell.so:1399343206", 1},
                                                   {"shell.so:1399343470", 1},
                                                   {"shell.so:1399345525", 1}}))
        << run.out;
}
} // namespace
