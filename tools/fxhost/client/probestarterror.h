// A probe run that says nothing of the plug-in: the runner or the probe
// ended, or was stopped, before the probe began to run the plug-in, or the
// probe answered with an error of its own. It is fxhost's failure or its
// runner's, never a verdict on the plug-in: an error (exit status 4).
#pragma once

#include "host/hosterror.h"

struct ProbeStartError : HostError {
    using HostError::HostError;
};
