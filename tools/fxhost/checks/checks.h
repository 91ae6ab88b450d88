// What the contract checks fxhost check runs share. Each check drives the
// plug-in through its record as hosts do, answers a short account of what it
// verified, reports deviations that hosts tolerate to its Findings, and
// throws CheckFailure (or HostError, when the plug-in cannot even be
// started) naming the first fault that breaks what hosts rely on. The list of
// checks (catalog/checks.def) names its function, and its own file defines it.
#pragma once

#include <string>

#include "fxhost/checks/checkfailure.h"
#include "fxhost/checks/findings.h"
#include "host/pluginlibrary.h"
#include <clipfx/aeffect.h>

// What the checks announce to a plug-in: the sample rate and the largest
// block size they will send.
constexpr float kCheckSampleRate = 44100.0f;
constexpr VstInt32 kCheckMaxBlock = 4096;

using CheckFunction = std::string (*)(const PluginLibrary& library, Findings& findings);
