// fxhost curve PLUGIN OUT: the effect's transfer curve as SVG or JSON.
#pragma once

#include <string>
#include <vector>

#include "fxhost/cli/curve.h"
#include "fxhost/command/command.h"

class CurveCommand : public Command {
public:
    explicit CurveCommand(CLI::App& app);
    int run(const std::vector<std::string>& probeFolders) override;

private:
    CurveOptions options;
    std::vector<std::string> parameters;
};
