// What check and scan both run the checks with, the options that set it
// (--strict, --level, --timeout, --only, --skip, --seed, --sample-rates,
// --block-sizes and --display) and the checks it chooses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fxhost/catalog/checkcatalog.h"
#include "fxhost/command/reportfiles.h"
#include "fxhost/protocol/checksettings.h"

struct CheckOptions {
    // Level, strictness and seed, handed to every check. Checks of the level
    // and below run.
    CheckSettings settings;
    // How long one check may run before it is stopped and fails: room for a
    // plug-in that is slow to switch on (a convolution reverb, 32 times in
    // the instances check) on a loaded machine or under a sanitizer.
    unsigned timeoutSeconds = 60;
    // The checks to run, by name: those in only (all when empty) but those
    // in skip.
    std::vector<std::string> only;
    std::vector<std::string> skip;
    ReportPaths reports;
    // Folders searched for the probe before fxhost's own places (--probes).
    std::vector<std::string> probeFolders;
    // The X server the editors open on (--display); none given: the one
    // DISPLAY names, else one of fxhost's own for the command.
    std::string display;
    // Where the trace of each failing check goes (--repro); none when empty.
    std::string reproFolder;
    // fxhost's command line, for the reports.
    std::vector<std::string> arguments;
};

// The checks of the level asked for, or those named with --only whatever
// their level (naming one asks for it), less those named with --skip, in
// the catalog's order. Throws UsageError when that leaves none.
std::vector<const CatalogCheck*> chosenChecks(const CheckOptions& options);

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
