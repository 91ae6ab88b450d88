#include "fxhost/command/reportfiles.h"

#include <CLI/CLI.hpp>
#include <fstream>

#include "fxhost/report/jsonreport.h"
#include "fxhost/report/junitreport.h"
#include "host/hosterror.h"

namespace {
template <typename Writer>
void writeFile(OutputFile& file, const std::string& path, const Report& report, Writer writer) {
    std::ofstream out(file.temporaryPath(), std::ios::binary);
    writer(out, report);
    out.close();
    if (!out) throw HostError("cannot write " + path);
    file.commit();
}
} // namespace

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

ReportFiles::ReportFiles(ReportPaths wanted) : paths(std::move(wanted)) {
    if (!paths.junit.empty()) junit.emplace(paths.junit);
    if (!paths.json.empty()) json.emplace(paths.json);
}

void ReportFiles::write(const Report& report) {
    if (junit) writeFile(*junit, paths.junit, report, writeJunitReport);
    if (json) writeFile(*json, paths.json, report, writeJsonReport);
}
