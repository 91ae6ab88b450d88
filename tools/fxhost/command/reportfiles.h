// The --junit and --json options of a command that judges plug-ins, and
// writing the reports they name.
#pragma once

#include <optional>
#include <string>

#include "fxhost/command/outputfile.h"
#include "fxhost/report/report.h"

namespace CLI {
class App;
}

struct ReportPaths {
    std::string junit;
    std::string json;
};

void addReportOptions(CLI::App* command, ReportPaths& paths);

class ReportFiles {
public:
    // Creates the files under temporary names, so that a report that cannot
    // be written stops the command before it runs (HostError).
    explicit ReportFiles(ReportPaths wanted);

    // Writes each report asked for and moves it into place; throws HostError
    // when one cannot be written.
    void write(const Report& report);

private:
    ReportPaths paths;
    std::optional<OutputFile> junit;
    std::optional<OutputFile> json;
};
