// fxhost check: the clip effect passes every check at every level, also under
// --strict; each faulty test plug-in gets its own line at its own level, FAIL
// or WARN (FAIL under --strict), and every other check still passes; each
// test plug-in with a legitimate design that a careless check takes for a
// fault passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fxhost/catalognames.h"
#include "tests/fxhost/checklines.h"
#include "tests/fxhost/checktableoptions.h"
#include "tests/fxhost/fxhostrun.h"

namespace {
// The check lines, by check name.
std::map<std::string, std::string> checkLines(const std::string& out) {
    std::map<std::string, std::string> lines;
    for (const CheckLine& line : parseCheckOutput(out).lines) lines[line.name] = line.text;
    return lines;
}

// The fixtures checked: this build's, or the Windows ones in the build
// folder --windows-fixtures names, checked through the Windows probe. Those
// are the effect faults alone: the entry fixtures export their names the
// Linux way.
bool windowsFixtures() { return !checkTableOptions().windowsFixtures.empty(); }

std::string checkedFixture(const std::string& name) {
    if (windowsFixtures()) return checkTableOptions().windowsFixtures + "/" + name + ".dll";
    return fixturePlugin(name);
}

// How many checks each level runs.
std::size_t checksAt(const std::string& level) { return catalogNames(*levelNamed(level)).size(); }

// What the audio thread is caught allocating with: a sanitizer's allocator
// shows only that memory was allocated.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr const char* kAllocation = "memory allocation (200 times)";
#else
constexpr const char* kAllocation = "operator new[] (200 times)";
#endif

TEST(CheckTest, TheClipEffectPassesEveryCheckAtEveryLevelAlsoStrictly) {
    for (const char* level : {"host", "stress"}) {
        for (bool strict : {false, true}) {
            std::vector<std::string> arguments{"check", CLIPFX_PATH, "--level", level};
            if (strict) arguments.push_back("--strict");
            const FxhostRun run = runFxhost(arguments);
            EXPECT_EQ(run.status, 0) << run.out << run.err;
            const auto lines = checkLines(run.out);
            const std::size_t count = checksAt(level);
            EXPECT_EQ(lines.size(), count) << run.out;
            for (const auto& [name, line] : lines) EXPECT_EQ(line.rfind("PASS", 0), 0u) << line;
            const std::string summary = std::to_string(count) +
                                        " checks: " + std::to_string(count) +
                                        " passed, 0 warned, 0 failed";
            EXPECT_NE(run.out.find(summary), std::string::npos) << run.out;
        }
    }
}

struct Case {
    const char* fixture;
    const char* level; // the check level asked for
    const char* check;
    const char* verdict;       // by default
    const char* strictVerdict; // under --strict
    const char* message;       // in the check's line, under --strict where it differs
    // Further checks that see the same fault, with their verdict.
    std::map<std::string, std::string> others = {};
    // The check's seed, where only some of the settings it draws show the
    // design: none draws afresh each run.
    const char* seed = nullptr;
};

// A row shows in a failure as the plug-in it checks and the check.
void PrintTo(const Case& c, std::ostream* out) { *out << c.fixture << ", " << c.check; }

// Each row of a table is a test of its own, named for its plug-in and check.
std::string rowName(const ::testing::TestParamInfo<Case>& row) {
    std::string name = std::string(row.param.fixture) + "_" + row.param.check;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

const Case kFaultCases[] = {
    {"fault_wrongMagic", "host", "record", "FAIL", "FAIL",
     "the magic is 0x4E6F7065 'Nope', not 'VstP'"},
    {"fault_nullProcess", "host", "record", "WARN", "FAIL", "the process entry is null"},
    {"entry_onlyMain", "host", "exports", "WARN", "FAIL", "exports only main"},
    {"entry_onlyPluginMain", "host", "exports", "WARN", "FAIL", "exports only VSTPluginMain"},
    {"entry_trustsCallback", "stress", "null callback", "FAIL", "FAIL",
     "at the entry without a callback"},
    {"fault_sharedState", "host", "instances", "FAIL", "FAIL",
     "instance 0 reads parameter 0 as 1 after the others were set, not 0"},
    // A plain replay that aborts reads as a crash on every target, also
    // under Windows, whose C runtime ends it with a plain exit status.
    {"fault_crashOnVendorSpecific", "host", "opcodes", "FAIL", "FAIL",
     "crashed: Aborted, at opcode 50, index 0; it printed: faulty: no vendor-specific calls; a "
     "plain replay of its calls showed it: crashed: Aborted, at "},
    {"fault_nullWriteOnVendorSpecific", "host", "opcodes", "FAIL", "FAIL",
     "crashed: Segmentation fault, at opcode 50, index 0; a plain replay of its calls showed it: "
     "crashed: Segmentation fault, at "},
    {"fault_hangOnTailSize", "host", "opcodes", "FAIL", "FAIL",
     "did not finish within 5 s, at opcode 52, index 0"},
    // The trace is kept up to the call that ended the process, so the replay
    // makes that call too.
    {"fault_exitsOnTailSize", "host", "opcodes", "FAIL", "FAIL",
     "the probe ended with status 0 before reporting, at opcode 52, index 0; a plain replay of "
     "its calls showed it: the probe ended with status 0 before reporting"},
    {"fault_crashOnUnknownOpcode", "stress", "unusual calls", "FAIL", "FAIL",
     "crashed: Aborted, at opcode 90"},
    // The stress level sends what hosts send only when announced.
    {"quirk_unannounced", "stress", "opcodes", "FAIL", "FAIL",
     "crashed: Aborted, at opcode 62, index 0"},
    {"fault_longDisplay", "host", "texts", "WARN", "FAIL",
     "effGetParamDisplay (7), index 0: \"half of full scale\" is 18 characters, over the limit "
     "of 8"},
    {"fault_unterminatedText", "host", "texts", "FAIL", "FAIL",
     "effGetParamLabel (6), index 0: left its text without a terminator in the 256-byte buffer"},
    {"fault_unrestorable", "host", "parameters", "FAIL", "FAIL",
     "parameter 0 set to 0.25 reads back as 0.125, set to that 0.0625"},
    {"fault_stepped", "host", "parameters", "PASS", "FAIL",
     "parameter 0 set to 0.25 reads back as 0"},
    // A parameter that shows otherwise after a restore is lost unless the
    // sound vouches for it.
    {"fault_chunkNotRestored", "host", "state", "FAIL", "FAIL",
     "after it was given to another, and the sound cannot tell: parameter 0 changes nothing the "
     "check hears"},
    {"fault_chunkHalvesLevel", "host", "state", "FAIL", "FAIL",
     "after it was given to another, and it sounds different: the difference is 6.0 dB below the "
     "sound"},
    {"fault_overrun",
     "host",
     "processing",
     "FAIL",
     "FAIL",
     "processReplacing, silence, block of 0 frames at 44100 Hz: output 0 was written 1 sample past "
     "the block "
     "of 0 frames",
     {{"threads", "FAIL"}, {"realtime safety", "FAIL"}, {"realtime", "FAIL"}}},
    {"fault_unwritten",
     "host",
     "processing",
     "FAIL",
     "FAIL",
     "processReplacing, silence, block of 1 frames at 44100 Hz: output 0 sample 0 was not written",
     {{"threads", "FAIL"}}},
    {"fault_changesInput",
     "host",
     "processing",
     "FAIL",
     "FAIL",
     "processReplacing, silence, block of 1 frames at 44100 Hz: input 0 was changed",
     {{"threads", "FAIL"}}},
    {"fault_unstableAt96k", "host", "processing", "FAIL", "FAIL",
     "processReplacing, silence, block of 1 frames at 96000 Hz: output 0 sample 0 is not finite"},
    {"fault_nanOnSilence", "host", "processing", "FAIL", "FAIL",
     "processReplacing, silence, block of 1 frames at 44100 Hz: output 0 sample 0 is not finite"},
    {"fault_unstableOnChange", "host", "threads", "FAIL", "FAIL", "sample 0 is not finite"},
    // A crash fxhost's own guards provoke: a plain replay of the calls runs
    // clean, so it is never a FAIL.
    {"fault_crashOnGuardPattern",
     "host",
     "processing",
     "WARN",
     "WARN",
     "fxhost saw: crashed: Aborted, at processReplacing, silence, block of 0 frames at 44100 Hz; "
     "a plain replay of the same calls did not show it, so the difference is fxhost's own to find",
     {{"threads", "WARN"}, {"realtime safety", "WARN"}, {"realtime", "WARN"}}},
    {"fault_allocatesInProcess", "host", "realtime safety", "WARN", "FAIL", kAllocation},
    {"fault_allocatesThroughLookup", "host", "realtime safety", "WARN", "FAIL",
     "processReplacing called free (200 times), malloc (200 times), over 200 blocks"},
    {"fault_allocatesInLoadedLibrary", "host", "realtime safety", "WARN", "FAIL",
     "processReplacing called free (200 times), malloc (200 times), over 200 blocks"},
    {"fault_allocatesInEarlyLibrary", "host", "realtime safety", "WARN", "FAIL",
     "processReplacing called free (200 times), malloc (200 times), over 200 blocks"},
    {"fault_allocatesInFirstCall", "host", "realtime safety", "WARN", "FAIL",
     "in its first call only on the audio thread: processReplacing called "},
    {"fault_locksInProcess", "host", "realtime safety", "WARN", "FAIL",
     "processReplacing called pthread_mutex_lock (200 times), over 200 blocks"},
    {"fault_waitsInProcess", "host", "realtime safety", "WARN", "FAIL",
     "processReplacing called pthread_cond_clockwait (200 times)"},
    {"fault_writesInProcess", "host", "realtime safety", "WARN", "FAIL",
     "processReplacing called fflush (200 times)"},
    {"fault_sleepsInProcess",
     "host",
     "realtime safety",
     "WARN",
     "FAIL",
     "processReplacing called nanosleep (200 times), over 200 blocks",
     {{"realtime", "*"}}},
    // Slow in small blocks alone: a host set to larger ones plays it.
    {"fault_sleepsInProcess",
     "host",
     "realtime",
     "WARN",
     "FAIL",
     "real time (median); at block 32 slower than real time: a host at that block size drops "
     "out; it keeps up from block 256",
     {{"realtime safety", "*"}}},
};

// Each fault of the faulty test plug-in with the checks that find it.
struct FaultFixture {
    std::string fixture;
    std::vector<std::string> checks;
};
const FaultFixture kFaultFixtures[] = {
#define FAULT_FOUND_BY(name, ...) {"fault_" #name, {__VA_ARGS__}},
#include "tests/fixtures/faults.def"
#undef FAULT_FOUND_BY
};

// Designs that are legitimate: each passes, or warns where the check cannot
// tell whether anything would be lost.
const Case kQuirkCases[] = {
    {"quirk_steppedChunk", "host", "state", "PASS", "FAIL", "parameter 0 reads "},
    {"quirk_bankChunk", "host", "state", "WARN", "FAIL",
     "a bank of 128 programs may keep its edits apart"},
    {"quirk_nanFilter", "host", "processing", "PASS", "PASS",
     "silence again after a reset that followed non-finite input"},
    {"quirk_layoutSwitch", "host", "threads", "PASS", "PASS",
     "parameters that rebuild the channel layout, written while off: 1"},
    {"quirk_unannounced", "host", "opcodes", "PASS", "PASS",
     "not announced, so not sent: MIDI program names, effProcessEvents, effSetBypass"},
    {"quirk_lateRestore", "host", "state", "PASS", "PASS",
     "restored all 2 parameters as a host shows them in a new instance, and the sound"},
    {"quirk_coupled", "host", "state", "PASS", "PASS",
     "set through an earlier parameter that moves them: 1"},
    {"quirk_roundedDisplay", "host", "state", "WARN", "FAIL", "one step of its last digit"},
    {"quirk_lossyLevel", "host", "state", "WARN", "FAIL",
     "the difference is 49.2 dB below the sound, which no listener hears"},
    // A coarse part drawn within a display step of one of its steps shows
    // only a rounding after the restore, which the seed keeps out.
    {"quirk_splitLevel",
     "host",
     "state",
     "WARN",
     "FAIL",
     "the same state shown another way, as it sounds the same",
     {},
     "1"},
};

// The time limit of each check: long enough for every check on a busy
// machine under a sanitizer; --check-timeout gives one for a slow runner (the
// guest emulates the processor). The hanging plug-in's runs wait it out
// twice, in the check and in its replay, so its limit is short: what the
// calls before the hang need, there too.
std::string timeLimit(const std::string& fixture) {
    const std::optional<int> given = checkTableOptions().checkTimeout;
    if (fixture == "fault_hangOnTailSize") return given ? "15" : "5";
    return given ? std::to_string(*given) : "30";
}

// What the Windows probes catch the audio calls calling where the names
// differ from Linux's: the functions the plug-in imports from the system and
// its C runtime, and the line says how they were watched.
const std::map<std::string, std::string> kWindowsCalls = {
    {"fault_allocatesInProcess",
     "processReplacing called free (200 times), malloc (200 times), over 200 blocks; watched "
     "through "},
    {"fault_locksInProcess",
     "processReplacing called EnterCriticalSection (200 times), over 200 blocks; watched through "},
    {"fault_waitsInProcess", "WaitForSingleObject (200 times), over 200 blocks; watched through "},
    {"fault_sleepsInProcess",
     "processReplacing called WaitForSingleObject (200 times), over 200 blocks; watched through "},
};

// The same verdicts on every target; under Windows the calls have the
// system's names.
Case asSeenHere(Case c) {
    if (!windowsFixtures() || std::string(c.check) != "realtime safety") return c;
    if (const auto calls = kWindowsCalls.find(c.fixture); calls != kWindowsCalls.end()) {
        c.message = calls->second.c_str();
    }
    return c;
}

// With --focused, each case runs only its own check and those that see the
// same fault (fxhost's --only), at the default strictness: for a runner whose
// every probe process is slow to start (wine, and the guest that emulates the
// processor), where the clip effect's whole strict run shows that the other
// checks pass on that target and the native table holds the strict lines.
bool focused() { return checkTableOptions().focused; }

// The checks the case runs with --only, or none for all of its level.
std::string focus(const Case& c) {
    if (!focused()) return "";
    std::string names = c.check;
    for (const auto& [name, verdict] : c.others) names += "," + name;
    return names;
}

// Runs fxhost check on the case's plug-in and verifies its line and that
// every other check passed (or saw the same fault).
void verify(const Case& c, bool strict) {
    const std::string limit = timeLimit(c.fixture);
    std::vector<std::string> arguments{
        "check", checkedFixture(c.fixture), "--level", c.level, "--timeout", limit};
    if (strict) arguments.push_back("--strict");
    if (c.seed) arguments.insert(arguments.end(), {"--seed", c.seed});
    if (focused()) arguments.insert(arguments.end(), {"--only", focus(c)});
    const FxhostRun run = runFxhost(arguments);
    const std::string verdict = strict ? c.strictVerdict : c.verdict;
    const auto lines = checkLines(run.out);
    ASSERT_EQ(lines.count(c.check), 1u) << run.out << run.err;
    const std::string& line = lines.at(c.check);
    EXPECT_EQ(line.substr(0, 4), verdict) << line;
    // A quiet default verdict says what it passed, not what strict says.
    if (verdict != "PASS" || verdict == c.strictVerdict) {
        std::string message = c.message;
        const std::string defaultLimit = "within 5 s";
        if (const auto at = message.find(defaultLimit); at != std::string::npos) {
            message.replace(at, defaultLimit.size(), "within " + limit + " s");
        }
        // A write through a null pointer is a signal here, an exception
        // under Windows.
        const std::string signal = "Segmentation fault";
        for (auto at = message.find(signal); windowsFixtures() && at != std::string::npos;
             at = message.find(signal)) {
            message.replace(at, signal.size(), "access violation (0xC0000005)");
        }
        EXPECT_NE(line.find(message), std::string::npos) << line;
    }
    // A FAIL line ends with the command that runs that check alone again.
    for (const CheckLine& parsed : parseCheckOutput(run.out).lines) {
        const bool reproducible =
            parsed.reproduce.find(" --only " + parsed.name + " --seed ") != std::string::npos ||
            parsed.reproduce.find(" --only '" + parsed.name + "' --seed ") != std::string::npos;
        EXPECT_EQ(reproducible, parsed.level == "FAIL") << parsed.text;
    }
    bool failed = verdict == "FAIL";
    for (const auto& [name, other] : lines) {
        if (name == c.check) continue;
        const auto same = c.others.find(name);
        if (same == c.others.end()) {
            EXPECT_EQ(other.substr(0, 4), "PASS") << other;
        } else if (same->second != "*") {
            EXPECT_EQ(other.substr(0, 4), same->second) << other;
        }
        failed = failed || other.rfind("FAIL", 0) == 0;
    }
    const bool recordUnusable = std::string(c.check) == "record" && verdict == "FAIL";
    const std::size_t count = focused() ? 1 + c.others.size() : checksAt(c.level);
    EXPECT_EQ(lines.size(), recordUnusable ? 1u : count) << run.out;
    EXPECT_EQ(run.status, failed ? 1 : 0) << run.out;
}

class EachFault : public ::testing::TestWithParam<Case> {};

TEST_P(EachFault, GivesItsOwnLineAndTheOtherChecksPass) {
    if (windowsFixtures() && std::string(GetParam().fixture).rfind("entry_", 0) == 0) {
        GTEST_SKIP() << "the entry fixtures export their names the Linux way";
    }
    const Case c = asSeenHere(GetParam());
    verify(c, false);
    if (std::string(c.verdict) != c.strictVerdict && !focused()) verify(c, true);
}

INSTANTIATE_TEST_SUITE_P(CheckTest, EachFault, ::testing::ValuesIn(kFaultCases), rowName);

// Whether the case expects that check to see its fault.
bool expects(const Case& c, const std::string& check) {
    return c.check == check || c.others.count(check) == 1;
}

// A fault without a row above is found by each check the table of faults
// names, with a FAIL under --strict, and passes every other check; the rows
// above agree with that table on which checks see their fault.
TEST(CheckTest, EachFaultIsFoundByTheChecksItsTableNames) {
    for (const FaultFixture& fault : kFaultFixtures) {
        for (const std::string& name : fault.checks) {
            SCOPED_TRACE(fault.fixture + ", " + name);
            const CatalogCheck* check = findCheck(name);
            ASSERT_NE(check, nullptr) << "no check of that name";
            const bool hasRow =
                std::any_of(std::begin(kFaultCases), std::end(kFaultCases), [&](const Case& c) {
                    return c.fixture == fault.fixture && expects(c, name);
                });
            if (hasRow) continue;
            std::map<std::string, std::string> others;
            for (const std::string& other : fault.checks) {
                if (other != name) others[other] = "*";
            }
            const Case c{fault.fixture.c_str(),
                         levelName(check->level),
                         name.c_str(),
                         "FAIL",
                         "FAIL",
                         "",
                         others};
            verify(asSeenHere(c), true);
        }
    }
    for (const Case& c : kFaultCases) {
        const auto fault =
            std::find_if(std::begin(kFaultFixtures), std::end(kFaultFixtures),
                         [&](const FaultFixture& f) { return f.fixture == c.fixture; });
        if (fault == std::end(kFaultFixtures)) continue;
        for (const std::string& name : fault->checks) {
            EXPECT_TRUE(expects(c, name)) << c.fixture << " is found by " << name;
        }
        EXPECT_EQ(fault->checks.size(), 1 + c.others.size())
            << c.fixture << ": the table of faults names other checks";
    }
}

// The names in a comma-separated list.
std::set<std::string> namesIn(const std::string& list) {
    std::set<std::string> names;
    std::istringstream words(list);
    for (std::string name; std::getline(words, name, ',');) names.insert(name);
    return names;
}

// The build makes a plug-in of each fault in the table of faults and of each
// design in the table of quirks, and of no other.
TEST(CheckTest, TheBuildMakesAFixtureOfEachRowAndNoOther) {
    std::set<std::string> faults;
    for (const FaultFixture& fault : kFaultFixtures) faults.insert(fault.fixture);
    std::set<std::string> built;
    for (const std::string& name : namesIn(FAULTS_BUILT)) built.insert("fault_" + name);
    EXPECT_EQ(faults, built) << "tests/fixtures/faults.def against tests/CMakeLists.txt";

    std::set<std::string> quirks;
    for (const Case& c : kQuirkCases) quirks.insert(c.fixture);
    built.clear();
    for (const std::string& name : namesIn(QUIRKS_BUILT)) built.insert("quirk_" + name);
    EXPECT_EQ(quirks, built) << "kQuirkCases against tests/CMakeLists.txt";
}

class LegitimateDesign : public ::testing::TestWithParam<Case> {};

TEST_P(LegitimateDesign, Passes) {
    verify(GetParam(), false);
    if (!focused()) verify(GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P(CheckTest, LegitimateDesign, ::testing::ValuesIn(kQuirkCases), rowName);

TEST(CheckTest, StressChecksRunOnlyWhenAskedFor) {
    const FxhostRun run = runFxhost({"check", checkedFixture("fault_crashOnUnknownOpcode")});
    EXPECT_EQ(run.status, 0) << run.out;
    const auto lines = checkLines(run.out);
    EXPECT_EQ(lines.size(), checksAt("host")) << run.out;
    for (const CatalogCheck& check : checkCatalog()) {
        if (check.level == CheckLevel::stress) {
            EXPECT_EQ(lines.count(check.name), 0u) << check.name;
        }
    }
    EXPECT_NE(run.out.find("at level host"), std::string::npos) << run.out;
}

TEST(CheckTest, ALibraryThatIsNotAPluginIsAnErrorNotAReport) {
    const FxhostRun run = runFxhost({"check", NOTAPLUGIN_PATH});
    EXPECT_EQ(run.status, 3); // not loadable
    EXPECT_EQ(run.err, std::string("fxhost: ") + NOTAPLUGIN_PATH +
                           " is not a plug-in: it exports neither VSTPluginMain nor main\n");
    EXPECT_EQ(run.out, "");
}
} // namespace
