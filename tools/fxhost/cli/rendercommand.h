// fxhost render PLUGIN [IN] OUT: audio through the effect into a WAV file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fxhost/cli/render.h"
#include "fxhost/command/command.h"

class RenderCommand : public Command {
public:
    explicit RenderCommand(CLI::App& app);
    int run(const std::vector<std::string>& probeFolders) override;

private:
    // Completes options from what the command line gave; throws UsageError
    // for options that do not go together.
    void settle();

    RenderOptions options;
    std::vector<std::string> files;
    std::vector<std::string> parameters;
    int sampleRate = kDemoSampleRate;
    int blockSize = options.blockSizes.min;
    std::string blockSizes;
    std::uint32_t seed = 0;
    bool noTail = false;
    std::string format = "float";
    bool dither = false;
    std::string tolerance;
    CLI::Option* rateOption;
    CLI::Option* toleranceOption;
};
