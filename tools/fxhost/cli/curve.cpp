/*
 * Feeds the plug-in a ramp of input levels in one render and reads output frame k as its answer to
 * level k. measure turns the render into a Plot, merging outputs that respond identically, and
 * curve writes that plot as JSON or SVG depending on the file name. Measuring comes before the
 * output file is touched, so a failed render leaves nothing written.
 */
#include "fxhost/cli/curve.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "fxhost/audio/svgplot.h"
#include "fxhost/client/probeclient.h"
#include "fxhost/command/outputfile.h"
#include "fxhost/names.h"
#include "host/hosterror.h"

namespace {
// Input levels measured, evenly spaced from -1 to +1 with 0 among them.
constexpr int kPoints = 1001;
constexpr int kCurveSampleRate = 44100;

// "name = value" for every parameter, as the effect holds them.
std::string settingsText(const RenderResult& result) {
    std::string text;
    for (const ParameterInfo& parameter : result.parameters) {
        if (!text.empty()) text += ", ";
        text += parameter.name + " = " + shortestText(parameter.value);
    }
    return text;
}

Plot measure(const CurveOptions& options) {
    const PluginProbe plugin(options.plugin, options.probeFolders, options.loadTimeout);
    RenderRequest request;
    request.sampleRate = kCurveSampleRate;
    request.blockSizes = {kPoints, kPoints};
    request.settings = options.settings;
    Plot plot;
    for (int k = 0; k < kPoints; ++k) {
        // k = 0 gives -1, k = 500 gives exactly 0 and k = 1000 gives +1. The middle point exists
        // only because kPoints is odd.
        const float level = static_cast<float>(-1.0 + 2.0 * k / (kPoints - 1));
        plot.x.push_back(level);
        request.input.push_back(level);
    }
    const RenderResult result = plugin.render(request);
    if (result.outputs < 1) throw HostError(options.plugin + " has no outputs to measure");

    // Outputs that respond alike share one curve.
    std::vector<std::vector<float>> distinct;
    // Grows in step with distinct: entry c lists the outputs, counted from 1, that share curve c.
    std::vector<std::string> numbers;
    for (int o = 0; o < result.outputs; ++o) {
        std::vector<float> samples;
        for (int k = 0; k < kPoints; ++k) samples.push_back(result.output[k * result.outputs + o]);
        const std::string number = std::to_string(o + 1);
        // The match is exact, so a single differing sample gives an output its own curve. Two
        // identical outputs end up as "outputs 1, 2".
        const auto same = std::find(distinct.begin(), distinct.end(), samples);
        if (same != distinct.end()) {
            numbers[same - distinct.begin()] += ", " + number;
            continue;
        }
        distinct.push_back(samples);
        numbers.push_back(number);
    }
    for (std::size_t c = 0; c < distinct.size(); ++c) {
        plot.curves.emplace_back(distinct[c].begin(), distinct[c].end());
        // A comma is present only if a second output joined the curve.
        const bool several = numbers[c].find(',') != std::string::npos;
        plot.curveNames.push_back((several ? "outputs " : "output ") + numbers[c]);
    }
    std::string name = result.effectName;
    if (name.empty()) name = std::filesystem::path(options.plugin).filename().string();
    plot.title = "Transfer curve of " + name;
    plot.subtitle = settingsText(result);
    plot.xLabel = "input (every input fed the same level)";
    plot.yLabel = "output";
    return plot;
}

// The size test comes first because the subtraction would wrap around for a text shorter than end.
// Case matters, so a name ending in .JSON gets SVG.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The measured points, for a program to draw them its own way.
std::string pointsJson(const Plot& plot) {
    using Json = nlohmann::ordered_json;
    Json outputs = Json::array();
    for (std::size_t c = 0; c < plot.curves.size(); ++c) {
        outputs.push_back({{"name", plot.curveNames[c]}, {"y", plot.curves[c]}});
    }
    const Json document = {{"format", "fxhost-curve"},  {"version", 1}, {"title", plot.title},
                           {"settings", plot.subtitle}, {"x", plot.x},  {"outputs", outputs}};
    // Names and texts from a plug-in may not be valid UTF-8, on which dump throws by default;
    // replace puts U+FFFD in place of the bad bytes.
    return document.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}
} // namespace

void curve(const CurveOptions& options) {
    const Plot plot = measure(options);
    OutputFile(options.output).write([&](std::ostream& out) {
        out << (endsWith(options.output, ".json") ? pointsJson(plot) : svgPlot(plot));
    });
    std::printf("%s: %s, %d input levels from -1 to +1\n", options.output.c_str(),
                plot.title.c_str(), kPoints);
}
