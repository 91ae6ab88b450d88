// The scan command on fxhost's command line: its options, and running it.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "fxhost/scan/scan.h"

class ScanCommand {
public:
    // Adds the subcommand to app; arguments: fxhost's command line.
    ScanCommand(CLI::App& app, std::vector<std::string> arguments);

    // Whether the command line chose scan.
    bool chosen() const { return command->parsed(); }
    // Runs it with the probe folders given before the command; answers
    // fxhost's exit status, throws as scan() does.
    int run(const std::vector<std::string>& probeFolders);

private:
    CLI::App* command;
    CLI::Option* seedOption;
    ScanOptions options;
    std::string level = "host";
    std::uint32_t seed = 0;
};
