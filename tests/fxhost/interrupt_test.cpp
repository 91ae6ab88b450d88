// fxhost interrupted, terminated or hung up while its probe runs: the probe
// is stopped by fxhost itself, and fxhost ends by the signal, as a program
// without a handler would.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>

#include "tests/fxhost/fxhostrun.h"

namespace {
// The first child of process, once it has one; 0 when none comes.
pid_t firstChild(pid_t process) {
    const std::string children =
        "/proc/" + std::to_string(process) + "/task/" + std::to_string(process) + "/children";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream file(children);
        pid_t child = 0;
        if (file >> child) return child;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

struct InterruptCase {
    const char* name;
    std::vector<std::string> arguments;
    int signal;
};

void PrintTo(const InterruptCase& c, std::ostream* out) { *out << c.name; }

class InterruptTest : public testing::TestWithParam<InterruptCase> {};

TEST_P(InterruptTest, FxhostStopsItsProbeAndEndsByTheSignal) {
    const InterruptCase& c = GetParam();
    // A probe that fxhost left behind would come to this process. The check
    // runs without the editor check, whose display would be the first child.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const ScratchFolder folder;
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.begin() + 1, fixturePlugin("entry_hangs"));
    if (arguments.front() == "render") arguments.push_back(folder.file("out.wav"));
    const pid_t fxhost = startFxhost(arguments, "/dev/null", "/dev/null");
    const pid_t probe = firstChild(fxhost);
    ASSERT_NE(probe, 0) << "fxhost started no probe";

    kill(fxhost, c.signal);
    int status = 0;
    ASSERT_EQ(waitpid(fxhost, &status, 0), fxhost);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), c.signal);
    // fxhost took the probe's end itself: it is no child of this process,
    // running or ended.
    const pid_t left = waitpid(probe, nullptr, WNOHANG);
    EXPECT_TRUE(left == -1 && errno == ECHILD) << "fxhost left its probe behind";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, InterruptTest,
    testing::Values(
        InterruptCase{"checkInterrupted", {"check", "--timeout", "60", "--skip", "editor"}, SIGINT},
        InterruptCase{"renderTerminated", {"render", "--timeout", "60"}, SIGTERM},
        InterruptCase{"infoHungUp", {"info", "--timeout", "60"}, SIGHUP}),
    [](const testing::TestParamInfo<InterruptCase>& info) { return info.param.name; });
} // namespace
