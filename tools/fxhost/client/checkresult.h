// The verdict of one check, and what the plug-in printed while it ran.
#pragma once

#include <optional>
#include <string>

#include "fxhost/report/level.h"

struct CheckResult {
    Level level;
    std::string detail;
    // What the plug-in wrote to its standard output and error during the
    // check, as the probe run kept it.
    std::string output = {};
    // How long the check ran in the probe; none when the probe did not say
    // (it crashed or was stopped).
    std::optional<double> seconds = {};
    // Where the trace of the calls of a failed check was kept, when traces
    // were asked for and the probe wrote one.
    std::string trace = {};
    // Whether a plain replay of the trace looks for the fault the check
    // failed on: a crash, a hang, or a fault the calls left in what the
    // plug-in was given. Other failures judge what the plug-in answered or
    // played, which a clean replay does not contradict.
    bool replayable = false;
};
