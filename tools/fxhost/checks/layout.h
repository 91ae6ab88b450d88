// Parameters that rebuild the plug-in's channel layout: writing one changes
// the record's channel counts or makes the plug-in call audioMasterIOChanged.
// Hosts answer that by switching the effect off, reading the counts again and
// switching it on with buffers for them; so the checks write such a
// parameter only while the effect is off, never while a block runs.
#pragma once

#include <vector>

#include "fxhost/checks/findings.h"
#include "host/pluginlibrary.h"

// Whether each parameter, by index, rebuilds the layout; found on an
// instance of its own, opened and off.
std::vector<bool> layoutParameters(const PluginLibrary& library, const Findings& findings);

// The indexes of the parameters that do not.
std::vector<VstInt32> steadyParameters(const std::vector<bool>& layout);
