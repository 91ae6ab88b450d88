// The probe of a target and how this machine runs it: the linux-x86_64 probe
// directly; linux-i386 natively or under qemu-i386-static; windows-x64 under
// wine64; windows-x86 under 32-bit wine, directly where the kernel runs
// 32-bit programs, else in the guest. The scripts that decide by trying are
// the ones the test matrix runs with.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fxhost/client/target.h"

struct ProbeProgram {
    Target target;
    std::string path;
    // The words that run a program of the target, before the program's own.
    std::vector<std::string> runner;
    // Where the runner keeps its state (wine prefix, guest) and the jobs'
    // files go: a folder the probe sees and may write.
    std::string workFolder;
    // Whether each start of the runner costs seconds (the guest): requests
    // then go in batches.
    bool slowStart = false;
    // The X display its editors open on, as DISPLAY names it, or where none
    // could be had, empty with why in noDisplay (which the probe reads as
    // FXHOST_NO_DISPLAY); unset: the DISPLAY of fxhost's own environment.
    std::optional<std::string> display;
    std::string noDisplay;
};

// Finds the probe of the target and its runner, searching folders before
// fxhost's own places; throws HostError naming what is missing and how to
// install it.
ProbeProgram findProbe(Target target, const std::vector<std::string>& folders);
