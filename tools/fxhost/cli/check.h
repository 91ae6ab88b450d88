// fxhost check: the contract checks over one plug-in library, each in a
// probe process of its own, one line each and a summary.
#pragma once

#include <string>
#include <vector>

#include "fxhost/catalog/checkcatalog.h"
#include "fxhost/cli/reportfiles.h"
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
    // Where the trace of each failing check goes (--repro); none when empty.
    std::string reproFolder;
    // fxhost's command line, for the reports.
    std::vector<std::string> arguments;
};

// The checks of the level asked for, or those named with --only whatever
// their level (naming one asks for it), less those named with --skip, in
// the catalog's order. Throws UsageError when that leaves none.
std::vector<const CatalogCheck*> chosenChecks(const CheckOptions& options);

// Prints the report and writes the report files asked for; answers whether
// no check failed. Throws PluginLoadError when the library cannot be loaded
// as a plug-in, UsageError when the options leave no check to run.
bool check(const std::string& plugin, const CheckOptions& options);
