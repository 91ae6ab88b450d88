// fxhost check: the contract checks over one plug-in library, each in a
// child process, one line each and a summary.
#pragma once

#include <string>

#include "checktable.h"

struct CheckOptions {
    CheckLevel level = CheckLevel::host;
    // Hold the whole contract: every deviation fails.
    bool strict = false;
    // How long one check may run before it is stopped and fails: room for a
    // plug-in that is slow to switch on (a convolution reverb, 32 times in
    // the instances check) on a loaded machine or under a sanitizer.
    unsigned timeoutSeconds = 60;
};

// Prints the report; answers whether no check failed. Throws HostError when
// the library cannot be loaded as a plug-in.
bool check(const std::string& plugin, const CheckOptions& options);
