// The guard on Windows: an unhandled-exception filter and the abort signal,
// with the system's error boxes and the debugger on crash turned off, and a
// watchdog thread.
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
    const char* line;
};

// The lines are written as they are: the process may be in no state to
// format text.
constexpr KnownException kKnownExceptions[] = {
    {EXCEPTION_ACCESS_VIOLATION, "crash access\\sviolation\\s(0xC0000005)\n"},
    {EXCEPTION_STACK_OVERFLOW, "crash stack\\soverflow\\s(0xC00000FD)\n"},
    {EXCEPTION_ILLEGAL_INSTRUCTION, "crash illegal\\sinstruction\\s(0xC000001D)\n"},
    {EXCEPTION_INT_DIVIDE_BY_ZERO, "crash integer\\sdivision\\sby\\szero\\s(0xC0000094)\n"},
    {EXCEPTION_PRIV_INSTRUCTION, "crash privileged\\sinstruction\\s(0xC0000096)\n"},
    {EXCEPTION_IN_PAGE_ERROR, "crash in-page\\serror\\s(0xC0000006)\n"},
};

LONG WINAPI onException(EXCEPTION_POINTERS* exception) {
    const DWORD code = exception->ExceptionRecord->ExceptionCode;
    const char* line = "crash unhandled\\sexception\n";
    for (const KnownException& known : kKnownExceptions) {
        if (known.code == code) line = known.line;
    }
    replyRaw(line);
    beforeEnding();
    TerminateProcess(GetCurrentProcess(), kCrashStatus);
    return EXCEPTION_EXECUTE_HANDLER;
}

void onAbort(int) {
    replyRaw("crash Aborted\n");
    beforeEnding();
    TerminateProcess(GetCurrentProcess(), kCrashStatus);
}

void onTimeout() {
    replyRaw("timeout\n");
    beforeEnding();
    TerminateProcess(GetCurrentProcess(), kCrashStatus);
}
} // namespace

struct ProcessGuard::Replaced {
    UINT errorMode;
    LPTOP_LEVEL_EXCEPTION_FILTER filter;
    void (*abort)(int);
};

ProcessGuard::ProcessGuard(unsigned seconds)
    : replaced(std::make_unique<Replaced>(Replaced{
          SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX),
          SetUnhandledExceptionFilter(onException), std::signal(SIGABRT, onAbort)})),
      watchdog(seconds, onTimeout) {}

TimeLimit::TimeLimit(unsigned seconds) : watchdog(seconds, onTimeout) {}

ProcessGuard::~ProcessGuard() {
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
