/*
 * Holds a render against a reference file, or writes it as the new reference. The constructor
 * checks the paths and reads the reference, hold compares and writes to temporary paths, commit
 * puts the files in place, and report prints the outcome; they are meant to run in that order. An
 * empty updated means comparing, and an empty found after hold means that the layouts differ.
 */
#include "fxhost/cli/reference.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "fxhost/audio/audiosource.h"
#include "fxhost/audio/wavwriter.h"
#include "fxhost/protocol/usageerror.h"
#include "host/hosterror.h"

namespace {
namespace fs = std::filesystem;

// weakly_canonical resolves links and dots but lets the end of the path be missing, as an output
// may not exist yet. If it fails for either path, the plain spellings are compared.
bool samePlace(const std::string& a, const std::string& b) {
    std::error_code errorA;
    std::error_code errorB;
    const fs::path canonicalA = fs::weakly_canonical(a, errorA);
    const fs::path canonicalB = fs::weakly_canonical(b, errorB);
    if (errorA || errorB) return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
    return canonicalA == canonicalB;
}

AudioData readReference(const std::string& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        throw HostError("reference file not found: " + path + " (--update writes it)");
    }
    const auto source = openAudioFile(path);
    AudioData audio{source->channels(), source->sampleRate(), readAll(*source)};
    // Fewer frames than the file announces would otherwise show up as a difference of the render.
    if (audio.frames() != source->frames()) throw HostError("cannot read all of " + path);
    return audio;
}

// "2 channels at 8000 Hz".
std::string layoutOf(const AudioData& audio) {
    return std::to_string(audio.channels) + (audio.channels == 1 ? " channel" : " channels") +
           " at " + std::to_string(audio.sampleRate) + " Hz";
}

// A difference's value and level: "+0.00123 (-58.2 dBFS)".
std::string sizeText(double by) {
    // The level is relative to full scale at 1, so 0.001 gives -60.0 dBFS. A difference of 0 gives
    // minus infinity, but report prints the text only when some sample differs.
    char text[64];
    std::snprintf(text, sizeof text, "%+.6g (%.1f dBFS)", by, 20.0 * std::log10(std::fabs(by)));
    return text;
}

// Where: "1.234500 s, frame 9876, channel 2".
std::string placeText(const AudioDifference& found, int rate) {
    char text[96];
    // Channels count from 0 inside and from 1 in the message; frames count from 0 in both.
    std::snprintf(text, sizeof text, "%.6f s, frame %lld, channel %d",
                  static_cast<double>(found.frame) / rate, found.frame, found.channel + 1);
    return text;
}
} // namespace

std::string diffPath(const std::string& output) {
    // Replaces only the last extension: "take.1.wav" gives "take.1.diff.wav".
    return fs::path(output).replace_extension(".diff.wav").string();
}

Reference::Reference(const ReferenceOptions& options, const std::string& output)
    : options(options), output(output), diff(diffPath(output)) {
    if (samePlace(options.path, output)) {
        throw UsageError("--expect " + options.path +
                         " is the output file; the reference must be a file of its own");
    }
    // Otherwise commit would replace or remove the reference itself.
    if (samePlace(options.path, diff)) {
        throw UsageError("--expect " + options.path + " is where the difference from " + output +
                         " goes; the reference must be a file of its own");
    }
    if (options.update) {
        updated.emplace(options.path);
    } else {
        expected = readReference(options.path);
    }
}

void Reference::hold(const AudioData& written, SampleFormat format) {
    frames = written.frames();
    if (updated) {
        writeWav(updated->temporaryPath(), options.path, written, format);
        return;
    }
    layout = layoutOf(written);
    expectedLayout = layoutOf(*expected);
    // Samples of different layouts cannot be paired, so found stays empty and matches answers
    // false.
    if (layout != expectedLayout) return;
    found = difference(written, *expected, options.tolerance);
    // Taken now because the samples are moved into the difference file below, after which their
    // number is gone.
    compared = static_cast<long long>(found->samples.size());
    if (matches()) return;
    diffFile.emplace(diff);
    const AudioData difference{written.channels, written.sampleRate, std::move(found->samples)};
    writeWav(diffFile->temporaryPath(), diff, difference, SampleFormat::float32);
}

bool Reference::matches() const {
    // The lengths must agree as well: a render that lacks only silent frames at the end exceeds
    // nothing but still does not match.
    return found && found->exceeding == 0 && frames == expected->frames();
}

void Reference::commit() {
    if (updated) updated->commit();
    if (diffFile) {
        diffFile->commit();
        return;
    }
    // Without a new difference file, one left at this path would contradict the result. A file
    // that does not exist is no error for remove.
    std::error_code error;
    fs::remove(diff, error);
    if (error) throw HostError("cannot remove " + diff + " of an earlier run: " + error.message());
}

bool Reference::report() const {
    if (updated) {
        std::printf("wrote the reference %s\n", options.path.c_str());
        return true;
    }
    const char* out = output.c_str();
    const char* ref = options.path.c_str();
    if (!found) {
        std::printf("%s differs from %s: %s against %s; no difference file is written\n", out, ref,
                    layout.c_str(), expectedLayout.c_str());
        return false;
    }
    const std::string largest =
        sizeText(found->largest) + " at " + placeText(*found, expected->sampleRate);
    if (matches()) {
        // A match within a tolerance can still have differing samples, so differing, not
        // exceeding, decides whether it is bit for bit.
        if (found->differing == 0) {
            std::printf("%s matches %s bit for bit\n", out, ref);
        } else {
            std::printf("%s matches %s within %s: %lld of %lld samples differ, by up to %s\n", out,
                        ref, options.tolerance.text.c_str(), found->differing, compared,
                        largest.c_str());
        }
        return true;
    }
    const std::string beyond = options.tolerance.peak == 0.0
                                   ? " (bit for bit)"
                                   : " by more than " + options.tolerance.text;
    std::printf("%s differs from %s: %lld of %lld samples differ%s\n", out, ref, found->exceeding,
                compared, beyond.c_str());
    // Can be 0 here when the lengths alone differ.
    if (found->differing > 0) std::printf("  largest difference %s\n", largest.c_str());
    if (frames != expected->frames()) {
        std::printf("  the render has %lld frames, the reference %lld; missing frames count as "
                    "silence\n",
                    frames, expected->frames());
    }
    std::printf("  the render minus the reference is in %s\n", diff.c_str());
    return false;
}
