// fxhost curve: the effect's transfer curve, output against input from -1 to
// +1, measured through the record and drawn as an SVG file, or its points
// written as JSON for an output file named *.json.
#pragma once

#include <string>
#include <vector>

#include "fxhost/client/probeclient.h"
#include "fxhost/protocol/parametersetting.h"

struct CurveOptions {
    std::string plugin;
    std::string output;
    std::vector<ParameterSetting> settings;
    // How long a plug-in may take to load before it counts as unloadable.
    unsigned loadTimeout = kLoadTimeoutSeconds;
    // Folders searched for the probe before fxhost's own places (--probes).
    std::vector<std::string> probeFolders;
};

// Throws HostError, writing nothing, on failure.
void curve(const CurveOptions& options);
