/*
 * Turns reports into one XML tree and saves it once complete. A single report takes the same path
 * as several: the counts are totalled for the outer element, then each report adds a suite and
 * each of its cases a testcase. Report text passes through xmlText on its way into the tree, in
 * setAttribute for attributes and at the call for element bodies.
 */
#include "fxhost/report/junitreport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <pugixml.hpp>
#include <unistd.h>

#include "fxhost/report/shellwords.h"
#include "fxhost/report/timestamp.h"
#include "fxhost/report/xmltext.h"

namespace {
// Three decimals at any size: 1.5 gives "1.500" and 0.0004 gives "0.000".
std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// The node is a handle, so the copy taken here still edits the tree. Each call appends, so setting
// a name twice on one node would write it twice.
void setAttribute(pugi::xml_node node, const char* name, const std::string& value) {
    node.append_attribute(name).set_value(xmlText(value).c_str());
}

void addProperty(pugi::xml_node properties, const char* name, const std::string& value) {
    pugi::xml_node property = properties.append_child("property");
    setAttribute(property, "name", name);
    setAttribute(property, "value", value);
}

std::string hostName() {
    // Zeroed and passed as one byte shorter, so a name that fills the buffer still ends in a null.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "localhost";
    return name;
}

struct Counts {
    std::size_t tests = 0;
    int failures = 0;
    int skipped = 0;
    double seconds = 0.0;
};

// A WARN counts in tests alone, as a PASS does: five cases with one WARN, one FAIL and one SKIP
// give 5, 1 and 1.
Counts countsOf(const Report& report) {
    return {report.cases.size(), countLevel(report, Level::fail), countLevel(report, Level::skip),
            report.seconds};
}

// A suite's counts and time, which the outer element adds up.
void setCounts(pugi::xml_node node, const Counts& counts) {
    setAttribute(node, "tests", std::to_string(counts.tests));
    setAttribute(node, "failures", std::to_string(counts.failures));
    setAttribute(node, "errors", "0");
    setAttribute(node, "skipped", std::to_string(counts.skipped));
    setAttribute(node, "time", seconds(counts.seconds));
}

// The class CI systems group the cases under, with the dots they split it
// at: "fxhost.check.gain" for gain.so.
std::string className(const Report& report) {
    std::string stems;
    for (const std::string& plugin : report.plugins) {
        // Only the last extension goes: "my.gain.so" leaves "my.gain", whose dot becomes an
        // underscore so that it adds no level to the class name.
        std::string stem = std::filesystem::path(plugin).stem().string();
        std::replace(stem.begin(), stem.end(), '.', '_');
        stems += (stems.empty() ? "" : "-") + stem;
    }
    // Several plug-ins are joined by dashes, as in "fxhost.check.gain-delay"; without any, the
    // name ends at the command, with no trailing dot.
    return "fxhost." + report.command + (stems.empty() ? "" : "." + stems);
}

void addCase(pugi::xml_node suite, const std::string& classname, const ReportCase& c) {
    pugi::xml_node testcase = suite.append_child("testcase");
    setAttribute(testcase, "name", c.name);
    setAttribute(testcase, "classname", classname);
    setAttribute(testcase, "time", seconds(c.seconds));
    pugi::xml_node properties = testcase.append_child("properties");
    addProperty(properties, "level", levelText(c.level));
    addProperty(properties, "detail", c.detail);
    if (c.seed) addProperty(properties, "seed", std::to_string(*c.seed));
    // PASS and WARN add neither failure nor skipped, so only the level property tells them apart.
    if (c.level == Level::fail) {
        pugi::xml_node failure = testcase.append_child("failure");
        setAttribute(failure, "message", c.detail);
        setAttribute(failure, "type", levelText(c.level));
        std::string text = c.detail;
        if (!c.reproduce.empty()) text += "\nreproduce: " + c.reproduce;
        failure.text().set(xmlText(text).c_str());
    }
    if (c.level == Level::skip) {
        setAttribute(testcase.append_child("skipped"), "message", c.detail);
    }
    if (!c.output.empty()) {
        testcase.append_child("system-out").text().set(xmlText(c.output).c_str());
    }
}

void addSuite(pugi::xml_node suites, const Report& report) {
    std::string suiteName = "fxhost " + report.command;
    for (const std::string& plugin : report.plugins) suiteName += " " + plugin;
    pugi::xml_node suite = suites.append_child("testsuite");
    setAttribute(suite, "name", suiteName);
    setCounts(suite, countsOf(report));
    setAttribute(suite, "timestamp", isoTimestamp(report.started));
    setAttribute(suite, "hostname", hostName());
    pugi::xml_node properties = suite.append_child("properties");
    addProperty(properties, "command", shellLine(report.arguments));
    for (const std::string& plugin : report.plugins) addProperty(properties, "plugin", plugin);
    if (report.seed) addProperty(properties, "seed", std::to_string(*report.seed));

    for (const ReportCase& c : report.cases) addCase(suite, className(report), c);
}
} // namespace

void writeJunitSuites(std::ostream& out, const std::string& name,
                      const std::vector<Report>& reports, double seconds) {
    pugi::xml_document document;
    // Added by hand because the declaration pugixml writes by default names no encoding.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");

    pugi::xml_node suites = document.append_child("testsuites");
    setAttribute(suites, "name", name);
    // The time is the caller's figure, not a sum: suites of 2 and 3 seconds may stand under a
    // total of 3.5.
    Counts all{0, 0, 0, seconds};
    for (const Report& report : reports) {
        all.tests += report.cases.size();
        all.failures += countLevel(report, Level::fail);
        all.skipped += countLevel(report, Level::skip);
    }
    setCounts(suites, all);
    for (const Report& report : reports) addSuite(suites, report);
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
}

// The braces copy the report into a temporary vector that lives until the call returns.
void writeJunitReport(std::ostream& out, const Report& report) {
    writeJunitSuites(out, "fxhost " + report.command, {report}, report.seconds);
}
