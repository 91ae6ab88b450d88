// What keeps a misbehaving plug-in from taking more than its line: a crash
// becomes a "crash" line in the reply and ends the probe at once (no
// debugger, no dialog), and a time limit ends it with a "timeout" line.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "fxhost/probe/watchdog.h"

namespace probe {

// While one lives, the crash handlers are installed: a crash (a fatal
// signal on Linux; an abort or an exception that nothing handles under
// Windows) writes its "crash" line and ends the process at once, with no
// dialog or debugger. It ends the process as the crash would have: a crash
// stays a crash. When it goes, the handlers it replaced come back. Under
// Windows the parent could not tell a crash by the end alone: the C runtime
// ends an aborted process with exit status 3, and wine one whose exception
// nothing handled with a part of its code, as a plug-in that calls exit()
// with that status ends it too.
class CrashReport {
public:
    CrashReport();
    ~CrashReport();
    CrashReport(const CrashReport&) = delete;
    CrashReport& operator=(const CrashReport&) = delete;

private:
    // The handlers replaced, as the platform keeps them.
    struct Replaced;
    std::unique_ptr<Replaced> replaced;
};

// While one lives, past that many seconds (0: none) the process ends with a
// "timeout" line: the guard's limit, and one for loading the plug-in within
// a limit of its own. The process stops itself at its limit rather than be
// killed from outside (under wine, killing a process from outside may leave
// the wine server to the next one in a state it does not start in).
class TimeLimit {
public:
    explicit TimeLimit(unsigned seconds);

private:
    Watchdog watchdog;
};

// While one lives, the crash handlers and a time limit of that many seconds.
class ProcessGuard {
public:
    explicit ProcessGuard(unsigned seconds) : limit(seconds) {}

private:
    CrashReport crashes;
    TimeLimit limit;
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
