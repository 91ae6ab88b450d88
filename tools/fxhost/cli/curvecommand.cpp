/*
 * Binds the arguments of the curve subcommand to members that CLI11 fills while parsing. run then
 * completes the options and hands them to curve, reporting success unless something throws.
 */
#include "fxhost/cli/curvecommand.h"

#include <CLI/CLI.hpp>

#include "fxhost/cli/pluginoptions.h"
#include "fxhost/command/exitstatus.h"

CurveCommand::CurveCommand(CLI::App& app)
    : Command(app.add_subcommand("curve", "draw the effect's transfer curve, output against "
                                          "input from -1 to +1, as SVG")) {
    command->add_option("PLUGIN", options.plugin, kPluginHelp)->required();
    command
        ->add_option("OUT", options.output,
                     "the SVG file to write; a name ending in .json gets the measured points "
                     "as JSON instead")
        ->required();
    addParameterOption(command, parameters);
    addLoadTimeoutOption(command, options.loadTimeout);
}

int CurveCommand::run(const std::vector<std::string>& probeFolders) {
    options.probeFolders = probeFolders;
    // Parameters are collected as plain strings and converted here, since they are filled in only
    // after the constructor has run.
    options.settings = parameterSettings(parameters);
    curve(options);
    return kExitDone;
}
