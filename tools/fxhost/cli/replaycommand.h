// fxhost replay TRACE PLUGIN: a check's calls played again in a plain host.
#pragma once

#include "fxhost/cli/replay.h"
#include "fxhost/command/command.h"

class ReplayCommand : public Command {
public:
    explicit ReplayCommand(CLI::App& app);
    int run(const std::vector<std::string>& probeFolders) override;

private:
    ReplayOptions options;
};
