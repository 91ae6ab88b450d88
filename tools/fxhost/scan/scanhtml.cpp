/*
 * Streams the scan's page in one pass, with the script last. writeScanHtml calls row for each
 * plug-in, and row calls pictures, which scales two charts to their data, and checks, which lists
 * the cases. The style, the script and the rows share names that must stay in step: the lower-case
 * verdict text is both the class the colours hang on and the data-verdict value the filter
 * compares with its checkboxes.
 */
#include "fxhost/scan/scanhtml.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "fxhost/report/timestamp.h"
#include "fxhost/scan/htmltext.h"
#include "fxhost/scan/linechart.h"
#include "fxhost/scan/scanlines.h"

namespace {
// The bottom of the levels chart, in dB: quieter is drawn there.
constexpr double kLevelsFloor = -80.0;

// The child selectors starting at #plugins keep the row borders off the checks table nested in a
// row. The tbody classes must equal the lower-case verdictText, else a verdict loses its colour.
constexpr const char* kStyle = R"(
body { font-family: sans-serif; font-size: 14px; margin: 1em 2em; color: #222; }
h1 { font-size: 20px; }
table { border-collapse: collapse; }
#plugins > thead th { text-align: left; border-bottom: 2px solid #444; padding: 4px 8px; }
#plugins > tbody > tr.row > td { border-top: 1px solid #ccc; padding: 4px 8px; vertical-align: top; }
td.verdict { font-weight: bold; }
td.target, td.verdict, td.seconds { white-space: nowrap; }
tbody.pass td.verdict { color: #2b7a3a; }
tbody.warn td.verdict { color: #b07800; }
tbody.fail td.verdict, tbody.error td.verdict { color: #c0282d; }
tbody.none td.verdict { color: #777; }
tr.more > td { padding: 0 8px 8px 24px; }
table.checks td, table.checks th { padding: 2px 8px; text-align: left; vertical-align: top; }
table.checks code { font-size: 12px; user-select: all; }
.pictures { display: flex; gap: 16px; flex-wrap: wrap; margin-top: 6px; }
.pictures figure { margin: 0; }
.pictures figure.editor img { display: block; max-height: 400px; }
.missing { color: #c0282d; margin: 4px 0; }
#filters label { margin-right: 12px; }
)";

// No ticked box means no filter: an empty fragment splits into one empty word, which matches no
// box, so all plug-ins show. The fragment #fail,warn gives the words fail and warn and ticks both
// boxes. history.replaceState fires no hashchange event, so the change handler calls apply itself.
constexpr const char* kScript = R"(
(function () {
  var boxes = Array.prototype.slice.call(document.querySelectorAll('#filters input'));
  var plugins = Array.prototype.slice.call(document.querySelectorAll('tbody.plugin'));
  function wanted() {
    return boxes.filter(function (box) { return box.checked; })
                .map(function (box) { return box.value; });
  }
  function apply() {
    var only = wanted();
    var shown = 0;
    plugins.forEach(function (plugin) {
      plugin.hidden = only.length > 0 && only.indexOf(plugin.dataset.verdict) < 0;
      if (!plugin.hidden) shown += 1;
    });
    document.getElementById('shown').textContent =
        shown + ' of ' + plugins.length + ' shown';
  }
  function fromFragment() {
    var words = decodeURIComponent(location.hash.slice(1)).toLowerCase().split(/[^a-z]+/);
    boxes.forEach(function (box) { box.checked = words.indexOf(box.value) >= 0; });
    apply();
  }
  boxes.forEach(function (box) {
    box.addEventListener('change', function () {
      history.replaceState(null, '', '#' + wanted().join(','));
      apply();
    });
  });
  window.addEventListener('hashchange', fromFragment);
  fromFragment();
})();
)";

// The lambda takes unsigned char because std::tolower is undefined for most negative values, which
// a plain char may hold.
std::string lower(const char* text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

std::string htmlOrDash(const std::string& text) { return text.empty() ? "-" : htmlText(text); }

// The smallest of 1, 2 and 5 times a power of ten that is at least value,
// so that a quiet curve fills its chart; 1 for none, and at most 1000.
double plainLimit(double value) {
    // Written as a negation so that NaN gives 1 too, not just zero and negative values.
    if (!(value > 0.0)) return 1.0;
    // For 0.3 the power is 0.1, and of 0.1, 0.2 and 0.5 the last is the first to reach it. For 7
    // the power is 1, even 5 falls short, and the line after the loop gives 10.
    const double power = std::pow(10.0, std::floor(std::log10(std::min(value, 1000.0))));
    for (double step : {1.0, 2.0, 5.0}) {
        if (step * power >= value) return step * power;
    }
    return std::min(10.0 * power, 1000.0);
}

// With magnitude the search starts at 0 and compares absolute values; without, it starts at
// kLevelsFloor, so lines that are empty or quieter throughout give -80. Infinite and NaN points
// are passed over, as one of them would spoil the axis.
double largest(const std::vector<PictureLine>& lines, bool magnitude) {
    double most = magnitude ? 0.0 : kLevelsFloor;
    for (const PictureLine& line : lines) {
        for (float y : line.y) {
            if (std::isfinite(y)) most = std::max(most, magnitude ? std::fabs(y) : double(y));
        }
    }
    return most;
}

// Draws the chart if it has lines, else says why it is missing; with neither lines nor a reason it
// writes nothing.
void figure(std::ostream& out, const char* kind, const LineChart& chart, const std::string& missing,
            const char* what) {
    if (!chart.lines.empty()) {
        out << "<figure class='" << kind << "'>" << lineChartSvg(chart) << "</figure>\n";
    } else if (!missing.empty()) {
        out << "<p class='missing " << kind << "'>No " << what << ": " << htmlText(missing)
            << "</p>\n";
    }
}

void pictures(std::ostream& out, const Pictures& made) {
    LineChart transfer;
    transfer.title = "transfer curve";
    transfer.xUnit = "input";
    transfer.yUnit = "output";
    transfer.xFrom = -1.0;
    transfer.xTo = 1.0;
    transfer.yTo = plainLimit(largest(made.transfer, true));
    // Mirrors the upper limit, so zero output lies in the middle: a largest magnitude of 0.3 gives
    // -0.5 to 0.5.
    transfer.yFrom = -transfer.yTo;
    transfer.lines = made.transfer;

    LineChart levels;
    levels.title = "demo render";
    levels.xUnit = "seconds";
    levels.yUnit = "dB";
    levels.xTo = made.renderSeconds;
    levels.yFrom = kLevelsFloor;
    // Rounds the loudest level up to a multiple of 10 dB and goes no lower than 0: -12.3 rounds to
    // -10 and gives 0, 3.2 gives 10.
    levels.yTo = std::max(0.0, std::ceil(largest(made.levels, false) / 10.0) * 10.0);
    levels.lines = made.levels;

    out << "<div class='pictures'>\n";
    figure(out, "transfer", transfer, made.transferMissing, "transfer curve");
    figure(out, "levels", levels, made.levelsMissing, "demo render");
    if (!made.editorPng.empty()) {
        out << "<figure class='editor'><img alt='editor' src='data:image/png;base64,"
            << made.editorPng << "'></figure>\n";
    } else if (!made.editorMissing.empty()) {
        out << "<p class='missing editor'>No editor picture: " << htmlText(made.editorMissing)
            << "</p>\n";
    }
    out << "</div>\n";
}

void checks(std::ostream& out, const std::vector<ReportCase>& cases) {
    out << "<table class='checks'><thead><tr><th>level</th><th>check</th><th>detail</th>"
           "<th>reproduce</th></tr></thead><tbody>\n";
    for (const ReportCase& c : cases) {
        out << "<tr class='" << lower(levelText(c.level)) << "'><td>" << levelText(c.level)
            << "</td><td>" << htmlText(c.name) << "</td><td>" << htmlText(c.detail)
            << "</td><td><code>" << htmlText(c.reproduce) << "</code></td></tr>\n";
    }
    out << "</tbody></table>\n";
}

// Each plug-in gets a tbody of its own, so the script hides its main row and its details row
// together by setting hidden on one element.
void row(std::ostream& out, const ScannedPlugin& plugin) {
    const std::string verdict = shownVerdict(plugin);
    // The class and data-verdict come from verdictText, not from the text shown in the verdict
    // cell, since the colours and the filter look for the plain verdict words.
    out << "<tbody class='plugin " << lower(verdictText(plugin.verdict)) << "' data-verdict='"
        << lower(verdictText(plugin.verdict)) << "'>\n<tr class='row'><td class='library'>"
        << htmlText(plugin.path) << "</td><td class='effect'>" << htmlOrDash(plugin.effect)
        << "</td><td class='vendor'>" << htmlOrDash(plugin.vendor) << "</td><td class='target'>"
        << htmlOrDash(plugin.target) << "</td><td class='verdict'>" << verdict
        << "</td><td class='seconds'>" << secondsText(plugin) << "</td><td class='note'>"
        << htmlOrDash(plugin.note) << "</td></tr>\n";
    if (!plugin.checks.empty() || plugin.pictures) {
        // The span of 7 equals the number of columns in writeScanHtml's header; a column added
        // there needs it raised.
        out << "<tr class='more'><td colspan='7'>\n";
        if (plugin.pictures) pictures(out, *plugin.pictures);
        if (!plugin.checks.empty()) {
            out << "<details><summary>" << plugin.checks.size()
                << (plugin.checks.size() == 1 ? " check" : " checks") << "</summary>\n";
            checks(out, plugin.checks);
            out << "</details>\n";
        }
        out << "</td></tr>\n";
    }
    out << "</tbody>\n";
}

std::string summaryLine(const ScanRun& run) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", run.seconds);
    return countsLine(run.plugins) + "; started " + isoTimestamp(run.started) + ", took " +
           seconds + " s, seed " + std::to_string(run.seed);
}
} // namespace

void writeScanHtml(std::ostream& out, const ScanRun& run) {
    std::string command;
    for (const std::string& word : run.arguments) command += (command.empty() ? "" : " ") + word;
    out << "<!DOCTYPE html>\n<html lang='en'>\n<head>\n<meta charset='utf-8'>\n"
        << "<title>fxhost scan</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n"
        << "<h1>fxhost scan</h1>\n<p id='command'><code>" << htmlText(command) << "</code></p>\n"
        << "<p id='summary'>" << htmlText(summaryLine(run)) << "</p>\n"
        << "<p id='filters'>Show only: <label><input type='checkbox' value='fail'> FAIL</label>"
        << "<label><input type='checkbox' value='warn'> WARN</label> <span id='shown'></span>"
        << "</p>\n<table id='plugins'>\n<thead><tr><th>library</th><th>effect</th>"
        << "<th>vendor</th><th>target</th><th>verdict</th><th>seconds</th><th>first FAIL</th>"
        << "</tr></thead>\n";
    for (const ScannedPlugin& plugin : run.plugins) row(out, plugin);
    // The script runs as soon as it is parsed and looks up rows and boxes right then, so it must
    // follow the table.
    out << "</table>\n<script>" << kScript << "</script>\n</body>\n</html>\n";
}
