// The guard on Linux: fatal signals and a watchdog thread.
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

#include "fxhost/probe/guard.h"
#include "fxhost/probe/reply.h"

namespace probe {
namespace {
struct FatalSignal {
    int number;
    const char* line;
};

// The lines are written as they are: a handler may not format text.
constexpr FatalSignal kFatalSignals[] = {
    {SIGSEGV, "crash Segmentation\\sfault\n"}, {SIGABRT, "crash Aborted\n"},
    {SIGBUS, "crash Bus\\serror\n"},           {SIGFPE, "crash Floating\\spoint\\sexception\n"},
    {SIGILL, "crash Illegal\\sinstruction\n"},
};

void onFatalSignal(int number) {
    for (const FatalSignal& fatal : kFatalSignals) {
        if (fatal.number == number) replyRaw(fatal.line);
    }
    beforeEnding();
    // Ends as the signal ends a process, so that the parent sees it too.
    std::signal(number, SIG_DFL);
    std::raise(number);
}

void onTimeout() {
    replyRaw("timeout\n");
    beforeEnding();
    _exit(3);
}
} // namespace

struct ProcessGuard::Replaced {
    struct sigaction actions[std::size(kFatalSignals)];
};

ProcessGuard::ProcessGuard(unsigned seconds)
    : replaced(std::make_unique<Replaced>()), watchdog(seconds, onTimeout) {
    struct sigaction guarded {};
    guarded.sa_handler = onFatalSignal;
    sigemptyset(&guarded.sa_mask);
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
        sigaction(kFatalSignals[i].number, &guarded, &replaced->actions[i]);
    }
}

TimeLimit::TimeLimit(unsigned seconds) : watchdog(seconds, onTimeout) {}

ProcessGuard::~ProcessGuard() {
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
        sigaction(kFatalSignals[i].number, &replaced->actions[i], nullptr);
    }
}

void redirectOutput(const std::string& path) {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    if (file < 0) return;
    dup2(file, STDOUT_FILENO);
    dup2(file, STDERR_FILENO);
    close(file);
    // Whole lines reach the file at once, so a plug-in that prints and then
    // crashes leaves what it printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
}

} // namespace probe
