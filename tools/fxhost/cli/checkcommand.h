// fxhost check PLUGIN: the contract checks; check --list: the catalog.
#pragma once

#include <string>
#include <vector>

#include "fxhost/command/checkoptions.h"
#include "fxhost/command/command.h"

class CheckCommand : public Command {
public:
    // arguments: fxhost's command line, for the reports and the commands
    // that reproduce a failure.
    CheckCommand(CLI::App& app, std::vector<std::string> arguments);
    // PLUGIN is required but with --list, and --json without its FILE asks
    // --list for JSON only.
    void checkParsed() override;
    int run(const std::vector<std::string>& probeFolders) override;

private:
    bool jsonWithoutFile() const;

    std::string plugin;
    CheckOptions options;
    CheckOptionSet optionSet;
    bool listWanted = false;
    CLI::Option* jsonOption;
};
