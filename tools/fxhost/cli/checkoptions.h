// The options that choose and tune the checks, as check and scan both take
// them: --strict, --level, --timeout, --only, --skip, --seed, --sample-rates
// and --block-sizes.
#pragma once

#include <cstdint>
#include <string>

#include "fxhost/cli/check.h"

namespace CLI {
class App;
class Option;
} // namespace CLI

class CheckOptionSet {
public:
    // Adds the options to command, each writing into options.
    CheckOptionSet(CLI::App* command, CheckOptions& options);

    // Completes the options once the command line is parsed: the level
    // named, and the seed given or else a random one. Throws UsageError for
    // a level that has no name.
    void settle();
    bool seedGiven() const;

    CLI::Option* onlyOption;
    CLI::Option* skipOption;
    CLI::Option* seedOption;

private:
    CheckOptions& options;
    std::string level = "host";
    std::uint32_t seed = 0;
};
