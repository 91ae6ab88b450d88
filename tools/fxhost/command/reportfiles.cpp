/*
 * Binds the report options to paths and carries each path given through an OutputFile to its
 * finished report. ReportFiles has to be built after parsing, when the paths are filled in.
 */
#include "fxhost/command/reportfiles.h"

#include <CLI/CLI.hpp>

#include "fxhost/report/jsonreport.h"
#include "fxhost/report/junitreport.h"

void addReportOptions(CLI::App* command, ReportPaths& paths) {
    command
        ->add_option("--junit", paths.junit,
                     "write a JUnit XML report to FILE, as CI systems read it: a test case each")
        ->type_name("FILE");
    command
        ->add_option("--json", paths.json,
                     "write a JSON report to FILE: each case with its level, detail, duration, "
                     "seed and what the plug-in printed")
        ->type_name("FILE");
}

// An empty path leaves its optional empty, and write() then skips that report.
ReportFiles::ReportFiles(ReportPaths wanted) : paths(std::move(wanted)) {
    if (!paths.junit.empty()) junit.emplace(paths.junit);
    if (!paths.json.empty()) json.emplace(paths.json);
}

// Each report is committed separately, so a failing JSON report leaves the JUnit one in place.
void ReportFiles::write(const Report& report) {
    if (junit) junit->write([&](std::ostream& out) { writeJunitReport(out, report); });
    if (json) json->write([&](std::ostream& out) { writeJsonReport(out, report); });
}
