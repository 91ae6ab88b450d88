// fxhost check: the contract checks over one plug-in library, each in a
// probe process of its own, one line each and a summary.
#pragma once

#include <string>
#include <vector>

#include "fxhost/command/checkoptions.h"

// Prints the report and writes the report files asked for; answers whether
// no check failed. Throws PluginLoadError when the library cannot be loaded
// as a plug-in, UsageError when the options leave no check to run.
bool check(const std::string& plugin, const CheckOptions& options);
