// A reply that does not keep the probe protocol is an error of its own in
// fxhost, never taken for a usage error; fxhost reads it up to its ending
// only, and does not leave a probe that broke it running.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fxhost/protocol/replies.h"
#include "tests/fxhost/fxhostrun.h"

namespace {
struct ReplyCase {
    const char* name;
    // The shell commands of the probe after it has written the greeting and
    // "started" to its reply, "$2"; it then leaves a file "ended" beside it.
    const char* after;
    int status;
    const char* err;
};

// A record field that is no number; a line that is none of the protocol's,
// after which the probe goes on for a while; lines after the ending, which
// fxhost does not read.
const ReplyCase kReplyCases[] = {
    {"noNumber", "printf 'record magic 12x\\ndone\\n' >> \"$2\"", 4,
     "fxhost: the probe's reply breaks the protocol: expected a whole number, not \"12x\"\n"},
    {"unknownLineThenRunsOn", "printf 'record magic 1\\nsaid something\\n' >> \"$2\"; sleep 1", 4,
     "fxhost: the probe's reply breaks the protocol: a reply holds no line named \"said\"\n"},
    {"afterTheEnding", "printf 'loaded\\ndone\\nsaid \\\\q\\n' >> \"$2\"", 0, ""},
};

class ProtocolTest : public testing::TestWithParam<ReplyCase> {};

TEST_P(ProtocolTest, AMalformedReplyIsAnErrorOfItsOwn) {
    const ReplyCase& c = GetParam();
    const ScratchFolder folder;
    const std::string probe = folder.file("fxprobe-linux-x86_64");
    std::ofstream(probe) << "#!/bin/sh\n"
                         << "printf '%s' '"
                         << probe::encodeReplyLine(probe::Greeting{}) +
                                probe::encodeReplyLine(probe::Started{})
                         << "' > \"$2\"\n"
                         << c.after << "\ntouch \"$(dirname \"$0\")/ended\"\n";
    std::filesystem::permissions(probe, std::filesystem::perms::owner_all);
    const FxhostRun run = runFxhost({"--probes", folder.file(""), "info", CLIPFX_PATH});
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_EQ(run.err, c.err);
    // The probe had ended when fxhost did.
    EXPECT_TRUE(std::filesystem::exists(folder.file("ended")));
}

INSTANTIATE_TEST_SUITE_P(EachReply, ProtocolTest, testing::ValuesIn(kReplyCases),
                         [](const testing::TestParamInfo<ReplyCase>& info) {
                             return std::string(info.param.name);
                         });
} // namespace
