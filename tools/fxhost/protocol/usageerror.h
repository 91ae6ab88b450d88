// The error of a wrong command line: an unknown option or check name, a
// missing or malformed argument, a parameter index the plug-in does not have.
// fxhost ends with its usage status for it and for nothing else.
#pragma once

#include <stdexcept>

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
