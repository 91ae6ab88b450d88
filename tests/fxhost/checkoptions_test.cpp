// fxhost check's choosing and reproducing: --list, --only, --skip, --seed,
// the command a FAIL line ends with, and the exit statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/fxhost/catalognames.h"
#include "tests/fxhost/checklines.h"
#include "tests/fxhost/fxhostrun.h"

namespace {
// Every check in the order a run takes, and those the default level runs.
const std::vector<std::string> kAllChecks = catalogNames(CheckLevel::stress);
// Holds the part of kAllChecks that a run without --level takes, in the same order, so whole lists
// can be compared.
const std::vector<std::string> kHostChecks = catalogNames(CheckLevel::host);

TEST(CheckOptionsTest, ListNamesEveryCheckInTheOrderARunTakes) {
    const FxhostRun run = runFxhost({"check", "--list"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream stream(run.out);
    std::vector<std::string> names;
    for (std::string line; std::getline(stream, line);) {
        // Two spaces end the name, since a name such as "null callback" has a single space inside
        // it.
        const std::size_t gap = line.find("  ");
        ASSERT_NE(gap, std::string::npos) << line;
        names.push_back(line.substr(0, gap));
        // Counts what follows the padding: each check needs a description of more than 20
        // characters, not just a name.
        EXPECT_GT(line.size() - line.find_first_not_of(' ', gap), 20u) << line;
    }
    EXPECT_EQ(names, kAllChecks);
    // The list is held against real runs too, so that --list, the default level and the stress
    // level can't drift apart in names or order.
    EXPECT_EQ(parseCheckOutput(runFxhost({"check", CLIPFX_PATH}).out).names(), kHostChecks);
    EXPECT_EQ(parseCheckOutput(runFxhost({"check", CLIPFX_PATH, "--level", "stress"}).out).names(),
              kAllChecks);
}

// Each option takes one value, a name or a comma-separated list, so that the
// plug-in may come before the options or after them.
TEST(CheckOptionsTest, OnlyAndSkipChooseTheChecksThatRun) {
    const struct {
        std::vector<std::string> options;
        // Given in the catalog's order, not the order of the options: "state,texts" still runs
        // texts before state. Repeated options add up, and --skip takes away from what --only
        // chose.
        std::vector<std::string> expected;
    } cases[] = {
        {{"--only", "processing"}, {"processing"}},
        {{"--only", "state,texts"}, {"texts", "state"}},
        // Naming a check asks for it, whatever its level.
        {{"--only", "null callback"}, {"null callback"}},
        {{"--only", "texts", "--only", "record"}, {"record", "texts"}},
        {{"--skip", "realtime,threads", "--skip", "record"},
         catalogNames(CheckLevel::host, {"realtime", "threads", "record"})},
        {{"--level", "stress", "--skip", "realtime,threads,record,lives,hammering,realtime safety"},
         catalogNames(CheckLevel::stress,
                      {"realtime", "threads", "record", "lives", "hammering", "realtime safety"})},
        {{"--only", "texts,state", "--skip", "state"}, {"texts"}},
    };
    for (const auto& c : cases) {
        // Both positions matter: an option that took more than one value would swallow a plug-in
        // path that follows it.
        for (const bool pluginFirst : {true, false}) {
            std::vector<std::string> arguments{"check"};
            if (pluginFirst) arguments.push_back(CLIPFX_PATH);
            arguments.insert(arguments.end(), c.options.begin(), c.options.end());
            if (!pluginFirst) arguments.push_back(CLIPFX_PATH);
            const FxhostRun run = runFxhost(arguments);
            // The status is 0 for each choice because the clip effect passes every check, so
            // another status points at the choosing of checks.
            EXPECT_EQ(run.status, 0) << run.out << run.err;
            EXPECT_EQ(parseCheckOutput(run.out).names(), c.expected) << c.options.front();
            // The summary has to count the checks that ran, not those of the whole level.
            EXPECT_NE(run.out.find(std::to_string(c.expected.size()) + " checks: "),
                      std::string::npos)
                << run.out;
        }
    }
}

// The state check's values come from the seed, and the fixture's failure
// names them: one seed gives one line, another seed another.
TEST(CheckOptionsTest, TheSeedIsPrintedAndDrivesTheRandomChecks) {
    // Gives the printed seed and the failure's detail for one run of the state check. The parser
    // has already cut the reproduce command off a FAIL line's detail. That matters below: the
    // command names the seed, so with it left in, two seeds would give different texts even if the
    // check ignored them.
    const auto stateLine = [](const std::vector<std::string>& seed) {
        std::vector<std::string> arguments{"check", fixturePlugin("fault_chunkNotRestored"),
                                           "--only", "state"};
        arguments.insert(arguments.end(), seed.begin(), seed.end());
        const CheckOutput output = parseCheckOutput(runFxhost(arguments).out);
        EXPECT_EQ(output.lines.size(), 1u);
        // The expectation above doesn't end the lambda, so an output without lines must not be
        // indexed here.
        return std::make_pair(output.seed, output.lines.empty() ? "" : output.lines[0].detail);
    };
    const auto first = stateLine({"--seed", "1"});
    EXPECT_EQ(first.first, 1u);
    EXPECT_EQ(stateLine({"--seed", "1"}), first);
    // Compares the details alone, as the seeds in the pairs differ anyway.
    EXPECT_NE(stateLine({"--seed", "2"}).second, first.second);
    // This is the largest value 32 bits hold, so it must come back unchanged; the next one,
    // 4294967296, is refused in the table of exit statuses below.
    EXPECT_EQ(stateLine({"--seed", "4294967295"}).first, 4294967295u);

    // Without --seed, each run draws its own and prints it.
    const auto drawn = stateLine({});
    const auto again = stateLine({});
    // Both seeds must be there before they are dereferenced, hence an assertion that ends the
    // test.
    ASSERT_TRUE(drawn.first && again.first);
    EXPECT_NE(*drawn.first, *again.first);
    // Feeding the drawn seed back gives the same seed and detail, so the printed number is enough
    // to repeat a run that chose its own.
    EXPECT_EQ(stateLine({"--seed", std::to_string(*drawn.first)}), drawn);
}

// The command a FAIL line ends with, run as it stands, gives that line again
// and nothing else: the same fxhost, plug-in, level and seed.
TEST(CheckOptionsTest, TheReproduceCommandRunsTheFailingCheckAgain) {
    const struct {
        const char* fixture;
        // Each fixture gets the flags it needs to reach a FAIL line, as only those carry a
        // command: fault_longDisplay merely warns without --strict, and "unusual calls" runs at
        // the stress level.
        bool stress;
        bool strict;
        // A name with a space, such as "unusual calls", must come back from shellSplit as one
        // word, which puts the command's quoting to the test as well.
        const char* check;
        // Options given, which the command carries after the seed.
        std::vector<std::string> options = {};
    } cases[] = {
        {"fault_chunkNotRestored", false, false, "state"},
        {"fault_longDisplay", false, true, "texts"},
        {"fault_crashOnUnknownOpcode", true, true, "unusual calls"},
        {"fault_unstableAt96k",
         false,
         false,
         "processing",
         {"--sample-rates", "48000,96000", "--block-sizes", "7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        std::vector<std::string> arguments{"check", fixturePlugin(c.fixture)};
        if (c.stress) arguments.insert(arguments.end(), {"--level", "stress"});
        if (c.strict) arguments.push_back("--strict");
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        // This run takes the whole level and draws its own seed; the command has to narrow it to
        // one check and pin that seed.
        const CheckOutput first = parseCheckOutput(runFxhost(arguments).out);
        const CheckLine* failed = first.line(c.check);
        ASSERT_TRUE(failed && failed->level == "FAIL");
        const std::vector<std::string> words = shellSplit(failed->reproduce);
        ASSERT_GE(words.size(), 2u) << failed->reproduce;
        // The command names the program by its canonical path, so FXHOST_PATH is resolved the same
        // way before the two are compared.
        EXPECT_EQ(words.front(), std::filesystem::canonical(FXHOST_PATH).string());
        // Built in the order the command is written: plug-in, level, strictness, check, seed, then
        // the other options. The comparison below is by position, so a change of order in the
        // command must be made here too.
        std::vector<std::string> expected{words.front(), "check", fixturePlugin(c.fixture)};
        if (c.stress) expected.insert(expected.end(), {"--level", "stress"});
        if (c.strict) expected.push_back("--strict");
        expected.insert(expected.end(),
                        {"--only", c.check, "--seed", std::to_string(first.seed.value_or(0))});
        expected.insert(expected.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(words, expected);

        // The program's own path is dropped because runFxhost takes only the arguments after it.
        const FxhostRun again = runFxhost({words.begin() + 1, words.end()});
        EXPECT_EQ(again.status, 1);
        const CheckOutput repeated = parseCheckOutput(again.out);
        ASSERT_EQ(repeated.lines.size(), 1u) << again.out;
        // The whole text is compared, command included, so the repeated run must also print the
        // very command that started it.
        EXPECT_EQ(repeated.lines[0].text, failed->text);
    }
}

// The processing check runs each sample rate and block size asked for, and
// blocks of varying size up to the largest.
TEST(CheckOptionsTest, SampleRatesAndBlockSizesAreThoseProcessingRuns) {
    const struct {
        std::vector<std::string> options;
        // Searched for in the raw output, so the padding after the name is part of what is tested.
        // The fixture fails at 96000 Hz but passes at the lower rates here, which shows whether a
        // rate really ran. The block size in a FAIL line is the first to show the fault: 1 by
        // default, as a block of 0 frames has no samples, and 3 when 3,5 is given.
        const char* line;
    } cases[] = {
        {{}, "FAIL  processing        processReplacing, silence, block of 1 frames at 96000 Hz"},
        {{"--sample-rates", "44100,48000"},
         "PASS  processing        silence, full scale and non-finite input, each on an instance "
         "of its own, at 44100 and 48000 Hz, in blocks of 0, 1, 37 and 4096 frames and of "
         "varying size"},
        {{"--sample-rates", "96000", "--block-sizes", "3,5"},
         "FAIL  processing        processReplacing, silence, block of 3 frames at 96000 Hz"},
        {{"--sample-rates", "22050", "--block-sizes", "512"},
         "PASS  processing        silence, full scale and non-finite input, each on an instance "
         "of its own, at 22050 Hz, in blocks of 512 frames and of varying size"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"check", fixturePlugin("fault_unstableAt96k"), "--only",
                                           "processing"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const FxhostRun run = runFxhost(arguments);
        EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out;
    }
    // Values the options refuse must end in status 2, a usage error, and not in 1, which would
    // read as a fault of the plug-in.
    for (const std::vector<std::string>& wrong : {std::vector<std::string>{"--sample-rates", "100"},
                                                  {"--block-sizes", "-1"},
                                                  {"--block-sizes", "40000"},
                                                  {"--sample-rates", "44100.5"}}) {
        std::vector<std::string> arguments{"check", CLIPFX_PATH};
        arguments.insert(arguments.end(), wrong.begin(), wrong.end());
        EXPECT_EQ(runFxhost(arguments).status, 2) << wrong.back();
    }
}

// Status 0 covers runs with passes or warnings only, 1 a failed check, 2 a command line that can't
// be carried out, 3 a plug-in that can't be loaded and 4 a report that can't be written. Scripts
// can so tell a faulty plug-in from a run that never took place.
TEST(CheckOptionsTest, ExitStatusesTellTheOutcomesApart) {
    const ScratchFolder folder;
    const std::string text = folder.file("text.so");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before any run tries to load it.
    std::ofstream(text) << "not a library\n";
    const struct {
        const char* name;
        // Several rows sit just past a limit: seed 4294967296 is one more than 32 bits hold, and
        // parameter 3 is the first past the clip effect's three, numbered 0 to 2.
        std::vector<std::string> arguments;
        int status;
        const char* message; // on standard error
    } cases[] = {
        {"all passed", {"check", CLIPFX_PATH, "--only", "record"}, 0, ""},
        {"only warnings", {"check", fixturePlugin("fault_longDisplay"), "--only", "texts"}, 0, ""},
        {"a check failed",
         {"check", fixturePlugin("fault_nanOnSilence"), "--only", "processing"},
         1,
         ""},
        {"help", {"check", "--help"}, 0, ""},
        {"list", {"check", "--list"}, 0, ""},
        {"no plug-in", {"check"}, 2, "PLUGIN is required"},
        {"unknown option", {"check", CLIPFX_PATH, "--fast"}, 2, "--fast"},
        {"unknown check", {"check", CLIPFX_PATH, "--only", "speed"}, 2, "speed not in"},
        {"unknown skipped check", {"check", CLIPFX_PATH, "--skip", "speed"}, 2, "speed not in"},
        {"nothing left",
         {"check", CLIPFX_PATH, "--only", "texts", "--skip", "texts"},
         2,
         "leave no check to run"},
        {"negative seed", {"check", CLIPFX_PATH, "--seed", "-1"}, 2, "--seed"},
        {"seed too large", {"check", CLIPFX_PATH, "--seed", "4294967296"}, 2, "--seed"},
        {"list with a plug-in", {"check", CLIPFX_PATH, "--list"}, 2, "excludes"},
        {"no command", {}, 2, "subcommand"},
        {"bad render parameter",
         {"render", CLIPFX_PATH, folder.file("out.wav"), "--param", "0=2"},
         2,
         "from 0 to 1"},
        {"parameter past the last",
         {"render", CLIPFX_PATH, folder.file("out.wav"), "--param", "3=0.5"},
         2,
         "has 3 parameters"},
        {"missing plug-in", {"check", folder.file("none.so")}, 3, "not found"},
        {"not a plug-in", {"check", NOTAPLUGIN_PATH}, 3, "is not a plug-in"},
        {"not a library", {"check", text}, 3, "cannot load"},
        {"crashes when loaded", {"check", fixturePlugin("crashonload")}, 3, "crashed"},
        {"info on a missing plug-in", {"info", folder.file("none.so")}, 3, "not found"},
        {"report not writable",
         {"check", CLIPFX_PATH, "--json", folder.file("no/such/report.json")},
         4,
         "cannot write"},
    };
    for (const auto& c : cases) {
        const FxhostRun run = runFxhost(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        // Only a fragment is looked for, enough to show that the run ended for the expected reason
        // and not for another with the same status.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        // Nothing is checked when the run cannot start.
        if (c.status >= 2) {
            // The "checking" line opens a report, so its absence shows that the run stopped
            // beforehand. This holds for status 4 too: an unwritable report is noticed before any
            // check has run, not after.
            EXPECT_EQ(run.out.find("checking "), std::string::npos) << c.name;
        }
    }
    // Only the file made above may remain: the refused renders must not leave an out.wav behind,
    // nor the failed report its folders.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"text.so"});
}
} // namespace
