// What keeps a misbehaving plug-in from taking more than its line: a crash
// becomes a "crash" line in the reply and ends the probe at once (no
// debugger, no dialog), and a time limit ends it with a "timeout" line.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "fxhost/probe/watchdog.h"

namespace probe {

// While one lives, the crash handlers are installed and, when seconds is not
// 0, a watchdog ends the process after that many seconds. When it goes, the
// handlers it replaced come back and the watchdog stops.
class ProcessGuard {
public:
    explicit ProcessGuard(unsigned seconds);
    ~ProcessGuard();
    ProcessGuard(const ProcessGuard&) = delete;
    ProcessGuard& operator=(const ProcessGuard&) = delete;

private:
    // The handlers replaced, as the platform keeps them.
    struct Replaced;
    std::unique_ptr<Replaced> replaced;
    Watchdog watchdog;
};

// While one lives, a time limit without the crash handlers: past that many
// seconds (0: none) the process ends with a "timeout" line, as under the
// guard's own limit. For loading the plug-in, and for a replay, which meets
// crashes as a plain host does but stops itself at its limit rather than
// be killed from outside (under wine, killing a process from outside may
// leave the wine server to the next one in a state it does not start in).
class TimeLimit {
public:
    explicit TimeLimit(unsigned seconds);

private:
    Watchdog watchdog;
};

// While one lives, a process that aborts writes a "crash" line first and then
// ends as an abort ends it (the guard's handler for it): for a replay, which
// has no crash handlers, so that an abort reads alike on every target. The
// parent could not tell it by the end alone under Windows, whose C runtime
// ends an aborted process with exit status 3, as a plug-in that calls exit(3)
// ends it too.
class AbortReport {
public:
    AbortReport();
    ~AbortReport();
    AbortReport(const AbortReport&) = delete;
    AbortReport& operator=(const AbortReport&) = delete;

private:
    void (*replaced)(int);
};

// While one lives, keep is called when a crash or a time limit is about to
// end the process, once its line is written (so that a crash that keep
// cannot survive, such as a stack overflow, still leaves it), and when the
// plug-in ends the process through exit(): what a command holds in memory
// and must not lose (a trace) goes to its file then. It runs on the thread
// that crashed, on the watchdog's or on the one that called exit(), while
// other threads may still be in the plug-in. One lives at a time.
class BeforeEnding {
public:
    explicit BeforeEnding(std::function<void()> keep);
    ~BeforeEnding();
    BeforeEnding(const BeforeEnding&) = delete;
    BeforeEnding& operator=(const BeforeEnding&) = delete;

private:
    std::function<void()> keep;
};

// Calls what the living BeforeEnding keeps, if one lives: for the crash and
// time-limit handlers, and at exit.
void beforeEnding() noexcept;

// Sends what the plug-in prints, on standard output and error, to the file.
void redirectOutput(const std::string& path);

} // namespace probe
