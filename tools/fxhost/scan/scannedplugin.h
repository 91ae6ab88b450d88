// What a scan keeps of one library: its row of the table and what the
// reports need, never the whole output of its check.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fxhost/report/report.h"
#include "fxhost/scan/pictures.h"

// A library's verdict: its checks' worst level, or none at all.
enum class Verdict {
    pass,
    warn,
    fail,
    // Not a plug-in: no library of a target fxhost opens, or one without a
    // plug-in entry.
    none,
    // Not judged: fxhost could not run its check (a probe or runner
    // missing, a broken reply).
    error,
};

// "PASS", "WARN", "FAIL", "NONE" or "ERROR".
const char* verdictText(Verdict verdict) noexcept;
std::optional<Verdict> verdictNamed(const std::string& text);

struct ScannedPlugin {
    std::string path;
    // The target's name, and the effect's and vendor's names; empty where
    // not known.
    std::string target;
    std::string effect;
    std::string vendor;
    Verdict verdict = Verdict::error;
    double seconds = 0.0;
    // The verdict comes from the cache, or from the blocklist.
    bool cached = false;
    bool blocked = false;
    // The first FAIL ("check: detail"), or why there is no verdict.
    std::string note;
    std::optional<std::uint32_t> seed;
    // The checks that ran, in order.
    std::vector<ReportCase> checks;
    // For a shell library: the plug-ins it holds, each judged as one of its
    // own ("library:ID"); the shell's own check stands for none of them.
    std::vector<ShellEntry> shellPlugins;
    // Every FAIL is one the known faults list for this plug-in.
    bool knownFault = false;
    // What scan's page draws of it; none where they were not gathered (a
    // scan without --html, or no verdict from a check).
    std::optional<Pictures> pictures;
};

// The verdict as the table and the page show it: "KNOWN" for a plug-in
// whose every FAIL is known, else verdictText's.
const char* shownVerdict(const ScannedPlugin& plugin) noexcept;

// Whether the verdict is a shell library's list of plug-ins, each judged in
// its place: one named without an ID that lists some.
bool standsForShell(const ScannedPlugin& plugin);
