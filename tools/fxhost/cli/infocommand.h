// fxhost info PLUGIN: what a host reads from a plug-in.
#pragma once

#include <string>

#include "fxhost/client/probeclient.h"
#include "fxhost/command/command.h"

class InfoCommand : public Command {
public:
    explicit InfoCommand(CLI::App& app);
    int run(const std::vector<std::string>& probeFolders) override;

private:
    std::string plugin;
    unsigned loadTimeout = kLoadTimeoutSeconds;
};
