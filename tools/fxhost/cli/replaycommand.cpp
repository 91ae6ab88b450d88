/*
 * Binds the replay command's arguments directly to ReplayOptions, so run needs no settling step:
 * it adds the probe folders and maps the answer to an exit status.
 */
#include "fxhost/cli/replaycommand.h"

#include <CLI/CLI.hpp>

#include "fxhost/cli/pluginoptions.h"
#include "fxhost/command/exitstatus.h"

ReplayCommand::ReplayCommand(CLI::App& app)
    : Command(app.add_subcommand(
          "replay", "play a trace of a check's calls (check --repro) to the plug-in in a minimal "
                    "host without guards and show whether the fault shows; exit status 1 when it "
                    "does, 0 when the calls ran clean")) {
    command->footer(kExitStatusHelp);
    command->add_option("TRACE", options.trace, "the trace")->required();
    command->add_option("PLUGIN", options.plugin, kPluginHelp)->required();
    // The lower bound of 1 keeps out a limit of zero seconds.
    command
        ->add_option("--timeout", options.timeoutSeconds,
                     "seconds the replay may run before it counts as hung")
        ->capture_default_str()
        ->check(CLI::Range(1, 3600));
}

int ReplayCommand::run(const std::vector<std::string>& probeFolders) {
    options.probeFolders = probeFolders;
    // The answers are swapped against render's: true means a fault showed, so it gives
    // kExitCheckFailed.
    return replay(options) ? kExitCheckFailed : kExitDone;
}
