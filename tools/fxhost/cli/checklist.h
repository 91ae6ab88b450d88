// fxhost check --list: the catalog of checks, for people and for programs.
#pragma once

// The version of the JSON list's layout; it grows when a key changes
// meaning or goes, not when one is added.
constexpr int kCheckListVersion = 1;

// Prints each check's name and a line on what it does.
void listChecks();

// Prints the catalog as JSON: {"format": "fxhost-checks", "version": 1,
// "checks": [{"name", "description", "level"}, ...]}, in the order they run.
void listChecksJson();
