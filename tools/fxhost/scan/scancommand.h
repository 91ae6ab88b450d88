// The scan command on fxhost's command line: its options, and running it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fxhost/command/checkoptions.h"
#include "fxhost/command/command.h"
#include "fxhost/process/signalscope.h"
#include "fxhost/scan/scan.h"

class ScanCommand : public Command {
public:
    // Adds the subcommand to app; arguments: fxhost's command line; signals:
    // the scope main set up, at whose signal a scan stops.
    ScanCommand(CLI::App& app, std::vector<std::string> arguments, const SignalScope& signals);

    // Runs it with the probe folders given before the command, stopping
    // at a signal the scope catches; answers fxhost's exit status, throws
    // as scan() does.
    int run(const std::vector<std::string>& probeFolders) override;

private:
    const SignalScope& signals;
    ScanOptions options;
    std::unique_ptr<CheckOptionSet> checks;
};
