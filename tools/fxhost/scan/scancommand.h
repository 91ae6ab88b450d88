// The scan command on fxhost's command line: its options, and running it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fxhost/cli/checkoptions.h"
#include "fxhost/scan/scan.h"

namespace CLI {
class App;
}

class ScanCommand {
public:
    // Adds the subcommand to app; arguments: fxhost's command line.
    ScanCommand(CLI::App& app, std::vector<std::string> arguments);

    // Whether the command line chose scan.
    bool chosen() const;
    // Runs it with the probe folders given before the command, stopping
    // at a signal the scope catches; answers fxhost's exit status, throws
    // as scan() does.
    int run(const std::vector<std::string>& probeFolders, const SignalScope& signals);

private:
    CLI::App* command;
    ScanOptions options;
    std::unique_ptr<CheckOptionSet> checks;
};
