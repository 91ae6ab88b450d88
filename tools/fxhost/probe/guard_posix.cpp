// The guard on Linux: fatal signals and a watchdog thread.
#include <array>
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
    const char* what;
};

constexpr FatalSignal kFatalSignals[] = {
    {SIGSEGV, "Segmentation fault"}, {SIGABRT, "Aborted"},
    {SIGBUS, "Bus error"},           {SIGFPE, "Floating point exception"},
    {SIGILL, "Illegal instruction"},
};

// The reply lines of the handlers, written before one runs, as a handler may
// not format text, and never destroyed, as a plug-in that calls exit() may
// crash while the process's objects are.
const auto& kCrashLines = *new std::array<std::string, std::size(kFatalSignals)>([] {
    std::array<std::string, std::size(kFatalSignals)> lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i] = encodeReplyLine(Crash{kFatalSignals[i].what});
    }
    return lines;
}());
const std::string& kTimeoutLine = *new std::string(encodeReplyLine(TimedOut{}));

void onFatalSignal(int number) {
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
        if (kFatalSignals[i].number == number) replyRaw(kCrashLines[i].c_str());
    }
    beforeEnding();
    // Ends as the signal ends a process, so that the parent sees it too.
    std::signal(number, SIG_DFL);
    std::raise(number);
}

void onTimeout() {
    replyRaw(kTimeoutLine.c_str());
    beforeEnding();
    _exit(3);
}
} // namespace

struct CrashReport::Replaced {
    struct sigaction actions[std::size(kFatalSignals)];
};

CrashReport::CrashReport() : replaced(std::make_unique<Replaced>()) {
    struct sigaction guarded {};
    guarded.sa_handler = onFatalSignal;
    sigemptyset(&guarded.sa_mask);
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
        sigaction(kFatalSignals[i].number, &guarded, &replaced->actions[i]);
    }
}

TimeLimit::TimeLimit(unsigned seconds) : watchdog(seconds, onTimeout) {}

CrashReport::~CrashReport() {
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
