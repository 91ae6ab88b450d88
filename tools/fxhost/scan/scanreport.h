// The reports of a scan: JSON (every library with its verdict and checks,
// a layout of its own that docs/reports.md documents), JUnit (a test suite
// per plug-in, a test case per check) and the page (scanhtml.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fxhost/command/outputfile.h"
#include "fxhost/command/reportfiles.h"
#include "fxhost/scan/scannedplugin.h"

// The version of the layout writeScanJson writes.
constexpr int kScanReportVersion = 1;

struct ScanRun {
    std::vector<std::string> arguments;
    std::uint32_t seed = 0;
    std::chrono::system_clock::time_point started;
    double seconds = 0.0;
    std::vector<ScannedPlugin> plugins;
};

void writeScanJson(std::ostream& out, const ScanRun& run);
// Libraries that are no plug-in have no suite; one that was not checked (a
// crash or hang, blocked, a time limit, fxhost's own failure) has a suite
// of one failed case, "scan", that says why.
void writeScanJunit(std::ostream& out, const ScanRun& run);

class ScanReportFiles {
public:
    // Creates the files under temporary names, so that a report that cannot
    // be written stops the scan before it starts (HostError); html: the
    // page's path, empty for none.
    ScanReportFiles(const ReportPaths& paths, std::string html);
    // Writes each report asked for and moves it into place.
    void write(const ScanRun& run);

private:
    ReportPaths paths;
    std::optional<OutputFile> junit;
    std::optional<OutputFile> json;
    std::string htmlPath;
    std::optional<OutputFile> html;
};
