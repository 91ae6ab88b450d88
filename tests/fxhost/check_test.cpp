// fxhost check: the clip effect passes every check, also under --strict;
// each faulty test plug-in gets its own line at its own level, FAIL or WARN
// (FAIL under --strict), and every other check still passes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

#include "checklines.h"
#include "fxhostrun.h"

namespace {
// The check lines, by check name.
std::map<std::string, std::string> checkLines(const std::string& out) {
    std::map<std::string, std::string> lines;
    for (const CheckLine& line : parseCheckOutput(out).lines) lines[line.name] = line.text;
    return lines;
}

// The fixtures checked: this build's, or the Windows ones in the build
// folder FXHOST_WINDOWS_FIXTURES names, checked through the Windows probe.
// Those are the effect faults alone: the entry fixtures export their names
// the Linux way.
const char* windowsFixtures() { return std::getenv("FXHOST_WINDOWS_FIXTURES"); }

std::string fixture(const std::string& name) {
    if (windowsFixtures()) return windowsFixtures() + ("/" + name + ".dll");
    return FIXTURES_DIR "/" + name + ".so";
}

TEST(CheckTest, TheClipEffectPassesEveryCheckAlsoStrictly) {
    for (const char* level : {"", "--strict"}) {
        std::vector<std::string> arguments{"check", CLIPFX_PATH};
        if (*level) arguments.push_back(level);
        const FxhostRun run = runFxhost(arguments);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        const auto lines = checkLines(run.out);
        EXPECT_EQ(lines.size(), 12u) << run.out;
        for (const auto& [name, line] : lines) EXPECT_EQ(line.rfind("PASS", 0), 0u) << line;
        EXPECT_NE(run.out.find("12 checks: 12 passed, 0 warned, 0 failed"), std::string::npos)
            << run.out;
    }
}

struct FaultCase {
    const char* fixture;
    const char* check;
    const char* level;       // by default
    const char* strictLevel; // under --strict
    const char* message;
    // Further checks that see the same fault and fail with it.
    std::set<std::string> alsoFailing = {};
};

const FaultCase kFaultCases[] = {
    {"fault_wrongMagic", "record", "FAIL", "FAIL", "the magic is 0x4E6F7065 'Nope', not 'VstP'"},
    {"fault_nullProcess", "record", "WARN", "FAIL", "the process entry is null"},
    {"entry_onlyMain", "exports", "WARN", "FAIL", "exports only main"},
    {"entry_onlyPluginMain", "exports", "WARN", "FAIL", "exports only VSTPluginMain"},
    {"entry_trustsCallback", "null callback", "WARN", "FAIL", "at the entry without a callback"},
    {"fault_sharedState", "instances", "FAIL", "FAIL",
     "instance 0 reads parameter 0 as 1 after the others were set, not 0"},
    {"fault_crashOnVendorSpecific", "opcodes", "FAIL", "FAIL",
     "crashed: Aborted, at opcode 50, index 0"},
    {"fault_hangOnTailSize", "opcodes", "FAIL", "FAIL",
     "did not finish within 2 s, at opcode 52, index 0"},
    {"fault_crashOnUnknownOpcode", "unusual calls", "WARN", "FAIL",
     "crashed: Aborted, at opcode 90"},
    {"fault_longDisplay", "texts", "WARN", "FAIL",
     "effGetParamDisplay (7), index 0: \"half of full scale\" is 18 characters, over the limit "
     "of 8"},
    {"fault_unterminatedText", "texts", "FAIL", "FAIL",
     "effGetParamLabel (6), index 0: left its text without a terminator in the 256-byte buffer"},
    {"fault_unrestorable", "parameters", "FAIL", "FAIL",
     "parameter 0 set to 0.25 reads back as 0.125, set to that 0.0625"},
    {"fault_stepped", "parameters", "PASS", "FAIL", "parameter 0 set to 0.25 reads back as 0"},
    {"fault_chunkNotRestored", "state", "FAIL", "FAIL", "where the chunk came from, but"},
    {"fault_overrun",
     "processing",
     "FAIL",
     "FAIL",
     "processReplacing, silence, block of 0 frames: output 0 was written outside the block",
     {"threads"}},
    {"fault_unwritten",
     "processing",
     "FAIL",
     "FAIL",
     "processReplacing, silence, block of 1 frames: output 0 sample 0 was not written",
     {"threads"}},
    {"fault_changesInput",
     "processing",
     "FAIL",
     "FAIL",
     "processReplacing, silence, block of 1 frames: input 0 was changed",
     {"threads"}},
    {"fault_nanOnSilence", "processing", "FAIL", "FAIL",
     "processReplacing, silence, block of 1 frames: output 0 sample 0 is not finite"},
    {"fault_unstableOnChange", "threads", "FAIL", "FAIL", "sample 0 is not finite"},
};

// The time limit of each check: short, so that the hanging plug-in is
// stopped soon, unless FXHOST_CHECK_TIMEOUT gives one for a slow runner (the
// guest emulates the processor).
std::string timeLimit() {
    const char* given = std::getenv("FXHOST_CHECK_TIMEOUT");
    return given ? given : "2";
}

// Runs fxhost check on the case's plug-in and verifies its line and that
// every other check passed (or failed with the same fault).
void verify(const FaultCase& c, bool strict) {
    std::vector<std::string> arguments{"check", fixture(c.fixture), "--timeout", timeLimit()};
    if (strict) arguments.push_back("--strict");
    const FxhostRun run = runFxhost(arguments);
    const std::string level = strict ? c.strictLevel : c.level;
    const auto lines = checkLines(run.out);
    ASSERT_EQ(lines.count(c.check), 1u) << run.out << run.err;
    const std::string& line = lines.at(c.check);
    EXPECT_EQ(line.substr(0, 4), level) << line;
    // A stepped parameter passes with a note; the message is what strict says.
    if (level != "PASS") {
        std::string message = c.message;
        const std::string defaultLimit = "within 2 s";
        if (const auto at = message.find(defaultLimit); at != std::string::npos) {
            message.replace(at, defaultLimit.size(), "within " + timeLimit() + " s");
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
    bool failed = level == "FAIL";
    for (const auto& [name, other] : lines) {
        if (name == c.check) continue;
        const bool sameFault = c.alsoFailing.count(name) > 0;
        EXPECT_EQ(other.substr(0, 4), sameFault ? "FAIL" : "PASS") << other;
        failed = failed || sameFault;
    }
    const bool recordUnusable = std::string(c.check) == "record" && level == "FAIL";
    EXPECT_EQ(lines.size(), recordUnusable ? 1u : 12u) << run.out;
    EXPECT_EQ(run.status, failed ? 1 : 0) << run.out;
}

TEST(CheckTest, EachFaultGivesItsOwnLineAndTheOtherChecksPass) {
    for (const FaultCase& c : kFaultCases) {
        if (windowsFixtures() && std::string(c.fixture).rfind("entry_", 0) == 0) continue;
        SCOPED_TRACE(c.fixture);
        verify(c, false);
        if (std::string(c.level) != c.strictLevel) verify(c, true);
    }
}

TEST(CheckTest, ALibraryThatIsNotAPluginIsAnErrorNotAReport) {
    const FxhostRun run = runFxhost({"check", NOTAPLUGIN_PATH});
    EXPECT_EQ(run.status, 3); // not loadable
    EXPECT_EQ(run.err, std::string("fxhost: ") + NOTAPLUGIN_PATH +
                           " is not a plug-in: it exports neither VSTPluginMain nor main\n");
    EXPECT_EQ(run.out, "");
}
} // namespace
