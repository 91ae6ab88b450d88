/*
 * Carries one render from options to files on disk and a summary. render reads the whole input
 * into memory, has PluginProbe run it through the effect, converts the result to the output
 * format, and writes, compares and commits it in that order. The converted samples, not the raw
 * ones, serve the file, the reference and the peak out alike, so all three agree on what OUT
 * holds.
 */
#include "fxhost/cli/render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fxhost/audio/audiosource.h"
#include "fxhost/audio/wavwriter.h"
#include "fxhost/cli/automationfile.h"
#include "fxhost/cli/progress.h"
#include "fxhost/cli/reference.h"
#include "fxhost/client/probeclient.h"
#include "fxhost/command/outputfile.h"
#include "host/hosterror.h"

namespace {
// Files longer than this many seconds show their progress.
constexpr long long kLongSeconds = 10;

// A --sample-rate equal to the file's own rate passes; only a different one throws, as nothing
// here resamples.
std::unique_ptr<AudioSource> openSource(const RenderOptions& options) {
    if (options.input.empty()) return demoSignal(options.sampleRate.value_or(kDemoSampleRate));
    auto source = openAudioFile(options.input);
    if (options.sampleRate && *options.sampleRate != source->sampleRate()) {
        throw HostError("--sample-rate applies to the demo signal; " + options.input +
                        " plays at its own rate of " + std::to_string(source->sampleRate()) +
                        " Hz");
    }
    return source;
}

// Infinities and NaN are skipped, so one bad sample does not hide the peak of the rest; empty
// input gives 0.
float peakOf(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (const float sample : samples) {
        if (std::isfinite(sample)) peak = std::max(peak, std::fabs(sample));
    }
    return peak;
}

// A peak as the summary shows it, and its level in decibels (-inf for
// silence): four decimals from 0.001 to below 10000, and silence; five
// significant digits with an exponent for any other, so that no peak takes
// more than 10 characters.
std::string level(float peak) {
    // 0.5 gives "0.5000 (-6.0 dBFS)" and 0.00005 gives "5.0000e-05 (-86.0 dBFS)". Silence counts
    // as decimal because its logarithm is -inf, which prints as such.
    const bool decimals = peak == 0.0f || (peak >= 1e-3f && peak < 1e4f);
    char text[64]; // the longest is "1.4013e-45 (-897.1 dBFS)"
    std::snprintf(text, sizeof text, decimals ? "%.4f (%.1f dBFS)" : "%.4e (%.1f dBFS)",
                  static_cast<double>(peak), 20.0 * std::log10(peak));
    return text;
}
} // namespace

void printRenderSummary(std::FILE* out, const RenderSummary& summary, const RenderResult& result) {
    const int rate = summary.sampleRate;
    const double audioSeconds = static_cast<double>(result.frames) / rate;
    // The floor of 1e-9 s keeps the division defined when the measured time is zero; 10 s of audio
    // in 0.5 s shows as 20x.
    std::fprintf(out,
                 "%s: %lld frames, %d channels at %d Hz from %s; peak in %s, peak out %s; "
                 "%.2f s of audio in %.3f s (%.0fx realtime)\n",
                 summary.output.c_str(), result.frames, result.outputs, rate,
                 summary.source.c_str(), level(summary.peakIn).c_str(),
                 level(summary.peakOut).c_str(), audioSeconds, result.seconds,
                 audioSeconds / std::max(result.seconds, 1e-9));
    if (result.tailFrames > 0 || result.latency > 0) {
        std::fprintf(out,
                     "tail %lld frames (%.3f s) past the input, %lld reported; latency %lld "
                     "frames%s\n",
                     result.tailFrames, static_cast<double>(result.tailFrames) / rate,
                     result.reportedTail, result.latency,
                     summary.compensated ? ", compensated" : "");
    }
    std::fflush(out);
}

bool render(const RenderOptions& options) {
    const PluginProbe plugin(options.plugin, options.probeFolders, options.loadTimeout);
    const auto source = openSource(options);
    const int rate = source->sampleRate();
    OutputFile output(options.output);
    std::optional<Reference> reference;
    // Built before the render, so that an unusable REF ends the command before any time goes into
    // rendering.
    if (!options.reference.path.empty()) reference.emplace(options.reference, options.output);

    RenderRequest request;
    request.input = readAll(*source);
    request.channels = source->channels();
    request.sampleRate = rate;
    request.blockSizes = options.blockSizes;
    request.settings = options.settings;
    if (!options.automationFile.empty()) {
        request.automation = readAutomationFile(options.automationFile, rate);
    }
    request.splitBlocks = options.splitBlocks;
    // Seconds become frames at the input's rate: 10 s at 44100 Hz are 441000 frames.
    request.tailMax = std::llround(options.tailMaxSeconds * rate);
    request.compensate = options.compensate;
    request.inputName = source->name();
    const long long total = source->frames();
    Progress progress(total, total >= kLongSeconds * rate);
    // A tail carries the render past the input's end, so the count is held at total, the length
    // Progress was given.
    request.progress = [&](long long frames) { progress.advance(std::min(frames, total)); };
    const RenderResult result = plugin.render(request);

    const AudioData written{result.outputs, rate, asWritten(result.output, options.format)};
    // The render goes to a temporary path first, and hold runs before either commit: if writing or
    // comparing throws, OUT has not been put in place.
    writeWav(output.temporaryPath(), options.output, written, options.format.sample);
    if (reference) reference->hold(written, options.format.sample);
    output.commit();
    if (reference) reference->commit();

    printRenderSummary(stdout,
                       {options.output, source->name(), rate, peakOf(request.input),
                        peakOf(written.samples), options.compensate},
                       result);
    return !reference || reference->report();
}
