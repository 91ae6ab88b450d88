/*
 * Reduces what fxhost curve and fxhost render wrote to short lines of points for a chart.
 * transferOf picks points out of each measured curve, while readLevels makes the demo signal anew
 * and measures it and the rendered audio over one time axis. Their numbers pass through rounded()
 * on the way. Input that cannot be used ends in a HostError, which PictureJob turns into the
 * reason a picture is missing.
 */
#include "fxhost/scan/picturefiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "fxhost/audio/audiosource.h"
#include "host/hosterror.h"

namespace {
constexpr std::size_t kIntervals = 200;

// The value to 4 significant digits, as the cache writes it, so that a
// picture drawn from the cache is the one drawn first.
float rounded(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return std::strtof(text, nullptr);
}

// The level in dB of the frames [from, to) of interleaved samples, every
// channel together; silence for none.
float levelOf(const std::vector<float>& samples, int channels, long long from, long long to) {
    const long long frames = static_cast<long long>(samples.size()) / channels;
    // Clamping empties a window that lies past the end of the shorter signal, so it counts as
    // silence and the division below never sees a count of 0.
    from = std::min(from, frames);
    to = std::min(to, frames);
    if (to <= from) return kSilenceDb;
    double sum = 0.0;
    for (long long k = from * channels; k < to * channels; ++k) {
        sum += static_cast<double>(samples[static_cast<std::size_t>(k)]) *
               samples[static_cast<std::size_t>(k)];
    }
    // The mean square: samples that are all 0.5 give 0.25, and 10 * log10(0.25) is kept as -6.021.
    const double power = sum / static_cast<double>((to - from) * channels);
    // Must come before std::max, which would answer kSilenceDb for NaN and draw broken output as
    // silence.
    if (!std::isfinite(power)) return std::numeric_limits<float>::quiet_NaN();
    return std::max(kSilenceDb, rounded(10.0 * std::log10(power)));
}

PictureLine levelLine(std::string name, const std::vector<float>& samples, int channels,
                      long long frames) {
    PictureLine line{std::move(name), {}};
    for (std::size_t w = 0; w < kIntervals; ++w) {
        // Neighbouring windows share an edge, so no frame is skipped or counted twice: 1000 frames
        // give windows of 5. Below 200 frames some windows are empty and read as silence.
        const auto edge = [&](std::size_t k) {
            return static_cast<long long>(static_cast<double>(frames) * static_cast<double>(k) /
                                          kIntervals);
        };
        line.y.push_back(levelOf(samples, channels, edge(w), edge(w + 1)));
    }
    return line;
}
} // namespace

std::vector<PictureLine> transferOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // Without exceptions, a missing or malformed file gives a discarded value, on which
    // at("outputs") throws into the catch below.
    const nlohmann::json points = nlohmann::json::parse(file, nullptr, false);
    std::vector<PictureLine> lines;
    try {
        for (const nlohmann::json& output : points.at("outputs")) {
            const nlohmann::json& y = output.at("y");
            // Also keeps y.size() - 1 from wrapping around for an empty array.
            if (y.size() < 2) throw HostError("fxhost curve measured fewer than 2 points");
            PictureLine& line = lines.emplace_back();
            line.name = output.at("name").get<std::string>();
            for (std::size_t k = 0; k <= kIntervals; ++k) {
                // Integer division spreads 201 picks from the first point to the last: of 1001
                // points it takes every fifth, and of fewer than 201 it repeats some.
                const nlohmann::json& value = y.at(k * (y.size() - 1) / kIntervals);
                line.y.push_back(value.is_number() ? rounded(value.get<double>())
                                                   : std::numeric_limits<float>::quiet_NaN());
            }
        }
    } catch (const nlohmann::json::exception&) {
        throw HostError("fxhost curve wrote no readable points");
    }
    if (lines.empty()) throw HostError("fxhost curve measured no output");
    return lines;
}

void readLevels(const std::string& path, Pictures& pictures) {
    const std::unique_ptr<AudioSource> output = openAudioFile(path);
    const std::unique_ptr<AudioSource> input = demoSignal(output->sampleRate());
    // The longer of the two sets the axis, so a tail the plug-in adds stays visible against a
    // silent input.
    const long long frames = std::max(output->frames(), input->frames());
    if (frames == 0) throw HostError("fxhost render wrote no audio");
    pictures.renderSeconds = static_cast<double>(frames) / output->sampleRate();
    pictures.levels = {levelLine("input", readAll(*input), input->channels(), frames),
                       levelLine("output", readAll(*output), output->channels(), frames)};
}
