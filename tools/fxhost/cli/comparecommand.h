// fxhost compare A B: two builds of a plug-in held against each other.
#pragma once

#include <string>
#include <vector>

#include "fxhost/cli/compare.h"
#include "fxhost/command/command.h"

class CompareCommand : public Command {
public:
    // arguments: fxhost's command line, for the reports.
    CompareCommand(CLI::App& app, std::vector<std::string> arguments);
    int run(const std::vector<std::string>& probeFolders) override;

private:
    CompareOptions options;
    std::string tolerance;
    CLI::Option* toleranceOption;
};
