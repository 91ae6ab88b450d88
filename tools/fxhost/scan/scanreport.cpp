/*
 * Writes a finished scan as JSON, as JUnit XML and as a page. ScanReportFiles sets up the wanted
 * outputs when it is constructed and fills them in write, each through its own writer function.
 * The JSON holds the totals and an object for each library, while the JUnit writer first turns
 * each library it lists into a Report.
 */
#include "fxhost/scan/scanreport.h"

#include <nlohmann/json.hpp>

#include "fxhost/report/junitreport.h"
#include "fxhost/report/timestamp.h"
#include "fxhost/scan/scanhtml.h"
#include "fxhost/scan/scanjson.h"

namespace {
template <typename Predicate> int countOf(const ScanRun& run, Predicate counted) {
    int count = 0;
    for (const ScannedPlugin& plugin : run.plugins) count += counted(plugin) ? 1 : 0;
    return count;
}

Report suiteOf(const ScanRun& run, const ScannedPlugin& plugin) {
    Report report;
    report.command = "check";
    report.arguments = run.arguments;
    report.plugins = {plugin.path};
    // The run's seed stands in only where the plug-in carries none of its own.
    report.seed = plugin.seed ? plugin.seed : run.seed;
    report.started = run.started;
    report.seconds = plugin.seconds;
    report.cases = plugin.checks;
    // A known fault does not fail the suite: CI reads it as a warning.
    for (ReportCase& c : report.cases) {
        // Changes the copy in report, so the plug-in's own checks keep their FAIL for the other
        // reports.
        if (!plugin.knownFault || c.level != Level::fail) continue;
        c.level = Level::warn;
        c.detail = "known fault: " + c.detail;
    }
    // Without checks the suite gets one case made from the verdict. Only PASS passes here, so a
    // WARN without checks fails like an ERROR.
    if (report.cases.empty()) {
        ReportCase& c = report.cases.emplace_back();
        c.name = "scan";
        c.level = plugin.verdict == Verdict::pass ? Level::pass : Level::fail;
        c.detail = plugin.note;
        c.seconds = plugin.seconds;
    }
    return report;
}
} // namespace

void writeScanJson(std::ostream& out, const ScanRun& run) {
    using Json = nlohmann::ordered_json;
    Json plugins = Json::array();
    for (const ScannedPlugin& plugin : run.plugins) plugins.push_back(scannedPluginJson(plugin));
    const auto verdictCount = [&](Verdict verdict) {
        return countOf(run, [verdict](const ScannedPlugin& p) { return p.verdict == verdict; });
    };
    const Json document = {
        {"format", "fxhost-scan"},
        {"version", kScanReportVersion},
        {"arguments", run.arguments},
        {"seed", run.seed},
        {"started", isoTimestamp(run.started)},
        {"seconds", run.seconds},
        {"summary",
         {{"libraries", run.plugins.size()},
          {"passed", verdictCount(Verdict::pass)},
          {"warned", verdictCount(Verdict::warn)},
          {"failed", verdictCount(Verdict::fail)},
          {"known", countOf(run, [](const ScannedPlugin& p) { return p.knownFault; })},
          {"none", verdictCount(Verdict::none)},
          {"errors", verdictCount(Verdict::error)},
          {"cached", countOf(run, [](const ScannedPlugin& p) { return p.cached; })},
          {"blocked", countOf(run, [](const ScannedPlugin& p) { return p.blocked; })}}},
        {"plugins", plugins}};
    // The replace handler puts U+FFFD where a string is not valid UTF-8; the default one would
    // throw, and one odd plug-in name would cost the whole report.
    out << document.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

void writeScanJunit(std::ostream& out, const ScanRun& run) {
    std::vector<Report> suites;
    for (const ScannedPlugin& plugin : run.plugins) {
        if (plugin.verdict != Verdict::none) suites.push_back(suiteOf(run, plugin));
    }
    writeJunitSuites(out, "fxhost scan", suites, run.seconds);
}

ScanReportFiles::ScanReportFiles(const ReportPaths& wanted, std::string html)
    : paths(wanted), htmlPath(std::move(html)) {
    // An output whose path is empty stays without a value, which is what write tests.
    if (!paths.junit.empty()) junit.emplace(paths.junit);
    if (!paths.json.empty()) json.emplace(paths.json);
    // The parameter html hides the member, hence this->; its text has been moved into htmlPath, so
    // the path is read from there.
    if (!htmlPath.empty()) this->html.emplace(htmlPath);
}

void ScanReportFiles::write(const ScanRun& run) {
    if (junit) junit->write([&](std::ostream& out) { writeScanJunit(out, run); });
    if (json) json->write([&](std::ostream& out) { writeScanJson(out, run); });
    if (html) html->write([&](std::ostream& out) { writeScanHtml(out, run); });
}
