/*
 * Binds the command line of the editor command to one options struct, which run completes with the
 * probe folders and hands to showEditor. Parsing fills the struct's members in place, so their
 * initial values are the defaults the help shows.
 */
#include "fxhost/cli/editorcommand.h"

#include <CLI/CLI.hpp>

#include "fxhost/cli/pluginoptions.h"
#include "fxhost/command/exitstatus.h"

EditorCommand::EditorCommand(CLI::App& app)
    : Command(app.add_subcommand(
          "editor", "open the plug-in's editor on a fresh instance in a window of the host's: "
                    "with --screenshot, idle it and write its picture as PNG; without, show it "
                    "on the person's display until its window is closed")) {
    command->footer(kExitStatusHelp);
    command->add_option("PLUGIN", options.plugin, kPluginHelp)->required();
    command->add_option("--screenshot", options.screenshot, "the PNG file the picture goes to");
    // Kept as raw texts here; showEditor parses them, so a malformed setting is reported when the
    // command runs.
    addParameterOption(command, options.parameters);
    command
        ->add_option("--idle", options.idleSeconds,
                     "seconds the editor is idled, at host rates, before its picture is taken")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 600.0));
    command->add_option("--display", options.display,
                        "the X display the editor opens on (default: DISPLAY, else an X server "
                        "of fxhost's own, Xvfb with a window manager)");
    // Used only with a screenshot, like the idle time; a window shown to a person is given 0,
    // which this range refuses.
    command
        ->add_option("--timeout", options.timeoutSeconds,
                     "seconds the editor may take before it counts as hung")
        ->capture_default_str()
        ->check(CLI::Range(1, 3600));
}

int EditorCommand::run(const std::vector<std::string>& probeFolders) {
    options.probeFolders = probeFolders;
    showEditor(options);
    return kExitDone;
}
