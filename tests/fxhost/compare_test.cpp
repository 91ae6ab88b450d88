// fxhost compare: builds of one test plug-in that differ in one constant
// differ in the aspects that constant reaches and in no other; a build
// compared with itself differs in nothing; a tolerance lets renders differ by
// that much.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "tests/fxhost/fxhostrun.h"

namespace {
// The aspects compared, each "SAME" or "DIFF" by name.
std::map<std::string, std::string> aspectLines(const std::string& out) {
    // Collects the summary lines by name, so a test can look up a verdict whatever order they were
    // printed in. The indented lines of detail start with spaces, which are neither level, and
    // drop out.
    std::map<std::string, std::string> aspects;
    std::istringstream stream(out);
    std::string line;
    while (std::getline(stream, line)) {
        const std::string level = line.substr(0, 4);
        // The level is tested first because compare throws when its start lies past the end of the
        // line; a line that begins with SAME or DIFF has at least the four characters it needs.
        if ((level != "SAME" && level != "DIFF") || line.compare(4, 2, "  ") != 0) continue;
        // The name is a padded column of 18 characters after the level and two spaces. "SAME
        // render default     264600 samples" gives "render default" and four spaces, and the next
        // line cuts the padding while keeping the space inside the name.
        std::string name = line.substr(6, 18);
        name.erase(name.find_last_not_of(' ') + 1);
        aspects[name] = level;
    }
    return aspects;
}

// One pair of builds and what comparing them must give. An empty differing set also stands for
// exit status 0, and an empty shows skips the search for a line of detail.
struct CompareCase {
    std::string a;
    std::string b;
    std::vector<std::string> options;
    std::set<std::string> differing;
    // A line of the differences shown, where there are some.
    std::string shows;
};

// Five renders are made for parameter 0, and only four of them are here beside the default one;
// the rows that use this set thereby require the fifth to be the same in both builds. It must stay
// above the table, which copies it while the file's constants are initialized in order of
// definition.
const std::set<std::string> kLouderRenders = {"render default", "render 0=0.25", "render 0=0.5",
                                              "render 0=0.75", "render 0=1"};

// The gain build strays from base by up to 1.19e-07, so a tolerance of 1e-6 hides the difference
// and 1e-9 does not. The decibel rows repeat that pair: -120 dB is 10^(-120/20) = 1e-6 and -180 dB
// is 1e-9.
const CompareCase kCompareCases[] = {
    {comparedFixture("base"), comparedFixture("base"), {}, {}, ""},
    {CLIPFX_PATH, CLIPFX_PATH, {}, {}, ""},
    {comparedFixture("base"),
     comparedFixture("gain"),
     {},
     kLouderRenders,
     "      frame 1 output 0: A 2.36767946e-07, B 2.36767974e-07"},
    {comparedFixture("base"), comparedFixture("gain"), {"--tolerance", "1e-6"}, {}, ""},
    {comparedFixture("base"), comparedFixture("gain"), {"--tolerance", "1e-9"}, kLouderRenders, ""},
    {comparedFixture("base"),
     comparedFixture("gain"),
     {"--tolerance", "-120dBFS"},
     {},
     "SAME  render default     264600 samples, within -120dBFS"},
    {comparedFixture("base"),
     comparedFixture("gain"),
     {"--tolerance", "-180dB"},
     kLouderRenders,
     ""},
    {comparedFixture("base"),
     comparedFixture("latency"),
     {},
     {"latency"},
     "      initial delay: A 0 frames, B 64 frames"},
    {comparedFixture("base"),
     comparedFixture("blockwise"),
     {},
     {"block sizes", "render default", "render 0=0.25", "render 0=0.5", "render 0=0.75",
      "render 0=1"},
     "      in blocks of 37: A same, B 7642 samples differ, the first at frame 37 output 0: "
     "5.121918e-05 where the usual blocks give 0.00010243836"},
    {comparedFixture("base"),
     comparedFixture("label"),
     {},
     {"texts", "displays"},
     "      parameter 0 label: A \"x\", B \"times\""},
    {comparedFixture("base"),
     comparedFixture("chunkFormat"),
     {},
     {"chunks", "chunks of A in B", "chunks of B in A"},
     "      bank chunk: A 5 bytes, byte 0 is 0x01, B 5 bytes, byte 0 is 0x02"},
    {comparedFixture("base"),
     comparedFixture("allocates"),
     {},
     {"realtime safety"},
     ", B WARN processReplacing called operator delete[] (200 times), operator new[] (200 times), "
     "over 200 blocks; watched through the C library's and C++ runtime's functions, which the "
     "probe defines in front of theirs for every library: memory, locks, waits, sleeps, files, "
     "sockets and pipes"},
};

TEST(CompareTest, FindsTheAspectsThatDifferAndNoOther) {
    for (const CompareCase& c : kCompareCases) {
        std::vector<std::string> arguments{"compare", c.a, c.b};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        // All rows run in one test, so a failure names its row by the second build and the last
        // option, which tells the tolerance rows of the gain build apart.
        SCOPED_TRACE(c.b + (c.options.empty() ? "" : " " + c.options.back()));
        const FxhostRun run = runFxhost(arguments);
        EXPECT_EQ(run.status, c.differing.empty() ? 0 : 1) << run.out << run.err;
        const auto aspects = aspectLines(run.out);
        // record, latency, texts, displays, programs, chunks, each way's
        // restored chunks where kept, block sizes, a render with the defaults
        // and five per parameter, realtime safety.
        const std::size_t expected =
            c.a == CLIPFX_PATH ? 6 + 1 + 1 + 3 * 5 + 1 : 6 + 2 + 1 + 1 + 5 + 1;
        // The loop below judges only the aspects that were printed, so one that went missing would
        // pass unseen without this count: 24 for the clip effect, 16 for the compared fixtures.
        EXPECT_EQ(aspects.size(), expected) << run.out;
        for (const auto& [name, level] : aspects) {
            EXPECT_EQ(level, c.differing.count(name) ? "DIFF" : "SAME") << name << "\n" << run.out;
        }
        const std::size_t differing = c.differing.size();
        // The number of differing aspects comes from the row, not from the output, so a misspelt
        // name in the row fails here too. For the gain build without a tolerance the line reads 16
        // compared, 11 same, 5 differ.
        EXPECT_NE(run.out.find(std::to_string(aspects.size()) +
                               " aspects compared: " + std::to_string(aspects.size() - differing) +
                               " same, " + std::to_string(differing) + " differ\n"),
                  std::string::npos)
            << run.out;
        if (!c.shows.empty()) {
            // The newline pins the end of the line but its start stays open, which lets a row give
            // just the tail of a long line, as the allocates row does.
            EXPECT_NE(run.out.find(c.shows + "\n"), std::string::npos) << run.out;
        }
    }
}

TEST(CompareTest, ALongListOfDifferencesEndsWithACountOfTheRest) {
    const FxhostRun run = runFxhost({"compare", comparedFixture("base"), comparedFixture("gain")});
    EXPECT_NE(run.out.find(
                  "DIFF  render 0=1         264598 of 264600 samples differ, by up to 1.19e-07\n"),
              std::string::npos)
        << run.out;
    // 264598 samples differ and 264588 are left uncounted by name, so ten are listed before this
    // line.
    EXPECT_NE(run.out.find("      and 264588 more\n"), std::string::npos) << run.out;
}

TEST(CompareTest, AToleranceInNoFormIsAUsageError) {
    // A negative number without a decibel unit, a number with a stray letter after it, and a mix
    // of forms. The minus sign alone is not the fault, as -120dBFS is accepted in the table above.
    for (const char* tolerance : {"-0.001", "1e-6x", "2@12bit"}) {
        const FxhostRun run = runFxhost({"compare", comparedFixture("base"),
                                         comparedFixture("gain"), "--tolerance", tolerance});
        // Status 2 keeps a usage error apart from 1, which means that the builds differ.
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(std::string("--tolerance ") + tolerance + ": expected"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// The reports hold a case per aspect: passed where the builds are the same,
// failed where they differ, with the differences in its detail.
TEST(CompareTest, TheReportsHoldACasePerAspect) {
    const ScratchFolder folder;
    const FxhostRun run =
        runFxhost({"compare", comparedFixture("base"), comparedFixture("label"), "--json",
                   folder.file("r.json"), "--junit", folder.file("r.xml")});
    EXPECT_EQ(run.status, 1) << run.err;
    std::ifstream file(folder.file("r.json"));
    const nlohmann::json report = nlohmann::json::parse(file);
    EXPECT_EQ(report["command"], "compare");
    // Two strings in braces become a JSON array, so this also holds the order: A first, then B.
    EXPECT_EQ(report["plugins"],
              nlohmann::json({comparedFixture("base"), comparedFixture("label")}));
    std::map<std::string, std::string> cases;
    for (const auto& c : report["cases"]) cases[c["name"]] = c["level"];
    std::map<std::string, std::string> printed;
    for (const auto& [name, level] : aspectLines(run.out)) {
        printed[name] = level == "SAME" ? "PASS" : "FAIL";
    }
    // Comparing whole maps fails on a case that is only in the report, on one that is only
    // printed, and on a level that disagrees.
    EXPECT_EQ(cases, printed);
    for (const auto& c : report["cases"]) {
        if (c["name"] == "texts") {
            EXPECT_NE(
                c["detail"].get<std::string>().find("parameter 0 label: A \"x\", B \"times\""),
                std::string::npos)
                << c["detail"];
        }
    }
    const std::string xml = fileContents(folder.file("r.xml"));
    // The two failures are texts and displays, the aspects the label build changes in the table
    // above.
    EXPECT_NE(xml.find("failures=\"2\""), std::string::npos) << xml;
}
} // namespace
