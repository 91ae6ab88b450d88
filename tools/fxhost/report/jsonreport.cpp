/*
 * Builds one JSON document in memory from a Report, then prints it with two-space indents and a
 * closing newline. Case objects are made first and placed in the document as one array, while the
 * summary is counted from the same report. Seeds, commands, traces and names that are absent are
 * written as null, so those keys stay present; the identity key appears only where the report
 * carries one.
 */
#include "fxhost/report/jsonreport.h"

#include <nlohmann/json.hpp>

#include "fxhost/report/timestamp.h"

namespace {
// Keys in the order the layout documents them.
using Json = nlohmann::ordered_json;

// Tests the optional, not its number: a seed of 0 is written as 0.
Json optionalSeed(const std::optional<std::uint32_t>& seed) {
    return seed ? Json(*seed) : Json(nullptr);
}

// An empty reproduce or trace becomes null, but an empty output stays an empty string.
Json caseObject(const ReportCase& c) {
    return {{"name", c.name},
            {"level", levelText(c.level)},
            {"detail", c.detail},
            {"seconds", c.seconds},
            {"seed", optionalSeed(c.seed)},
            {"output", c.output},
            {"reproduce", c.reproduce.empty() ? Json(nullptr) : Json(c.reproduce)},
            {"trace", c.trace.empty() ? Json(nullptr) : Json(c.trace)}};
}
} // namespace

void writeJsonReport(std::ostream& out, const Report& report) {
    // Made an array explicitly, so that a report without cases gives [] and not null.
    Json cases = Json::array();
    for (const ReportCase& c : report.cases) cases.push_back(caseObject(c));
    Json document = {{"format", "fxhost-report"},
                     {"version", kJsonReportVersion},
                     {"command", report.command},
                     {"arguments", report.arguments},
                     {"plugins", report.plugins},
                     {"seed", optionalSeed(report.seed)},
                     {"started", isoTimestamp(report.started)},
                     {"seconds", report.seconds},
                     {"summary",
                      {{"cases", report.cases.size()},
                       {"passed", countLevel(report, Level::pass)},
                       {"warned", countLevel(report, Level::warn)},
                       {"failed", countLevel(report, Level::fail)},
                       {"skipped", countLevel(report, Level::skip)}}},
                     {"cases", cases}};
    if (report.identity) {
        const auto text = [](const std::string& value) {
            return value.empty() ? Json(nullptr) : Json(value);
        };
        Json shell = Json::array();
        for (const ShellEntry& held : report.identity->shellPlugins) {
            shell.push_back({{"id", held.id}, {"name", held.name}});
        }
        // Keys keep their insertion order, so identity comes last, after cases.
        document["identity"] = {{"target", report.identity->target},
                                {"effect", text(report.identity->effect)},
                                {"vendor", text(report.identity->vendor)},
                                {"shell", shell}};
    }
    // Text a plug-in printed need not be UTF-8: what is not shows as U+FFFD.
    out << document.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}
