// fxhost render's reference: a file the render, as written to OUT, must
// match within a tolerance (--expect), or that the render replaces
// (--update). Where they differ, the difference goes beside OUT as a file of
// its own for listening and plotting.
#pragma once

#include <optional>
#include <string>

#include "fxhost/audio/audiodata.h"
#include "fxhost/audio/audiodifference.h"
#include "fxhost/audio/sampleformat.h"
#include "fxhost/audio/tolerance.h"
#include "fxhost/command/outputfile.h"

struct ReferenceOptions {
    std::string path; // --expect REF; empty: no reference
    Tolerance tolerance;
    bool update = false; // write REF instead of comparing with it
};

// Where the difference of OUT from its reference goes: OUT with its
// extension replaced, out/demo.wav -> out/demo.diff.wav.
std::string diffPath(const std::string& output);

class Reference {
public:
    // Reads REF, or with --update makes sure that it can be written, before
    // anything is rendered. Throws HostError when REF is missing or cannot be
    // read or written, UsageError when it names OUT or OUT's diff file.
    Reference(const ReferenceOptions& options, const std::string& output);

    // Holds the render, as OUT holds it, against REF, writing the difference
    // when they differ in their samples; with --update writes it as REF in
    // OUT's format. Nothing is in place before commit().
    void hold(const AudioData& written, SampleFormat format);
    // Puts REF or the diff file in place, and removes a diff file of an
    // earlier run that this run does not replace.
    void commit();
    // Prints the outcome; answers whether the render matches (with --update
    // it does).
    bool report() const;

private:
    // Whether the render has REF's layout and length and every sample
    // agrees.
    bool matches() const;

    ReferenceOptions options;
    std::string output;
    std::string diff;
    std::optional<AudioData> expected;
    std::optional<OutputFile> updated;
    std::optional<OutputFile> diffFile;
    // What hold found: the render's length, its layout and REF's, and where
    // the layouts are the same the samples' difference.
    long long frames = 0;
    long long compared = 0;
    std::string layout;
    std::string expectedLayout;
    std::optional<AudioDifference> found;
};
