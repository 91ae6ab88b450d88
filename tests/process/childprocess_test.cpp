// Children as the module starts them: their status, output and environment,
// the group they run in, and how they are stopped. Children that must be
// running when the test acts say so through a pipe they inherit; a child's
// group is gone once no process holds the pipe's write end.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sstream>
#include <unistd.h>

#include "fxhost/process/childprocess.h"
#include "fxhost/process/signalscope.h"

namespace {
namespace fs = std::filesystem;

// The longest a test waits for an event that a fault would keep from
// coming, so that it fails instead of hanging.
constexpr int kHangGuardMilliseconds = 60'000;

// A file for a child's output, removed at the end.
class OutputFile {
public:
    OutputFile()
        : path((fs::temp_directory_path() /
                ("childprocess-test-" + std::to_string(getpid()) + "-" + std::to_string(++count)))
                   .string()) {}
    ~OutputFile() { std::remove(path.c_str()); }

    std::string text() const {
        std::ifstream file(path);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    const std::string path;

private:
    static inline int count = 0;
};

// A pipe whose write end the children inherit, as /dev/fd/N.
class Pipe {
public:
    Pipe() { EXPECT_EQ(pipe(ends), 0); }
    ~Pipe() {
        close(ends[0]);
        closeWriteEnd();
    }
    std::string writePath() const { return "/dev/fd/" + std::to_string(ends[1]); }
    // Once the children hold it, the test lets go of its own.
    void closeWriteEnd() {
        if (ends[1] >= 0) close(ends[1]);
        ends[1] = -1;
    }
    // The next text written, or "" at the end (every write end closed) or
    // when none comes.
    std::string read() const {
        pollfd readable{ends[0], POLLIN, 0};
        if (poll(&readable, 1, kHangGuardMilliseconds) != 1) return "timed out";
        char text[64];
        const ssize_t length = ::read(ends[0], text, sizeof text);
        return length > 0 ? std::string(text, static_cast<std::size_t>(length)) : "";
    }

private:
    int ends[2] = {-1, -1};
};

ChildCommand shell(const std::string& script) {
    ChildCommand command;
    command.arguments = {"sh", "-c", script};
    return command;
}

struct EndCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    int signal;
    // What it writes to its output, or a part of it.
    const char* output;
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class ChildEndTest : public testing::TestWithParam<EndCase> {};

TEST_P(ChildEndTest, ItsStatusAndItsOutputFileTellHowItEnded) {
    const EndCase& c = GetParam();
    const OutputFile output;
    ChildCommand command;
    command.arguments = c.arguments;
    command.output = output.path;
    ChildProcess child(command);
    ASSERT_TRUE(child.waitUntil(ChildProcess::Clock::time_point::max()));
    EXPECT_EQ(child.status(), c.status);
    EXPECT_EQ(child.signal(), c.signal);
    EXPECT_NE(output.text().find(c.output), std::string::npos) << output.text();
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ChildEndTest,
    testing::Values(
        EndCase{"exits", {"sh", "-c", "echo out; echo err >&2; exit 3"}, 3, 0, "out\nerr\n"},
        EndCase{"readsNothing", {"sh", "-c", "cat; echo read"}, 0, 0, "read"},
        EndCase{"killedBySignal", {"sh", "-c", "kill -USR1 $$"}, 128 + SIGUSR1, SIGUSR1, ""},
        EndCase{"cannotRun",
                {"/nonexistent/program", "word"},
                127,
                0,
                "cannot run /nonexistent/program: No such file or directory"}),
    [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

TEST(ChildProcessTest, TheEnvironmentIsThisProcesssWithTheCommandsChanges) {
    setenv("CHILD_TEST_KEPT", "kept", 1);
    setenv("CHILD_TEST_REMOVED", "removed", 1);
    setenv("CHILD_TEST_CHANGED", "old", 1);
    const OutputFile output;
    ChildCommand command;
    command.arguments = {"env"};
    command.environment = {{"CHILD_TEST_REMOVED", std::nullopt},
                           {"CHILD_TEST_CHANGED", "new"},
                           {"CHILD_TEST_ADDED", "added"}};
    command.output = output.path;
    ChildProcess child(command);
    ASSERT_TRUE(child.waitUntil(ChildProcess::Clock::time_point::max()));
    const std::string text = "\n" + output.text();
    EXPECT_NE(text.find("\nCHILD_TEST_KEPT=kept\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nCHILD_TEST_CHANGED=new\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nCHILD_TEST_ADDED=added\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("CHILD_TEST_REMOVED"), std::string::npos) << text;
    EXPECT_EQ(text.find("CHILD_TEST_CHANGED=old"), std::string::npos) << text;
    EXPECT_NE(text.find("\nPATH="), std::string::npos) << text;
}

TEST(ChildProcessTest, ItRunsInAGroupOfItsOwnOrInThisProcesss) {
    for (const bool ownGroup : {true, false}) {
        const OutputFile output;
        ChildCommand command = shell("echo $$; cut -d' ' -f5 /proc/$$/stat");
        command.ownGroup = ownGroup;
        command.output = output.path;
        ChildProcess child(command);
        ASSERT_TRUE(child.waitUntil(ChildProcess::Clock::time_point::max()));
        std::istringstream words(output.text());
        pid_t itself = 0;
        pid_t group = 0;
        words >> itself >> group;
        EXPECT_EQ(group, ownGroup ? itself : getpgrp()) << output.text();
    }
}

TEST(ChildProcessTest, AWaitForATimeGoneAnswersThatItRunsStill) {
    ChildProcess child(shell("exec sleep 1000"));
    EXPECT_FALSE(child.waitUntil(ChildProcess::Clock::now()));
    EXPECT_FALSE(child.ended());
    child.kill();
    EXPECT_EQ(child.signal(), SIGKILL);
}

TEST(ChildProcessTest, AStopAsksFirstAndAChildThatEndsThenEndsItsOwnWay) {
    Pipe pipe;
    ChildCommand command =
        shell("trap 'exit 7' TERM; echo ready >" + pipe.writePath() + "; sleep 1000 & wait");
    // Long enough that a child killed by force was not given its time.
    command.grace = std::chrono::minutes(10);
    ChildProcess child(command);
    ASSERT_EQ(pipe.read(), "ready\n");
    child.stop();
    EXPECT_EQ(child.status(), 7);
    EXPECT_EQ(child.signal(), 0);
}

TEST(ChildProcessTest, AStopKillsAChildThatIgnoresBeingAskedOnceTheGraceIsOver) {
    Pipe pipe;
    ChildCommand command =
        shell("trap '' TERM; echo ready >" + pipe.writePath() + "; exec sleep 1000");
    command.grace = std::chrono::milliseconds(1);
    ChildProcess child(command);
    ASSERT_EQ(pipe.read(), "ready\n");
    child.stop();
    EXPECT_EQ(child.signal(), SIGKILL);
}

// What a child leaves running in its group goes with it: when it is
// stopped, killed, or ends by itself.
struct GroupEnd {
    const char* name;
    // What the child does once its own child runs.
    const char* then;
    void (*end)(ChildProcess& child);
};

TEST(ChildProcessTest, ItsWholeGroupEndsWithIt) {
    const GroupEnd ends[] = {{"stopped", "wait", [](ChildProcess& child) { child.stop(); }},
                             {"killed", "wait", [](ChildProcess& child) { child.kill(); }},
                             {"endsItself", "exit 0", [](ChildProcess& child) {
                                  EXPECT_TRUE(
                                      child.waitUntil(ChildProcess::Clock::time_point::max()));
                                  EXPECT_EQ(child.status(), 0);
                              }}};
    for (const GroupEnd& end : ends) {
        SCOPED_TRACE(end.name);
        Pipe pipe;
        ChildProcess child(shell("sleep 1000 & echo ready >" + pipe.writePath() + "; " + end.then));
        pipe.closeWriteEnd();
        ASSERT_EQ(pipe.read(), "ready\n");
        end.end(child);
        EXPECT_EQ(pipe.read(), "") << "a process of its group still runs";
    }
}

TEST(ChildProcessTest, ASignalTheScopeCatchesWakesAWaitThatWatchesIt) {
    const SignalScope signals;
    const SignalScope::Claim claim(signals);
    ChildProcess child(shell("kill -HUP $PPID; exec sleep 1000"));
    EXPECT_FALSE(child.waitUntil(ChildProcess::Clock::time_point::max(), &signals));
    EXPECT_EQ(signals.caught(), SIGHUP);
    EXPECT_FALSE(child.ended());
}
} // namespace
