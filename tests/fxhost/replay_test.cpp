// fxhost check --repro: a failing check leaves the trace of its calls, named
// on its line; a passing one leaves none.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/fxhost/checklines.h"
#include "tests/fxhost/fxhostrun.h"

namespace {
std::string fixture(const std::string& name) { return FIXTURES_DIR "/" + name + ".so"; }

std::string contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct FaultCase {
    const char* fault;
    const char* check;
    const char* traceName;
};

const FaultCase kFaults[] = {
    {"fault_crashOnVendorSpecific", "opcodes", "opcodes.trace"},
    {"fault_nanOnSilence", "processing", "processing.trace"},
    {"fault_unterminatedText", "texts", "texts.trace"},
    {"fault_crashOnUnknownOpcode", "unusual calls", "unusual-calls.trace"},
};

TEST(ReplayTest, AFailingCheckLeavesTheTraceOfItsCalls) {
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.fault);
        const ScratchFolder folder;
        const std::string repro = folder.file("repro");
        const FxhostRun checked = runFxhost({"check", fixture(c.fault), "--only", c.check, "--seed",
                                             "1", "--timeout", "2", "--repro", repro});
        ASSERT_EQ(checked.status, 1) << checked.out << checked.err;
        const std::string trace = repro + "/" + c.traceName;
        const CheckLine* line = parseCheckOutput(checked.out).line(c.check);
        ASSERT_NE(line, nullptr) << checked.out;
        EXPECT_NE(line->detail.find("; trace: " + trace), std::string::npos) << line->text;
        const std::string calls = contents(trace);
        EXPECT_EQ(calls.rfind("fxhost-trace 1\n", 0), 0u) << calls;
        std::string named = c.check;
        if (const std::size_t space = named.find(' '); space != std::string::npos) {
            named.replace(space, 1, "\\s");
        }
        EXPECT_NE(calls.find("\ncheck " + named + "\n"), std::string::npos) << calls;
    }
}

TEST(ReplayTest, APassingCheckLeavesNoTrace) {
    const ScratchFolder folder;
    const FxhostRun run =
        runFxhost({"check", CLIPFX_PATH, "--only", "processing,texts", "--repro", folder.file("")});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(folder.names().empty());
}
} // namespace
