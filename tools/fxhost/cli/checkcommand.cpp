/*
 * Declares the command line of the check subcommand and carries it out. The constructor ties the
 * options to the members they fill, checkParsed then rejects combinations the parser alone lets
 * through, and run either lists the catalog or runs the checks. run doesn't test for a missing
 * plug-in itself, so checkParsed has to come first.
 */
#include "fxhost/cli/checkcommand.h"

#include <CLI/CLI.hpp>

#include "fxhost/cli/check.h"
#include "fxhost/cli/checklist.h"
#include "fxhost/cli/pluginoptions.h"
#include "fxhost/command/exitstatus.h"

CheckCommand::CheckCommand(CLI::App& app, std::vector<std::string> arguments)
    : Command(app.add_subcommand(
          "check", "run the contract checks, each in a probe process of its own, as PASS, WARN (a "
                   "deviation hosts tolerate) or FAIL; exit status 0 when none fails")),
      optionSet(command, options) {
    options.arguments = std::move(arguments);
    command->footer(kExitStatusHelp);
    CLI::Option* pluginOption = command->add_option(
        "PLUGIN", plugin, std::string(kPluginHelp) + " (required but with --list)");
    // This must precede the get_option call below, which throws when no "--json" has been added.
    addReportOptions(command, options.reports);
    command
        ->add_flag("--list", listWanted,
                   "name the checks, each with what it does (with --json and no FILE: as JSON, "
                   "each check's name, description and level)")
        ->excludes(pluginOption, optionSet.onlyOption, optionSet.skipOption, optionSet.seedOption);
    // --json's FILE may be left out, to ask --list for JSON.
    jsonOption = command->get_option("--json");
    jsonOption->expected(0, 1);
    // The exclusion finds --list by name, so --list must already have been added.
    command
        ->add_option("--repro", options.reproFolder,
                     "write the calls of each failing check to DIR/NAME.trace, for fxhost replay")
        ->type_name("DIR")
        ->excludes("--list");
}

bool CheckCommand::jsonWithoutFile() const {
    // Given without a FILE, the option is counted but leaves the path empty.
    return jsonOption->count() > 0 && options.reports.json.empty();
}

void CheckCommand::checkParsed() {
    if (listWanted) return;
    if (plugin.empty()) throw CLI::RequiredError("PLUGIN");
    if (jsonWithoutFile()) {
        throw CLI::ArgumentMismatch::TypedAtLeast(jsonOption->get_name(), 1,
                                                  jsonOption->get_type_name());
    }
}

int CheckCommand::run(const std::vector<std::string>& probeFolders) {
    if (listWanted) {
        jsonWithoutFile() ? listChecksJson() : listChecks();
        return kExitDone;
    }
    options.probeFolders = probeFolders;
    // settle fills in the level and the seed that check reads, so it comes first; a listing needs
    // neither and has already returned.
    optionSet.settle();
    return check(plugin, options) ? kExitDone : kExitCheckFailed;
}
