/*
 * Starts a program in a process group of its own, with its output sent to a file, and collects its
 * exit status. ended() polls without blocking, while stop() asks the whole group to end, waits for
 * a grace period and then kills it. Both record the result once and set finished, after which
 * neither waits on the process again.
 */
#include "fxhost/scan/childprocess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fxhost/client/childexit.h"
#include "host/hosterror.h"

namespace {
// How long a child asked to end may take to stop its own children.
constexpr auto kGrace = std::chrono::seconds(2);
constexpr auto kPollInterval = std::chrono::milliseconds(10);

// Runs in the child between fork and exec: nothing here allocates.
[[noreturn]] void startChild(char* const* argv, const char* output, pid_t parent) {
    setpgid(0, 0);
    // In a group of its own, an interrupt at the terminal does not reach it:
    // it ends with its parent instead.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have died before prctl took effect, in which case no signal would come.
    if (getppid() != parent) _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in >= 0) dup2(in, STDIN_FILENO);
    if (out >= 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
    }
    // execv returns only on failure; the message then goes to the output file.
    execv(argv[0], argv);
    const char* parts[] = {"cannot run ", argv[0], ": ", std::strerror(errno), "\n"};
    for (const char* part : parts) {
        if (write(STDERR_FILENO, part, std::strlen(part)) < 0) break;
    }
    _exit(127);
}

// A death by signal is reported as shells do: SIGKILL, signal 9, gives 137.
int statusOf(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw); }
} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& words, const std::string& outputPath) {
    // Built before the fork, because the child must not allocate. The pointers refer into words.
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    std::fflush(nullptr);
    child = fork();
    if (child < 0) throw HostError(std::string("cannot start a process: ") + std::strerror(errno));
    if (child == 0) startChild(argv.data(), outputPath.c_str(), parent);
    // Parent and child both set the group, so it exists whichever runs first and kill(-child) can
    // reach it.
    setpgid(child, child);
}

ChildProcess::~ChildProcess() {
    if (!finished) stop();
}

bool ChildProcess::ended() {
    if (finished) return true;
    int raw = 0;
    if (waitpid(child, &raw, WNOHANG) != child) return false;
    finished = true;
    exitStatus = statusOf(raw);
    return true;
}

void ChildProcess::stop() {
    if (finished) return;
    const ChildExit childExit(child);
    kill(-child, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kGrace;
    while (!ended() && std::chrono::steady_clock::now() < deadline) {
        childExit.wait(kPollInterval);
    }
    // Sent even when the child ended in time, as processes it started may remain in its group.
    kill(-child, SIGKILL);
    int raw = 0;
    if (!finished) {
        while (waitpid(child, &raw, 0) < 0 && errno == EINTR) {
        }
        finished = true;
        exitStatus = statusOf(raw);
    }
}
