// A reply that does not keep the probe protocol is an error of its own in
// fxhost, never taken for a usage error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fxhost/protocol/protocol.h"
#include "tests/fxhost/fxhostrun.h"

namespace {
// A probe that answers info with a record field that is no number: fxhost
// names the broken reply and ends with the status of other errors, not of
// a usage error.
TEST(ProtocolTest, AMalformedReplyIsAnErrorOfItsOwn) {
    const ScratchFolder folder;
    const std::string probe = folder.file("fxprobe-linux-x86_64");
    std::ofstream(probe) << "#!/bin/sh\n"
                         << "printf '" << probe::greeting() << "started\\n"
                         << "record magic 12x\\ndone\\n' > \"$2\"\n";
    std::filesystem::permissions(probe, std::filesystem::perms::owner_all);
    const FxhostRun run = runFxhost({"--probes", folder.file(""), "info", CLIPFX_PATH});
    EXPECT_EQ(run.status, 4) << run.out << run.err;
    EXPECT_EQ(run.err,
              "fxhost: the probe's reply breaks the protocol: expected a whole number, not "
              "\"12x\"\n");
}
} // namespace
