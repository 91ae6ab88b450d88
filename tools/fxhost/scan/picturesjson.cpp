/*
 * Turns Pictures into the JSON object the cache stores and back. Each line's points travel as one
 * space-separated text, written by linesJson and parsed by linesOf, so the two must agree on its
 * form. The stopped flag is not written, and pictures read back have it false.
 */
#include "fxhost/scan/picturesjson.h"

#include "fxhost/scan/jsontext.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
using Json = nlohmann::ordered_json;

// A line's points as one text of numbers with 4 significant digits, "nan"
// for one that is not finite: plenty for a small chart, and short in a cache
// of thousands of plug-ins.
Json linesJson(const std::vector<PictureLine>& lines) {
    // An explicit array, so that no lines are written as [] and not as null.
    Json array = Json::array();
    for (const PictureLine& line : lines) {
        std::string y;
        for (float value : line.y) {
            char text[32];
            // Infinities become NAN as well: 0.123456, infinity and -60 give "0.1235 nan -60". The
            // longest such number is far shorter than the buffer.
            std::snprintf(text, sizeof text, "%.4g", std::isfinite(value) ? value : NAN);
            y += (y.empty() ? "" : " ") + std::string(text);
        }
        array.push_back({{"name", line.name}, {"y", y}});
    }
    return array;
}

std::vector<PictureLine> linesOf(const nlohmann::json& array) {
    std::vector<PictureLine> lines;
    for (const nlohmann::json& object : array) {
        PictureLine& line = lines.emplace_back();
        line.name = object.at("name").get<std::string>();
        const std::string y = object.at("y").get<std::string>();
        const char* at = y.c_str();
        // strtof skips the space before a number, reads "nan" back as a NaN, and leaves end at at
        // when nothing converts, which ends the loop. An empty text gives a line without points.
        for (char* end = nullptr;; at = end) {
            const float value = std::strtof(at, &end);
            if (end == at) break;
            line.y.push_back(value);
        }
        // Stopping before the end means something else stood there: "1 x" stops at " x" and is
        // refused, not cut to one point.
        if (*at != '\0')
            throw nlohmann::json::other_error::create(501, "not numbers: " + y, nullptr);
    }
    return lines;
}
} // namespace

nlohmann::ordered_json picturesJson(const Pictures& pictures) {
    return {{"transfer", linesJson(pictures.transfer)},
            {"transferMissing", textOrNull(pictures.transferMissing)},
            {"renderSeconds", pictures.renderSeconds},
            {"levels", linesJson(pictures.levels)},
            {"levelsMissing", textOrNull(pictures.levelsMissing)},
            {"editorPng", textOrNull(pictures.editorPng)},
            {"editorMissing", textOrNull(pictures.editorMissing)}};
}

// Every key is required: at() throws for a missing one, so an object of another layout gives no
// half-filled pictures.
Pictures picturesOf(const nlohmann::json& object) {
    Pictures pictures;
    pictures.transfer = linesOf(object.at("transfer"));
    pictures.transferMissing = textOf(object.at("transferMissing"));
    pictures.renderSeconds = object.at("renderSeconds").get<double>();
    pictures.levels = linesOf(object.at("levels"));
    pictures.levelsMissing = textOf(object.at("levelsMissing"));
    pictures.editorPng = textOf(object.at("editorPng"));
    pictures.editorMissing = textOf(object.at("editorMissing"));
    return pictures;
}
