// The guard on Windows: an unhandled-exception filter and the abort signal,
// with the system's error boxes and the debugger on crash turned off, and a
// watchdog thread.
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "fxhost/probe/guard.h"
#include "fxhost/probe/reply.h"

namespace probe {
namespace {
constexpr UINT kCrashStatus = 3;

struct KnownException {
    DWORD code;
    const char* what;
};

constexpr KnownException kKnownExceptions[] = {
    {EXCEPTION_ACCESS_VIOLATION, "access violation (0xC0000005)"},
    {EXCEPTION_STACK_OVERFLOW, "stack overflow (0xC00000FD)"},
    {EXCEPTION_ILLEGAL_INSTRUCTION, "illegal instruction (0xC000001D)"},
    {EXCEPTION_INT_DIVIDE_BY_ZERO, "integer division by zero (0xC0000094)"},
    {EXCEPTION_PRIV_INSTRUCTION, "privileged instruction (0xC0000096)"},
    {EXCEPTION_IN_PAGE_ERROR, "in-page error (0xC0000006)"},
};

// The reply lines of the handlers, written before one runs, as the process
// may be in no state to format text, and never destroyed, as a plug-in that
// calls exit() may crash while the process's objects are.
const auto& kCrashLines = *new std::array<std::string, std::size(kKnownExceptions)>([] {
    std::array<std::string, std::size(kKnownExceptions)> lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i] = encodeReplyLine(Crash{kKnownExceptions[i].what});
    }
    return lines;
}());
const std::string& kUnhandledLine = *new std::string(encodeReplyLine(Crash{"unhandled exception"}));
const std::string& kAbortedLine = *new std::string(encodeReplyLine(Crash{"Aborted"}));
const std::string& kTimeoutLine = *new std::string(encodeReplyLine(TimedOut{}));

LONG WINAPI onException(EXCEPTION_POINTERS* exception) {
    const DWORD code = exception->ExceptionRecord->ExceptionCode;
    const char* line = kUnhandledLine.c_str();
    for (std::size_t i = 0; i < std::size(kKnownExceptions); ++i) {
        if (kKnownExceptions[i].code == code) line = kCrashLines[i].c_str();
    }
    replyRaw(line);
    beforeEnding();
    TerminateProcess(GetCurrentProcess(), kCrashStatus);
    return EXCEPTION_EXECUTE_HANDLER;
}

void onAbort(int) {
    replyRaw(kAbortedLine.c_str());
    beforeEnding();
    TerminateProcess(GetCurrentProcess(), kCrashStatus);
}

void onTimeout() {
    replyRaw(kTimeoutLine.c_str());
    beforeEnding();
    TerminateProcess(GetCurrentProcess(), kCrashStatus);
}
} // namespace

struct CrashReport::Replaced {
    UINT errorMode;
    LPTOP_LEVEL_EXCEPTION_FILTER filter;
    void (*abort)(int);
};

CrashReport::CrashReport()
    : replaced(std::make_unique<Replaced>(Replaced{
          SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX),
          SetUnhandledExceptionFilter(onException), std::signal(SIGABRT, onAbort)})) {}

TimeLimit::TimeLimit(unsigned seconds) : watchdog(seconds, onTimeout) {}

CrashReport::~CrashReport() {
    std::signal(SIGABRT, replaced->abort);
    SetUnhandledExceptionFilter(replaced->filter);
    SetErrorMode(replaced->errorMode);
}

void redirectOutput(const std::string& path) {
    if (!std::freopen(path.c_str(), "ab", stdout)) return;
    _dup2(_fileno(stdout), _fileno(stderr));
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout)));
    SetStdHandle(STD_OUTPUT_HANDLE, handle);
    SetStdHandle(STD_ERROR_HANDLE, handle);
    // The C library buffers both streams when they go to a file; unbuffered,
    // what a plug-in printed before it crashed reaches the file.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

} // namespace probe
