// The table of checks fxhost check runs, in their order: fxhost reads their
// names and levels, the probe runs them by name.
#pragma once

#include <string>
#include <vector>

#include "checks.h"

// How far the checks go. host: what every host does to a plug-in, in the
// order, from the threads and at the rates hosts use; every host's behaviour
// passes it. stress: beyond that as well: calls no host makes, a null host
// callback, parameters hammered from a second thread, thousands of lives.
enum class CheckLevel { host, stress };

// The level's name, as fxhost takes it and sends it to the probe.
const char* levelName(CheckLevel level);
// The level of that name; throws HostError for any other.
CheckLevel levelNamed(const std::string& name);

struct NamedCheck {
    const char* name;
    // What it does, in a line, for --list.
    const char* description;
    CheckFunction run;
    // The lowest level that runs the check.
    CheckLevel level;
};

const std::vector<NamedCheck>& checkTable();
// The check of that name, or null.
const NamedCheck* findCheck(const std::string& name);
