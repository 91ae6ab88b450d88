// The table of checks fxhost check runs, in their order: fxhost reads their
// names and levels, the probe runs them by name.
#pragma once

#include <string>
#include <vector>

#include "checks.h"

struct NamedCheck {
    const char* name;
    // What it does, in a line, for --list.
    const char* description;
    CheckFunction run;
    // Whether the check does what no host does: a crash or a hang there is
    // only a warning, but under strict.
    bool beyondHosts;
};

const std::vector<NamedCheck>& checkTable();
// The check of that name, or null.
const NamedCheck* findCheck(const std::string& name);
