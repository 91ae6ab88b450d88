// What a scan prints as it goes and at its end: on a terminal one line that
// it keeps updating, elsewhere a plain line per library as it finishes; then
// a table of every library and a summary.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "fxhost/scan/scannedplugin.h"

// The seconds its check took, "1.3 s", or "cached" or "blocked".
std::string secondsText(const ScannedPlugin& plugin);

// "3 libraries: 1 passed, 0 warned, 1 failed, 1 not plug-ins, 0 not judged
// (1 cached, 0 blocked)", with how many failed by known faults only where
// any did.
std::string countsLine(const std::vector<ScannedPlugin>& plugins);

// "FAIL  path  1.3 s  first fail", as a log keeps it.
std::string finishedLine(const ScannedPlugin& plugin);

class ScanProgress {
public:
    // total: the libraries to judge; shown on a terminal when terminal.
    ScanProgress(std::size_t total, bool terminal);
    // Clears the line it drew.
    ~ScanProgress();
    ScanProgress(const ScanProgress&) = delete;
    ScanProgress& operator=(const ScanProgress&) = delete;

    // A library is done; checked: it was checked now (not cached or
    // blocked), so that its time counts in the estimate.
    void finished(const ScannedPlugin& plugin, bool checked);
    // More to judge than counted at the start: a shell library's plug-ins
    // beyond the one it was counted as.
    void more(std::size_t count);
    // Redraws the line with the library being checked (none: empty).
    void checking(const std::string& library);

private:
    std::size_t total;
    bool terminal;
    std::size_t done = 0;
    std::size_t checked = 0;
    std::chrono::steady_clock::time_point start;
};

// The table: library, effect, vendor, target, verdict, seconds and the first
// FAIL (or why there is no verdict), then a line that counts the verdicts.
void printScanTable(std::FILE* out, const std::vector<ScannedPlugin>& plugins);
