// The catalog of the checks fxhost check runs, in their order: their names,
// what each does and the level that runs it, as the list of checks gives them
// (checks.def). fxhost lists and chooses checks from it; the probe runs them
// by name (checks/checktable.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

// How far the checks go. host: what every host does to a plug-in, in the
// order, from the threads and at the rates hosts use; every host's behaviour
// passes it. stress: beyond that as well: calls no host makes, a null host
// callback, parameters hammered from a second thread, thousands of lives.
enum class CheckLevel { host, stress };

// The level's name, as fxhost takes it and sends it to the probe.
const char* levelName(CheckLevel level);
// The level of that name, if there is one.
std::optional<CheckLevel> levelNamed(const std::string& name);

struct CatalogCheck {
    const char* name;
    // What it does, in a line, for --list.
    const char* description;
    // The lowest level that runs the check.
    CheckLevel level;
};

const std::vector<CatalogCheck>& checkCatalog();

// The checks that open the plug-in's editor, the ones that need a display.
constexpr const char* kEditorCheck = "editor";
constexpr const char* kEditorInputCheck = "editor input";
bool opensEditor(const std::string& name);
// The check of that name, or null.
const CatalogCheck* findCheck(const std::string& name);
// How long the check of that name, and a replay of its calls, may run when
// the user allows timeoutSeconds (0: no limit). An editor's calls take a
// few seconds in all: past kEditorLimitSeconds it hangs, whatever longer
// limit the slow checks need.
constexpr unsigned kEditorLimitSeconds = 10;
unsigned checkTimeLimit(const std::string& name, unsigned timeoutSeconds);
