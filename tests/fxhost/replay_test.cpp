// fxhost check --repro and fxhost replay: a failing check leaves the trace
// of its calls, named on its line, and the trace played to the same plug-in
// in a host without guards shows the same fault, while the same calls run
// clean on the clip effect; a passing check leaves no trace; a trace that
// breaks the format is an error that names its line.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

#include "tests/fxhost/checklines.h"
#include "tests/fxhost/fxhostrun.h"

namespace {
void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct FaultCase {
    const char* fault;
    const char* check;
    const char* traceName;
    // What the replay prints of the fault, and of the call that shows it.
    const char* shown;
    const char* call;
    // How a replay of the same calls on the clip effect ends: clean, or for
    // an entry called without a host callback, with no record (3).
    int clipStatus = 0;
    // Where the check's own line places the fault, where it is asked.
    const char* checkSaw = nullptr;
};

// One fault of each kind a replay shows: a crash, non-finite output, a text
// left unterminated, an output written past its block, an output left
// unwritten, an input changed, a crash inside the entry, a hang; one that
// shows on the seventh instance, created where earlier ones were closed;
// one that a second thread's calls bring about; and an exception out of a
// parameter write between the texts the check reads, which the check and its
// replay place at the same call.
const FaultCase kFaults[] = {
    {"fault_crashOnVendorSpecific", "opcodes", "opcodes.trace", "crashed: Aborted, at line",
     ": dispatch opcode 50, index 0, instance 0"},
    {"fault_nanOnSilence", "processing", "processing.trace", "output 0 sample 0 is not finite",
     ": replacing, block of 1 frames, instance 0"},
    {"fault_unterminatedText", "texts", "texts.trace",
     "left its text without a terminator in the 256-byte buffer",
     ": dispatch opcode 6, index 0, instance 0"},
    {"fault_overrun", "processing", "processing.trace",
     "output 0 was written 1 sample past the block of 0 frames",
     ": replacing, block of 0 frames, instance 0"},
    {"fault_unstableAt96k", "processing", "processing.trace", "output 0 sample 0 is not finite",
     ": replacing, block of 1 frames, instance 6"},
    {"fault_unwritten", "processing", "processing.trace", "output 0 sample 0 was not written",
     ": replacing, block of 1 frames, instance 0"},
    {"fault_changesInput", "processing", "processing.trace", "input 0 was changed",
     ": replacing, block of 1 frames, instance 0"},
    {"fault_overrunAfterWrite", "hammering", "hammering.trace",
     "output 0 was written 16128 samples past the block of 256 frames",
     ": replacing, block of 256 frames, instance 0"},
    {"entry_trustsCallback", "null callback", "null-callback.trace",
     "crashed: Segmentation fault, at line", ": the entry, instance 0", 3},
    {"fault_hangOnTailSize", "opcodes", "opcodes.trace", "did not finish within 2 s, at line",
     ": dispatch opcode 52, index 0, instance 0"},
    {"entry_throws", "texts", "texts.trace", "crashed: Aborted, at line",
     ": setParameter(0), instance 0", 0, "crashed: Aborted, at setParameter(0, 0)"},
};

// The time limit of the check and its replays: short for the hanging
// plug-in, so that it is stopped soon, and for the others long enough for a
// replay of a few hundred blocks on a busy machine.
std::string timeLimit(const FaultCase& c) {
    return std::string(c.fault) == "fault_hangOnTailSize" ? "2" : "20";
}

TEST(ReplayTest, AFailingChecksTraceShowsItsFaultAgainAndRunsCleanOnTheClipEffect) {
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.fault);
        const ScratchFolder folder;
        const std::string repro = folder.file("repro");
        const FxhostRun checked =
            runFxhost({"check", fixturePlugin(c.fault), "--only", c.check, "--seed", "1",
                       "--timeout", timeLimit(c), "--repro", repro});
        ASSERT_EQ(checked.status, 1) << checked.out << checked.err;
        const std::string trace = repro + "/" + c.traceName;
        const CheckOutput parsed = parseCheckOutput(checked.out);
        const CheckLine* line = parsed.line(c.check);
        ASSERT_NE(line, nullptr) << checked.out;
        EXPECT_NE(line->detail.find("; trace: " + trace), std::string::npos) << line->text;
        if (c.checkSaw) {
            EXPECT_EQ(line->detail.rfind(c.checkSaw, 0), 0u) << line->text;
        }
        // The check replayed the trace itself before it printed the FAIL.
        const std::size_t replayed = line->detail.find("; a plain replay of its calls showed it: ");
        ASSERT_NE(replayed, std::string::npos) << line->text;
        EXPECT_NE(line->detail.find(c.shown, replayed), std::string::npos) << line->text;
        const std::string calls = fileContents(trace);
        ASSERT_EQ(calls.rfind("fxhost-trace 1\n", 0), 0u) << calls;
        std::string named = c.check;
        if (const std::size_t space = named.find(' '); space != std::string::npos) {
            named.replace(space, 1, "\\s");
        }
        EXPECT_NE(calls.find("\ncheck " + named + "\n"), std::string::npos) << calls;

        const FxhostRun faulty =
            runFxhost({"replay", trace, fixturePlugin(c.fault), "--timeout", timeLimit(c)});
        EXPECT_EQ(faulty.status, 1) << faulty.out << faulty.err;
        EXPECT_NE(faulty.out.find(c.shown), std::string::npos) << faulty.out;
        EXPECT_NE(faulty.out.find(c.call), std::string::npos) << faulty.out;

        const FxhostRun clean = runFxhost({"replay", trace, CLIPFX_PATH, "--timeout", "10"});
        EXPECT_EQ(clean.status, c.clipStatus) << clean.out << clean.err;
        if (c.clipStatus == 0) {
            EXPECT_NE(clean.out.find("the calls ran clean"), std::string::npos) << clean.out;
        }
    }
}

// Runs the command through the shell; answers its exit status as the shell
// gives it (128 + the signal that ended a program).
int shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ProgramCase {
    const char* fault;
    const char* check;
    const char* program;
    // The plug-in the program runs on, its exit status and what it wrote
    // to standard error last.
    std::string plugin;
    int status;
    const char* said;
};

const ProgramCase kPrograms[] = {
    {"fault_crashOnVendorSpecific", "opcodes", "opcodes.c",
     fixturePlugin("fault_crashOnVendorSpecific"), 128 + SIGABRT,
     ": dispatch opcode 50, index 0, instance 0\nfaulty: no vendor-specific calls\n"},
    {"fault_crashOnVendorSpecific", "opcodes", "opcodes.c", CLIPFX_PATH, 0,
     "the calls ran to their end\n"},
    {"fault_nanOnSilence", "processing", "processing.c", CLIPFX_PATH, 0,
     "the calls ran to their end\n"},
};

TEST(ReplayTest, AFailingChecksProgramBuildsWithCcAndMakesTheSameCalls) {
    for (const ProgramCase& c : kPrograms) {
        SCOPED_TRACE(std::string(c.fault) + " on " + c.plugin);
        const ScratchFolder folder;
        const FxhostRun checked = runFxhost({"check", fixturePlugin(c.fault), "--only", c.check,
                                             "--seed", "1", "--repro", folder.file("")});
        ASSERT_EQ(checked.status, 1) << checked.out << checked.err;
        const std::string program = folder.file(c.program);
        EXPECT_NE(checked.out.find("; program: " + program), std::string::npos) << checked.out;
        ASSERT_EQ(shell("cc -Wall -Wextra -Werror " + program + " -ldl -o " + folder.file("repro") +
                        " 2>" + folder.file("built")),
                  0)
            << fileContents(folder.file("built"));
        EXPECT_EQ(shell(folder.file("repro") + " " + c.plugin + " 2>" + folder.file("said")),
                  c.status);
        const std::string said = fileContents(folder.file("said"));
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
}

TEST(ReplayTest, NoProgramIsWrittenForTheCallsOfSeveralThreads) {
    const ScratchFolder folder;
    const FxhostRun run = runFxhost({"check", fixturePlugin("fault_overrunAfterWrite"), "--only",
                                     "hammering", "--seed", "1", "--repro", folder.file("")});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"hammering.trace"});
}

TEST(ReplayTest, APassingCheckLeavesNoTrace) {
    const ScratchFolder folder;
    const FxhostRun run =
        runFxhost({"check", CLIPFX_PATH, "--only", "processing,texts", "--repro", folder.file("")});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(folder.names().empty());
}

// Without --repro a failing check is replayed all the same, and its line
// names no trace.
TEST(ReplayTest, WithoutReproAFailureIsReplayedAllTheSame) {
    const FxhostRun run =
        runFxhost({"check", fixturePlugin("fault_nanOnSilence"), "--only", "processing"});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    const CheckLine* line = parseCheckOutput(run.out).line("processing");
    ASSERT_NE(line, nullptr) << run.out;
    EXPECT_NE(line->detail.find("; a plain replay of its calls showed it: "), std::string::npos)
        << line->text;
    EXPECT_EQ(line->detail.find("; trace: "), std::string::npos) << line->text;
}

TEST(ReplayTest, TheTextsOfTextOpcodesAreShown) {
    const ScratchFolder folder;
    write(folder.file("texts.trace"), "fxhost-trace 1\n"
                                      "new 0 0 1\n"
                                      "dispatch 0 0 47 0 0 00000000 buffer 256 A5\n");
    const FxhostRun run = runFxhost({"replay", folder.file("texts.trace"), CLIPFX_PATH});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("line 3: dispatch opcode 47, index 0, instance 0: \"Halvardine\""),
              std::string::npos)
        << run.out;
}

// An exception a plug-in lets out of a call ends a host whose call site is
// C: the replay meets it as a crash of the call, not as an error of its own.
TEST(ReplayTest, AnExceptionOutOfThePluginIsACrashOfItsCall) {
    const ScratchFolder folder;
    write(folder.file("set.trace"), "fxhost-trace 1\n"
                                    "new 0 0 1\n"
                                    "set 0 0 0 3F800000\n");
    const FxhostRun run =
        runFxhost({"replay", folder.file("set.trace"), fixturePlugin("entry_throws")});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("crashed: Aborted, at line 3: setParameter(0), instance 0"),
              std::string::npos)
        << run.out;
}

struct MalformedCase {
    const char* trace;
    // What the error says after "bad.trace:".
    const char* error;
};

const MalformedCase kMalformed[] = {
    {"", "1: not a trace"},
    {"clipfx-probe 1\n", "1: not a trace"},
    {"fxhost-trace 2\n", "1: a trace of version 2, this fxhost reads 1"},
    {"fxhost-trace 1\nnew 0 0 1\nlaunch 0 0\n", "3: no line is named \"launch\""},
    {"fxhost-trace 1\ndispatch 0 0 0 0 0 00000000 none\n", "2: instance 0 was not created before"},
    {"fxhost-trace 1\nnew 0 0 1\ndispatch 0 0 x 0 0 00000000 none\n",
     "3: expected a whole number, not \"x\""},
    {"fxhost-trace 1\nnew 0 0 1\ndispatch 0 0 5 0 0 00000000 buffer 256\n",
     "3: a pointer of the kind buffer takes 2 values"},
    {"fxhost-trace 1\nnew 0 0 1\nprocess 0 0 replacing 4 4 2 7\n",
     "3: audio 7 was not given before"},
    {"fxhost-trace 1\nnew 0 0 1\naudio 0 float 000\n", "3: hexadecimal bytes of an odd length"},
    {"fxhost-trace 1\nnew 0 0 1\naudio 0 float 000000\n", "3: float samples are 4 bytes each"},
    {"fxhost-trace 1\nnew 0 0 1\nprocess 0 0 replacing 8 4 2\n",
     "3: a block of 8 frames in buffers of 4 samples, to 2 outputs"},
    {"fxhost-trace 1\nnew 0 0 1\nafter 1 1\nget 0 1 0\n", "3: call 1 was not made before"},
};

TEST(ReplayTest, ATraceThatCannotBePlayedIsAnErrorNamingItsLine) {
    for (const MalformedCase& c : kMalformed) {
        SCOPED_TRACE(c.trace);
        const ScratchFolder folder;
        write(folder.file("bad.trace"), c.trace);
        const FxhostRun run = runFxhost({"replay", folder.file("bad.trace"), CLIPFX_PATH});
        EXPECT_EQ(run.status, 4) << run.out << run.err;
        EXPECT_NE(run.err.find("bad.trace:" + std::string(c.error)), std::string::npos) << run.err;
    }
}

// What a probe leaves that ended before it could write any call: a replay of
// nothing would run clean and make the check's FAIL look like fxhost's own.
TEST(ReplayTest, ATraceOfNoCallsIsAnError) {
    const ScratchFolder folder;
    write(folder.file("empty.trace"), "fxhost-trace 1\n"
                                      "plugin clipfx.so\n"
                                      "shell 0\n"
                                      "check opcodes\n");
    const FxhostRun run = runFxhost({"replay", folder.file("empty.trace"), CLIPFX_PATH});
    EXPECT_EQ(run.status, 4) << run.out << run.err;
    EXPECT_NE(run.err.find("the trace holds no calls"), std::string::npos) << run.err;
}
} // namespace
