// fxhost replay: a trace of a check's calls (fxhost check --repro) played to
// a plug-in in one probe process without guards, as a minimal host plays
// them, and what it showed: a crash or a hang and at which call, what calls
// left wrong in their buffers, the texts text opcodes gave.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "fxhost/client/probeclient.h"

struct ReplayOptions {
    std::string trace;
    std::string plugin;
    // How long the replay may run before it counts as hung.
    unsigned timeoutSeconds = 60;
    // Folders searched for the probe before fxhost's own places.
    std::vector<std::string> probeFolders;
};

// Writes what a replay showed to out: the texts, each fault and how it
// ended, and a closing line; answers whether a fault showed.
bool printReplayResult(std::FILE* out, const ReplayResult& result);

// Prints what the replay showed; answers whether a fault showed. Throws
// trace::TraceError for a trace that breaks the format, PluginLoadError when
// the plug-in cannot be loaded.
bool replay(const ReplayOptions& options);
