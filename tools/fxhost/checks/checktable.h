// The check functions the probe runs, by their names in the catalog. The
// list of checks (catalog/checks.def) names each check with its function,
// which a file of its own in this folder defines.
#pragma once

#include <string>

#include "fxhost/checks/checks.h"

#define FXHOST_CHECK(name, level, function, description)                                           \
    std::string function(const PluginLibrary& library, Findings& findings);
#include "fxhost/catalog/checks.def"
#undef FXHOST_CHECK

// The function of the check of that name, or null.
CheckFunction checkFunction(const std::string& name);
