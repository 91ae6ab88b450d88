// fxhost replay: a trace of a check's calls (fxhost check --repro) played to
// a plug-in in one probe process without guards, as a minimal host plays
// them, and what it showed: a crash or a hang and at which call, what calls
// left wrong in their buffers, the texts text opcodes gave.
#pragma once

#include <string>
#include <vector>

struct ReplayOptions {
    std::string trace;
    std::string plugin;
    // How long the replay may run before it counts as hung.
    unsigned timeoutSeconds = 60;
    // Folders searched for the probe before fxhost's own places.
    std::vector<std::string> probeFolders;
};

// Prints what the replay showed; answers whether a fault showed. Throws
// trace::TraceError for a trace that breaks the format, PluginLoadError when
// the plug-in cannot be loaded.
bool replay(const ReplayOptions& options);
