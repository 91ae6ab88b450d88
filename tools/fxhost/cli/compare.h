// fxhost compare: two builds of a plug-in held against each other, such as
// one source built for two targets: the record, every text, the displays at a
// grid of values, the programs, the chunks (also each build's chunk restored
// in the other), renders of a test signal at several settings and the verdicts
// of the realtime-safety check.
#pragma once

#include <string>
#include <vector>

#include "fxhost/audio/tolerance.h"
#include "fxhost/client/probeclient.h"
#include "fxhost/command/reportfiles.h"

struct CompareOptions {
    std::string a;
    std::string b;
    // Renders agree when no sample differs by more than this.
    Tolerance tolerance;
    // The reports to write: a case per aspect, failed where it differs.
    ReportPaths reports;
    // How long a plug-in may take to load before it counts as unloadable.
    unsigned loadTimeout = kLoadTimeoutSeconds;
    // Folders searched for the probe before fxhost's own places (--probes).
    std::vector<std::string> probeFolders;
    // fxhost's command line, for the reports.
    std::vector<std::string> arguments;
};

// Prints each aspect compared, its differences (where, A's value, B's) and
// a summary, and writes the reports asked for; answers whether no difference was found. Throws
// HostError when either library cannot be loaded as a plug-in, or cannot be read at all.
bool compare(const CompareOptions& options);
