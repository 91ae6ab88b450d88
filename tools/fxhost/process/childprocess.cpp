#include "fxhost/process/childprocess.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fxhost/process/signalscope.h"
#include "host/hosterror.h"

extern char** environ;

namespace {
// How often a wait looks where the system gives no descriptor for a child's
// end.
constexpr auto kFallbackInterval = std::chrono::milliseconds(10);

// The words of a program start, and the pointers to them it takes.
class Words {
public:
    explicit Words(std::vector<std::string> words) : words(std::move(words)) {
        for (std::string& word : this->words) pointers.push_back(word.data());
        pointers.push_back(nullptr);
    }
    char* const* get() const noexcept { return pointers.data(); }

private:
    std::vector<std::string> words;
    std::vector<char*> pointers;
};

// This process's environment with the command's changes.
std::vector<std::string> environmentOf(const ChildCommand& command) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        const std::string_view text(*variable);
        const std::string name(text.substr(0, text.find('=')));
        if (!command.environment.count(name)) variables.emplace_back(text);
    }
    for (const auto& [name, value] : command.environment) {
        if (value) variables.push_back(name + "=" + *value);
    }
    return variables;
}

// In the child, before anything else: the handlers this process installed
// must not run there, and the signals blocked for the fork are let through.
void defaultSignals(const sigset_t& mask) {
    for (int number = 1; number < NSIG; ++number) {
        struct sigaction action {};
        if (sigaction(number, nullptr, &action) != 0) continue;
        if (action.sa_handler == SIG_DFL || action.sa_handler == SIG_IGN) continue;
        action = {};
        action.sa_handler = SIG_DFL;
        sigaction(number, &action, nullptr);
    }
    sigprocmask(SIG_SETMASK, &mask, nullptr);
}

// Runs in the child between fork and exec: what it needs is made before
// the fork, so that nothing here allocates.
[[noreturn]] void startChild(char* const* argv, char* const* envp, const char* output,
                             bool ownGroup, pid_t parent, const sigset_t& mask) {
    defaultSignals(mask);
    if (ownGroup) setpgid(0, 0);
    // It ends with this process, however this one ends: in a group of its
    // own, nothing else would tell it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, STDIN_FILENO);
    if (in > STDERR_FILENO) close(in);
    if (*output) {
        const int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
        }
        if (out > STDERR_FILENO) close(out);
    }
    execvpe(argv[0], argv, envp);
    const char* parts[] = {"cannot run ", argv[0], ": ", std::strerror(errno), "\n"};
    for (const char* part : parts) {
        if (write(STDERR_FILENO, part, std::strlen(part)) < 0) break;
    }
    _exit(127);
}

// poll's time-out until the time comes: -1 for never.
int millisecondsUntil(ChildProcess::Clock::time_point until) {
    if (until == ChildProcess::Clock::time_point::max()) return -1;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(until - ChildProcess::Clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX));
}
} // namespace

ChildProcess::ChildProcess(const ChildCommand& command)
    : ownGroup(command.ownGroup), grace(command.grace) {
    if (command.arguments.empty()) throw HostError("cannot start a process: no program named");
    const Words argv(command.arguments);
    const Words envp(environmentOf(command));
    const pid_t parent = getpid();

    sigset_t all;
    sigset_t mask;
    sigfillset(&all);
    std::fflush(nullptr);
    sigprocmask(SIG_SETMASK, &all, &mask);
    child = fork();
    if (child == 0) {
        startChild(argv.get(), envp.get(), command.output.c_str(), ownGroup, parent, mask);
    }
    const int forkError = errno;
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    if (child < 0) {
        throw HostError("cannot start " + command.arguments.front() + ": " +
                        std::strerror(forkError));
    }
    // Set here too, so that a signal to the group reaches it from the start.
    if (ownGroup) setpgid(child, child);
    exitDescriptor = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
}

ChildProcess::~ChildProcess() {
    stop();
    if (exitDescriptor >= 0) close(exitDescriptor);
}

bool ChildProcess::ended() {
    if (finished) return true;
    siginfo_t info{};
    // Seen, but not yet taken: until it is, its number (and its group's)
    // stays its own, so that the kill below reaches nobody else.
    if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        info.si_pid != child) {
        return false;
    }
    if (ownGroup) ::kill(-child, SIGKILL);
    int raw = 0;
    while (waitpid(child, &raw, 0) < 0 && errno == EINTR) {
    }
    finished = true;
    endSignal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    exitStatus = endSignal != 0 ? 128 + endSignal : WEXITSTATUS(raw);
    return true;
}

bool ChildProcess::waitUntil(Clock::time_point until, const SignalScope* interruption) {
    while (!ended()) {
        if ((interruption && interruption->caught()) || millisecondsUntil(until) == 0) return false;
        waitForAny({this}, until, interruption);
    }
    return true;
}

void ChildProcess::waitForAny(const std::vector<const ChildProcess*>& children,
                              Clock::time_point until, const SignalScope* interruption) {
    int timeout = millisecondsUntil(until);
    std::vector<pollfd> events;
    for (const ChildProcess* child : children) {
        if (child->finished) return;
        if (child->exitDescriptor < 0 && (timeout < 0 || timeout > kFallbackInterval.count())) {
            timeout = static_cast<int>(kFallbackInterval.count());
        }
        events.push_back({child->exitDescriptor, POLLIN, 0});
    }
    events.push_back({interruption ? interruption->descriptor() : -1, POLLIN, 0});
    poll(events.data(), events.size(), timeout);
}

void ChildProcess::stop() {
    if (ended()) return;
    ::kill(target(), SIGTERM);
    if (!waitUntil(Clock::now() + grace)) kill();
}

void ChildProcess::kill() {
    if (ended()) return;
    ::kill(target(), SIGKILL);
    waitUntil(Clock::time_point::max());
}
