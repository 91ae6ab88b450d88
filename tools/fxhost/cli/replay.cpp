/*
 * Replays a recorded trace through PluginProbe and prints the findings. The answer is true when a
 * fault showed, the reverse of render's, where true means success.
 */
#include "fxhost/cli/replay.h"

#include "fxhost/trace/tracereader.h"

bool printReplayResult(std::FILE* out, const ReplayResult& result) {
    for (const ReplayResult::Said& text : result.texts) {
        std::fprintf(out, "text   %s: \"%s\"\n", text.where.c_str(), text.what.c_str());
    }
    for (const ReplayResult::Said& fault : result.faults) {
        std::fprintf(out, "FAULT  %s: %s\n", fault.where.c_str(), fault.what.c_str());
    }
    if (!result.ending.empty()) std::fprintf(out, "FAULT  %s\n", result.ending.c_str());
    // Either recorded faults or an abnormal ending counts; texts alone do not.
    const bool shown = !result.faults.empty() || !result.ending.empty();
    std::fprintf(out, "%s\n", shown ? "the fault shows in the replay" : "the calls ran clean");
    std::fflush(out);
    return shown;
}

bool replay(const ReplayOptions& options) {
    // Read here for the heading, and first, so that a malformed trace throws before a probe is
    // looked for.
    const trace::Trace read = trace::readTrace(options.trace);
    const PluginProbe probe(options.plugin, options.probeFolders);
    std::printf("replaying %s (check %s, %zu calls from %d %s) on %s\n", options.trace.c_str(),
                read.check.c_str(), read.calls.size(), read.threads,
                read.threads == 1 ? "thread" : "threads", options.plugin.c_str());
    // Flushed so that the heading is visible while the replay runs, which may take until the
    // timeout.
    std::fflush(stdout);
    return printReplayResult(stdout, probe.replay(options.trace, options.timeoutSeconds));
}
