/*
 * Declares the render command's options and turns what was parsed into the RenderOptions that
 * render takes. Some options write straight into options, while those that need converting or
 * combining land in members of their own. settle merges these into options after parsing, and run
 * calls it before rendering.
 */
#include "fxhost/cli/rendercommand.h"

#include <CLI/CLI.hpp>
#include <map>

#include "fxhost/audio/tolerance.h"
#include "fxhost/cli/pluginoptions.h"
#include "fxhost/command/exitstatus.h"
#include "fxhost/protocol/blocksizes.h"
#include "fxhost/protocol/usageerror.h"

namespace {
// The keys serve twice: as the words --format accepts and for the lookup in settle.
const std::map<std::string, SampleFormat> kSampleFormats{
    {"16", SampleFormat::pcm16}, {"24", SampleFormat::pcm24}, {"float", SampleFormat::float32}};
} // namespace

// Only registers options: CLI11 keeps references to the members and fills them when the command
// line is parsed, so the values mean nothing for a run until then, and the object must outlive the
// parsing.
RenderCommand::RenderCommand(CLI::App& app)
    : Command(app.add_subcommand(
          "render", "run an audio file, or the demo signal, through the effect into a WAV file "
                    "(16- or 24-bit PCM or 32-bit float), and hold it against a reference file; "
                    "exit status 1 when it differs")) {
    command->add_option("PLUGIN", options.plugin, kPluginHelp)->required();
    command
        ->add_option("AUDIO", files,
                     "the input, any format libsndfile reads (a mono file feeds every input; "
                     "without IN, a rising sine demo signal), and the output")
        ->required()
        ->expected(1, 2)
        ->type_name("[IN] OUT");
    addParameterOption(command, parameters);
    addLoadTimeoutOption(command, options.loadTimeout);
    CLI::Option* blockOption = command->add_option("--block", blockSize, "frames per block")
                                   ->capture_default_str()
                                   ->check(CLI::Range(1, kLargestBlock));
    // Excludes --block because both set the block size; --block's default does not count as given,
    // so --block-sizes works alone.
    command
        ->add_option("--block-sizes", blockSizes,
                     "frames per block, N or drawn for each block from MIN to MAX (with --seed)")
        ->type_name("N|random:MIN-MAX")
        ->excludes(blockOption);
    command
        ->add_option("--seed", seed,
                     "seed of the random block sizes and of the dither: the same seed gives the "
                     "same file")
        ->capture_default_str();
    command
        ->add_option("--automation", options.automationFile,
                     "move parameters during the render: lines of TIME (frames, or seconds "
                     "ending in s) PARAMETER (index or name) VALUE (0 to 1) [step|line]")
        ->type_name("FILE");
    command->add_flag("--split-blocks", options.splitBlocks,
                      "cut blocks at each automation point, so that it lands on its frame "
                      "(default: on the first frame of its block, as hosts deliver it)");
    CLI::Option* tailMaxOption =
        command
            ->add_option("--tail-max", options.tailMaxSeconds,
                         "seconds the render may go on after the input while the effect rings "
                         "on: the tail it reports, and until 100 ms under -120 dBFS")
            ->capture_default_str()
            ->check(CLI::Range(0.0, 3600.0));
    // Excludes --tail-max, since settle turns this flag into a tail limit of 0 and would override
    // the seconds given.
    command->add_flag("--no-tail", noTail, "stop with the input")->excludes(tailMaxOption);
    command->add_flag("--compensate", options.compensate,
                      "drop the effect's initial delay from the start and render as many "
                      "frames more at the end");
    // The option is kept because sampleRate holds a default: its value alone cannot tell settle
    // whether the user gave a rate. The upper bound, 1 << 22, is 4194304 Hz.
    rateOption =
        command->add_option("--sample-rate", sampleRate, "sample rate of the demo signal, in Hz")
            ->capture_default_str()
            ->check(CLI::Range(1, 1 << 22));
    command
        ->add_option("--format", format,
                     "OUT's samples: 16- or 24-bit PCM, rounded to the nearest step and clipped "
                     "at full scale, or 32-bit float as rendered")
        ->check(CLI::IsMember(kSampleFormats))
        ->capture_default_str();
    command->add_flag(
        "--dither", dither,
        "add triangular dither of up to one step each way before rounding (--format 16 only)");
    CLI::Option* expectOption =
        command
            ->add_option("--expect", options.reference.path,
                         "hold OUT, as written, against this reference file: where they differ "
                         "OUT.diff.wav gets the render minus the reference, and fxhost exits "
                         "with status 1")
            ->type_name("REF");
    // Needs --expect, as there is nothing to tolerate without a reference. The option is kept so
    // that settle parses the text only when it was given.
    toleranceOption = command->add_option("--tolerance", tolerance, kToleranceHelp)
                          ->type_name("T")
                          ->needs(expectOption);
    command
        ->add_flag("--update", options.reference.update,
                   "write OUT as the reference file REF, in OUT's format, instead of comparing")
        ->needs(expectOption);
}

// Expects a finished parse, as it relies on the counts and checks of the options.
void RenderCommand::settle() {
    options.settings = parameterSettings(parameters);
    // With two files the first is the input and the last the output. With one, front and back are
    // the same file, so it is taken as OUT alone and the empty input selects the demo signal.
    if (files.size() == 2) options.input = files.front();
    options.output = files.back();
    // Left unset unless given, since openSource refuses a rate that differs from an input file's,
    // and the default of 44100 would then reject a 48000 Hz file.
    if (rateOption->count() > 0) options.sampleRate = sampleRate;
    // A single size is a range with equal ends: --block 256 gives 256 to 256.
    options.blockSizes = blockSizes.empty() ? BlockSizes{blockSize, blockSize}
                                            : parseBlockSizes(blockSizes, kLargestBlock);
    // Set after the assignment above, which replaces the whole BlockSizes and would drop a seed
    // stored earlier.
    options.blockSizes.seed = seed;
    if (noTail) options.tailMaxSeconds = 0.0;
    // at finds its key: the option's check admits only the map's keys, and the default "float" is
    // one of them.
    options.format.sample = kSampleFormats.at(format);
    if (dither && options.format.sample != SampleFormat::pcm16) {
        throw UsageError("--dither applies to --format 16 only; 24-bit words and floats are "
                         "written without dither");
    }
    // The seed reaches the format only with --dither, though the same number seeds the block sizes
    // in either case.
    if (dither) options.format.ditherSeed = seed;
    if (toleranceOption->count() > 0) options.reference.tolerance = parseTolerance(tolerance);
}

// A render without a reference answers true, so only a mismatch gives kExitCheckFailed; failures
// leave as exceptions.
int RenderCommand::run(const std::vector<std::string>& probeFolders) {
    options.probeFolders = probeFolders;
    settle();
    return render(options) ? kExitDone : kExitCheckFailed;
}
