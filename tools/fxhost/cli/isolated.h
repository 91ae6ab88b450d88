// Running one check in a child process of its own, so that a plug-in that
// crashes or hangs costs that check alone and the run goes on.
#pragma once

#include <functional>
#include <string>

#include "level.h"

struct CheckResult {
    Level level;
    std::string detail;
    // What the child wrote to its standard output and error.
    std::string output = {};
};

// Runs check in a child process. The check answers its result, or throws an
// exception naming the fault, which fails it. A child that is killed by a
// signal, ends without an answer or runs past timeoutSeconds (it is then
// killed with everything it started) fails too; that failure names the last
// step the check announced and the last line the child wrote to its standard
// output or error, which are kept from the terminal and answered in full.
CheckResult runIsolated(const std::function<CheckResult()>& check, unsigned timeoutSeconds);

// Announces what the running check is about to do, such as "opcode 50", so
// that a crash can be placed; does nothing outside runIsolated's child.
void checkStep(const std::string& step);
