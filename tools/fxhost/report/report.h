// The record of one fxhost run over plug-ins, case by case, as the JUnit and
// JSON reports write it. Any command that judges plug-ins fills one.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fxhost/report/level.h"

struct ReportCase {
    std::string name;
    Level level = Level::pass;
    // What the case verified, or the deviation or fault it found.
    std::string detail;
    double seconds = 0.0;
    // What the case's random choices were drawn from; none when it makes none.
    std::optional<std::uint32_t> seed;
    // What the plug-in printed to its standard output and error meanwhile.
    std::string output;
    // The command that runs this case alone again; empty when there is none.
    std::string reproduce;
    // Where the trace of the case's calls was kept; empty when none was.
    std::string trace = {};
};

// One plug-in a shell library holds, opened as "library:ID".
struct ShellEntry {
    std::int32_t id = 0;
    std::string name;
};

// The plug-in a run over one judged: its target and the names it gives
// itself (empty where they could not be read); for a shell library named
// without an ID, the plug-ins it holds.
struct ReportIdentity {
    std::string target;
    std::string effect;
    std::string vendor;
    std::vector<ShellEntry> shellPlugins;
};

struct Report {
    // The fxhost command, such as "check", and its whole command line.
    std::string command;
    std::vector<std::string> arguments;
    // The plug-in libraries the run judged.
    std::vector<std::string> plugins;
    // For check, where a JSON report is written.
    std::optional<ReportIdentity> identity;
    // The seed of the run, when it draws anything at random.
    std::optional<std::uint32_t> seed;
    std::chrono::system_clock::time_point started;
    double seconds = 0.0;
    std::vector<ReportCase> cases;
};

// How many cases of the report have the level.
int countLevel(const Report& report, Level level);
