/*
 * Binds the subcommand's arguments to members at construction, so the object must stay in place
 * until CLI11 has parsed the command line. run then completes the options and turns the outcome of
 * compare into an exit status.
 */
#include "fxhost/cli/comparecommand.h"

#include <CLI/CLI.hpp>

#include "fxhost/cli/pluginoptions.h"
#include "fxhost/command/exitstatus.h"

CompareCommand::CompareCommand(CLI::App& app, std::vector<std::string> arguments)
    : Command(app.add_subcommand(
          "compare", "hold two builds of a plug-in against each other (such as two targets'): "
                     "record, texts, displays, programs, chunks and renders; exit status 0 when "
                     "nothing differs")) {
    options.arguments = std::move(arguments);
    command->add_option("A", options.a, kPluginHelp)->required();
    command->add_option("B", options.b, kPluginHelp)->required();
    toleranceOption = command->add_option("--tolerance", tolerance, kToleranceHelp)->type_name("T");
    addLoadTimeoutOption(command, options.loadTimeout);
    addReportOptions(command, options.reports);
}

int CompareCommand::run(const std::vector<std::string>& probeFolders) {
    options.probeFolders = probeFolders;
    // Parsed only when the option was given; otherwise options.tolerance keeps the value
    // CompareOptions starts with.
    if (toleranceOption->count() > 0) options.tolerance = parseTolerance(tolerance);
    return compare(options) ? kExitDone : kExitCheckFailed;
}
