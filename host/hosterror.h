// The error every host-side failure is reported with.
#pragma once

#include <stdexcept>

struct HostError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The plug-in cannot be used at all: its library is missing, does not load,
// exports no entry, or its entry answers no usable record.
struct PluginLoadError : HostError {
    using HostError::HostError;
};
