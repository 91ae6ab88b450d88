/*
 * Binds the plug-in argument and load timeout to members for CLI11 to fill, then passes them to
 * info; run gives kExitDone unless info throws.
 */
#include "fxhost/cli/infocommand.h"

#include <CLI/CLI.hpp>

#include "fxhost/cli/info.h"
#include "fxhost/cli/pluginoptions.h"
#include "fxhost/command/exitstatus.h"

InfoCommand::InfoCommand(CLI::App& app)
    : Command(app.add_subcommand(
          "info", "show the record's fields, the effect's texts and a table of its parameters")) {
    command->add_option("PLUGIN", plugin, kPluginHelp)->required();
    addLoadTimeoutOption(command, loadTimeout);
}

int InfoCommand::run(const std::vector<std::string>& probeFolders) {
    info(plugin, probeFolders, loadTimeout);
    return kExitDone;
}
