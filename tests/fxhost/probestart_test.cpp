// A check's probe that ran nothing of the plug-in gives no verdict: one that
// could not start is started once more, and where it ran none of the plug-in
// still, fxhost check ends with an error of its own (status 4), never a FAIL
// of the plug-in, and fxhost scan gives the library no verdict that it keeps.
// The probe here is the real one behind a script that, for a check or a
// replay, first does what the case says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fxhost/protocol/replies.h"
#include "tests/fxhost/fxhostrun.h"

namespace {
struct StartCase {
    const char* name;
    // The fixture checked (none: the clip effect) and its one check.
    const char* fixture;
    const char* check;
    // The command whose requests, "$1", the probe meets with the shell
    // commands before the real probe, with its reply "$2" and its folder
    // "$here".
    const char* command;
    std::string before;
    int status;
    // What fxhost's standard error holds, or its output for status 0.
    std::string said;
    // How often a probe of that command was started.
    int starts;
};

std::string replyText(const probe::ReplyLine& reply) { return probe::encodeReplyLine(reply); }

// Writes the lines to the reply, then ends with status 1.
std::string repliesThenEnds(const std::string& lines) {
    return "printf '%s' '" + lines + "' >\"$2\"; exit 1";
}

const std::string kStartedReply = replyText(probe::Greeting{}) + replyText(probe::Started{});

// A probe that never starts, and one that starts the second time; one that
// starts, then ends before the check's first step, and one that answers with
// an error; and the replay of a crash, whose probe never starts: it proves
// nothing, so the crash gives no FAIL either.
const StartCase kStartCases[] = {
    {"EndsBeforeStartingEachTime", nullptr, "texts", "check", "exit 1", 4,
     "texts: the probe could not start: the probe ended with status 1 before reporting", 2},
    {"EndsBeforeStartingOnce", nullptr, "texts", "check",
     "[ -e \"$here/failed\" ] || { touch \"$here/failed\"; exit 1; }", 0, "PASS  texts", 2},
    {"EndsBeforeTheCheckBegins", nullptr, "texts", "check", repliesThenEnds(kStartedReply), 4,
     "texts: the probe ended before the check began: the probe ended with status 1 before "
     "reporting",
     1},
    {"AnswersWithAnError", nullptr, "texts", "check",
     repliesThenEnds(kStartedReply + replyText(probe::Error{"no such check"})), 4,
     "texts: the probe answered with an error: no such check", 1},
    {"ReplayEndsBeforeStarting", "fault_crashOnVendorSpecific", "opcodes", "replay", "exit 1", 4,
     "the replay's probe could not start: the probe ended with status 1 before reporting", 2},
};

// Writes the probe into the folder: for a request of the command, the shell
// commands before, then the real probe.
void writeProbe(const ScratchFolder& folder, const std::string& command,
                const std::string& before) {
    const std::string probe = folder.file("fxprobe-linux-x86_64");
    std::ofstream(probe) << "#!/bin/sh\n"
                         << "here=$(dirname \"$0\")\n"
                         << "if grep -qx 'command " << command << "' \"$1\"; then\n"
                         << "    echo >>\"$here/starts\"\n"
                         << "    " << before << "\n"
                         << "fi\n"
                         << "exec " FXPROBE_PATH " \"$@\"\n";
    std::filesystem::permissions(probe, std::filesystem::perms::owner_all);
}

class ProbeStartTest : public testing::TestWithParam<StartCase> {};

TEST_P(ProbeStartTest, AProbeThatRanNothingOfThePluginGivesNoVerdict) {
    const StartCase& c = GetParam();
    const ScratchFolder folder;
    writeProbe(folder, c.command, c.before);
    const std::string plugin = c.fixture ? fixturePlugin(c.fixture) : CLIPFX_PATH;
    const FxhostRun run =
        runFxhost({"--probes", folder.file(""), "check", plugin, "--only", c.check});
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_NE((c.status == 0 ? run.out : run.err).find(c.said), std::string::npos)
        << run.out << run.err;
    EXPECT_EQ(run.out.find("FAIL"), std::string::npos) << run.out;
    std::ifstream starts(folder.file("starts"));
    int count = 0;
    for (std::string started; std::getline(starts, started);) ++count;
    EXPECT_EQ(count, c.starts);
}

INSTANTIATE_TEST_SUITE_P(EachStart, ProbeStartTest, testing::ValuesIn(kStartCases),
                         [](const testing::TestParamInfo<StartCase>& info) {
                             return std::string(info.param.name);
                         });

// A scan gives such a library ERROR and keeps no verdict of it: the next
// scan, whose probes start, checks it.
TEST(ProbeStartScanTest, ALibraryWhoseProbeCouldNotStartIsNotJudgedNorCached) {
    const ScratchFolder folder;
    writeProbe(folder, "check", "[ -e \"$here/starts-again\" ] || exit 1");
    const std::vector<std::string> scan{"--probes", folder.file(""),          "scan",   CLIPFX_PATH,
                                        "--cache",  folder.file("scan.json"), "--only", "texts"};
    const FxhostRun failed = runFxhost(scan);
    EXPECT_EQ(failed.status, 4) << failed.out << failed.err;
    EXPECT_NE(failed.out.find("ERROR    "), std::string::npos) << failed.out;
    EXPECT_NE(failed.out.find("texts: the probe could not start"), std::string::npos) << failed.out;
    std::ofstream(folder.file("starts-again")).put('\n');
    const FxhostRun next = runFxhost(scan);
    EXPECT_EQ(next.status, 0) << next.out << next.err;
    EXPECT_NE(next.out.find("PASS     "), std::string::npos) << next.out;
}
} // namespace
