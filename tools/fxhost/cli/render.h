// fxhost render: runs an audio file, or the demo signal, through a plug-in
// as a host does and writes the result as a WAV file of 16- or 24-bit words
// or 32-bit floats; optionally holds it against a reference file.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "fxhost/audio/sampleformat.h"
#include "fxhost/cli/reference.h"
#include "fxhost/client/probeclient.h"
#include "fxhost/protocol/blocksizes.h"
#include "fxhost/protocol/parametersetting.h"

struct RenderOptions {
    std::string plugin;
    std::string input; // empty for the demo signal
    std::string output;
    OutputFormat format;
    // The reference to hold the output against, or to write.
    ReferenceOptions reference;
    std::vector<ParameterSetting> settings;
    BlockSizes blockSizes;
    // Parameters moved during the render (--automation), and whether blocks
    // are cut at each point (--split-blocks).
    std::string automationFile;
    bool splitBlocks = false;
    // How long the render may go on after the input while the effect rings
    // on; 0: it stops with the input.
    double tailMaxSeconds = 10.0;
    // Drop the effect's initial delay from the start (--compensate).
    bool compensate = false;
    std::optional<int> sampleRate; // the demo signal's rate; a file brings its own
    // How long a plug-in may take to load before it counts as unloadable.
    unsigned loadTimeout = kLoadTimeoutSeconds;
    // Folders searched for the probe before fxhost's own places (--probes).
    std::vector<std::string> probeFolders;
};

constexpr int kDemoSampleRate = 44100;

// What a render's summary tells besides the probe's result.
struct RenderSummary {
    std::string output;
    // The input's name: its file, or the demo signal.
    std::string source;
    int sampleRate;
    float peakIn;
    float peakOut; // as written, in the output file's format
    bool compensated;
};

// Writes to out the line on a finished render (frames, channels, rate, the
// peaks in and out, how fast it ran), and one on its tail and latency where
// it has either.
void printRenderSummary(std::FILE* out, const RenderSummary& summary, const RenderResult& result);

// Prints a one-line summary, and with a reference whether the output matches
// it; answers false when it differs. Throws HostError, writing nothing, on
// failure.
bool render(const RenderOptions& options);
