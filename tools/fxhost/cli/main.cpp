// fxhost: the command-line host. It shows what a host reads from a plug-in,
// renders audio through it, draws its transfer curve and checks that it keeps
// the plug-in contract.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>

#include "fxhost/audio/sampleformat.h"
#include "fxhost/audio/tolerance.h"
#include "fxhost/cli/check.h"
#include "fxhost/cli/checklist.h"
#include "fxhost/cli/checkoptions.h"
#include "fxhost/cli/compare.h"
#include "fxhost/cli/curve.h"
#include "fxhost/cli/exitstatus.h"
#include "fxhost/cli/info.h"
#include "fxhost/cli/render.h"
#include "fxhost/cli/replay.h"
#include "fxhost/process/signalscope.h"
#include "fxhost/protocol/protocol.h"
#include "fxhost/protocol/usageerror.h"
#include "fxhost/scan/scancommand.h"
#include "host/hosterror.h"

namespace {
// A positional that takes a range of values, such as render's "[IN] OUT",
// shows its type name in the usage line.
class UsageFormatter : public CLI::Formatter {
public:
    // The parser's count of expected values tells the two cases apart: render's AUDIO takes 1 to
    // 2, so its usage reads [IN] OUT, while PLUGIN takes exactly one and keeps the library's own
    // form.
    std::string make_option_usage(const CLI::Option* option) const override {
        if (option->get_expected_min() != option->get_expected_max()) {
            return option->get_type_name();
        }
        return CLI::Formatter::make_option_usage(option);
    }
};

// What a PLUGIN argument names.
constexpr const char* kPluginHelp =
    "plug-in library, or LIBRARY:ID for one plug-in of a shell library";

// The largest block render hands over.
constexpr int kLargestBlock = 1 << 20;

// Each --param takes exactly one value. Without allow_extra_args(false) a vector option would go
// on swallowing words, and in "--param 0=0.5 gain.so out.wav" the plug-in and the output would be
// read as settings. The texts are stored raw here; parameterSettings reads them after the parse.
CLI::Option* addParameterOption(CLI::App* command, std::vector<std::string>& texts) {
    return command
        ->add_option("--param", texts,
                     "set parameter INDEX to VALUE (0 to 1) before processing; repeatable")
        ->type_name("INDEX=VALUE")
        ->allow_extra_args(false);
}

// --timeout of a command that loads a plug-in for what it reads or renders.
void addLoadTimeoutOption(CLI::App* command, unsigned& seconds) {
    // capture_default_str shows the value that seconds holds at this moment as the default, so the
    // caller must initialise it before the call. The parser also keeps the reference, so the
    // variable has to live until the parse is over.
    command
        ->add_option("--timeout", seconds,
                     "seconds a plug-in may take to load (its library, its entry and effOpen) "
                     "before it counts as unloadable")
        ->capture_default_str()
        ->check(CLI::Range(1, 3600));
}

// The keys are the words --format accepts, and main looks the chosen word up here again after the
// parse. The initial value of renderFormat must be one of them too.
const std::map<std::string, SampleFormat> kSampleFormats{
    {"16", SampleFormat::pcm16}, {"24", SampleFormat::pcm24}, {"float", SampleFormat::float32}};

constexpr const char* kToleranceHelp =
    "the largest difference of a sample at which renders still agree: a level (-96dBFS or "
    "-96dB), steps of a 16- or 24-bit word (2@16bit, 1@24bit) or an absolute amount (0.0001; "
    "full scale is 1); default: bit for bit";

// Keeps the order of the command line. A malformed text makes parseParameterSetting throw, so main
// calls this inside the try block that turns exceptions into exit statuses.
std::vector<ParameterSetting> parameterSettings(const std::vector<std::string>& texts) {
    std::vector<ParameterSetting> settings;
    for (const std::string& text : texts) settings.push_back(parseParameterSetting(text));
    return settings;
}
} // namespace

// Works in three stages: it declares the commands with each option bound to a local variable,
// parses the command line into those variables, then runs the chosen command and turns its result
// or exception into an exit status. The parser holds references to the variables, so they must all
// be declared out here and outlive app.parse.
int main(int argc, char** argv) {
    // The one place that decides what an interrupt, termination or hang-up
    // does: it ends fxhost, with the probe it runs, unless a command stops
    // its own children first (scan).
    const SignalScope signals;
    CLI::App app{
        "fxhost: loads a plug-in library and shows, renders, plots, checks or compares its effect"};
    // Exactly one command must be given, so at most one of the branches after the parse runs.
    app.require_subcommand(1);
    // Set before any command is added, because a subcommand takes over its parent's formatter when
    // it is created; a later call would leave the commands' usage lines in the library's form.
    app.formatter(std::make_shared<UsageFormatter>());
    std::string probeFolder;
    // An option of fxhost itself and not of a command, so it is given before the command's name.
    app.add_option("--probes", probeFolder,
                   "the folder holding the probes (fxprobe-TARGET), searched first")
        ->type_name("DIR");
    app.footer(kExitStatusHelp);

    std::string infoPlugin;
    unsigned infoLoadTimeout = kLoadTimeoutSeconds;
    CLI::App* infoCommand = app.add_subcommand(
        "info", "show the record's fields, the effect's texts and a table of its parameters");
    infoCommand->add_option("PLUGIN", infoPlugin, kPluginHelp)->required();
    addLoadTimeoutOption(infoCommand, infoLoadTimeout);

    RenderOptions renderOptions;
    std::vector<std::string> renderFiles;
    std::vector<std::string> renderParameters;
    // Only the default that the help shows. It reaches renderOptions only when --sample-rate was
    // really given, which rateOption tells after the parse.
    int sampleRate = kDemoSampleRate;
    std::string renderFormat = "float";
    bool dither = false;
    std::string renderTolerance;
    CLI::App* renderCommand = app.add_subcommand(
        "render", "run an audio file, or the demo signal, through the effect into a WAV file "
                  "(16- or 24-bit PCM or 32-bit float), and hold it against a reference file; "
                  "exit status 1 when it differs");
    renderCommand->add_option("PLUGIN", renderOptions.plugin, kPluginHelp)->required();
    // Positionals are filled in the order they are added, so PLUGIN takes the first word and AUDIO
    // the rest. One word is the output alone; with two, the input comes first.
    renderCommand
        ->add_option("AUDIO", renderFiles,
                     "the input, any format libsndfile reads (a mono file feeds every input; "
                     "without IN, a rising sine demo signal), and the output")
        ->required()
        ->expected(1, 2)
        ->type_name("[IN] OUT");
    addParameterOption(renderCommand, renderParameters);
    addLoadTimeoutOption(renderCommand, renderOptions.loadTimeout);
    // Starts from the render options' own default, so that the help and an unchanged render agree
    // on one number.
    int blockSize = renderOptions.blockSizes.min;
    CLI::Option* blockOption = renderCommand->add_option("--block", blockSize, "frames per block")
                                   ->capture_default_str()
                                   ->check(CLI::Range(1, kLargestBlock));
    // Stays empty unless --block-sizes is given, which is how the code after the parse chooses
    // between it and --block. The two exclude each other, so neither can silently override the
    // other.
    std::string blockSizes;
    renderCommand
        ->add_option("--block-sizes", blockSizes,
                     "frames per block, N or drawn for each block from MIN to MAX (with --seed)")
        ->type_name("N|random:MIN-MAX")
        ->excludes(blockOption);
    std::uint32_t renderSeed = 0;
    renderCommand
        ->add_option("--seed", renderSeed,
                     "seed of the random block sizes and of the dither: the same seed gives the "
                     "same file")
        ->capture_default_str();
    renderCommand
        ->add_option("--automation", renderOptions.automationFile,
                     "move parameters during the render: lines of TIME (frames, or seconds "
                     "ending in s) PARAMETER (index or name) VALUE (0 to 1) [step|line]")
        ->type_name("FILE");
    renderCommand->add_flag("--split-blocks", renderOptions.splitBlocks,
                            "cut blocks at each automation point, so that it lands on its frame "
                            "(default: on the first frame of its block, as hosts deliver it)");
    CLI::Option* tailMaxOption =
        renderCommand
            ->add_option("--tail-max", renderOptions.tailMaxSeconds,
                         "seconds the render may go on after the input while the effect rings "
                         "on: the tail it reports, and until 100 ms under -120 dBFS")
            ->capture_default_str()
            ->check(CLI::Range(0.0, 3600.0));
    // Kept as a flag of its own and turned into a tail of 0 seconds after the parse; excluding
    // --tail-max keeps a given length from being lost that way.
    bool noTail = false;
    renderCommand->add_flag("--no-tail", noTail, "stop with the input")->excludes(tailMaxOption);
    renderCommand->add_flag("--compensate", renderOptions.compensate,
                            "drop the effect's initial delay from the start and render as many "
                            "frames more at the end");
    // The option is kept so that its count can be asked later: the variable alone cannot tell a
    // given rate from an equal default. The upper limit is 1 << 22, or 4194304 Hz.
    CLI::Option* rateOption =
        renderCommand
            ->add_option("--sample-rate", sampleRate, "sample rate of the demo signal, in Hz")
            ->capture_default_str()
            ->check(CLI::Range(1, 1 << 22));
    // IsMember checks against the map's keys, and renderFormat keeps the word itself. An unknown
    // word is refused during the parse.
    renderCommand
        ->add_option("--format", renderFormat,
                     "OUT's samples: 16- or 24-bit PCM, rounded to the nearest step and clipped "
                     "at full scale, or 32-bit float as rendered")
        ->check(CLI::IsMember(kSampleFormats))
        ->capture_default_str();
    // Whether it fits --format depends on that option's value, which excludes and needs cannot
    // express, so the check follows after the parse.
    renderCommand->add_flag(
        "--dither", dither,
        "add triangular dither of up to one step each way before rounding (--format 16 only)");
    CLI::Option* expectOption =
        renderCommand
            ->add_option("--expect", renderOptions.reference.path,
                         "hold OUT, as written, against this reference file: where they differ "
                         "OUT.diff.wav gets the render minus the reference, and fxhost exits "
                         "with status 1")
            ->type_name("REF");
    // Needs --expect, since without a reference there is nothing to hold the render against.
    CLI::Option* renderToleranceOption =
        renderCommand->add_option("--tolerance", renderTolerance, kToleranceHelp)
            ->type_name("T")
            ->needs(expectOption);
    renderCommand
        ->add_flag("--update", renderOptions.reference.update,
                   "write OUT as the reference file REF, in OUT's format, instead of comparing")
        ->needs(expectOption);

    CurveOptions curveOptions;
    std::vector<std::string> curveParameters;
    CLI::App* curveCommand = app.add_subcommand(
        "curve", "draw the effect's transfer curve, output against input from -1 to +1, as SVG");
    curveCommand->add_option("PLUGIN", curveOptions.plugin, kPluginHelp)->required();
    curveCommand
        ->add_option("OUT", curveOptions.output,
                     "the SVG file to write; a name ending in .json gets the measured points "
                     "as JSON instead")
        ->required();
    addParameterOption(curveCommand, curveParameters);
    addLoadTimeoutOption(curveCommand, curveOptions.loadTimeout);

    std::string checkPlugin;
    CheckOptions checkOptions;
    // The whole command line, program name included; the null pointer that ends argv is left out.
    checkOptions.arguments.assign(argv, argv + argc);
    bool listChecksWanted = false;
    CLI::App* checkCommand = app.add_subcommand(
        "check",
        "run the contract checks, each in a probe process of its own, as PASS, WARN (a deviation "
        "hosts tolerate) or FAIL; exit status 0 when none fails");
    checkCommand->footer(kExitStatusHelp);
    // Not marked as required, because --list works without a plug-in. The case where it is missing
    // is caught by hand after the parse.
    CLI::Option* pluginOption = checkCommand->add_option(
        "PLUGIN", checkPlugin, std::string(kPluginHelp) + " (required but with --list)");
    // Must come before --list is added, which names three of this set's options as excluded.
    CheckOptionSet checkOptionSet(checkCommand, checkOptions);
    addReportOptions(checkCommand, checkOptions.reports);
    checkCommand
        ->add_flag("--list", listChecksWanted,
                   "name the checks, each with what it does (with --json and no FILE: as JSON, "
                   "each check's name, description and level)")
        ->excludes(pluginOption, checkOptionSet.onlyOption, checkOptionSet.skipOption,
                   checkOptionSet.seedOption);
    // --json's FILE may be left out, to ask --list for JSON.
    CLI::Option* jsonOption = checkCommand->get_option("--json");
    // With the value left out, --json still counts as given while reports.json stays empty; the
    // code after the parse tells the two forms apart by that. The option has to exist by now, as
    // get_option throws for an unknown name.
    jsonOption->expected(0, 1);

    // Excluding --list by name works only because that option was added above; the library throws
    // for a name it does not know.
    checkCommand
        ->add_option("--repro", checkOptions.reproFolder,
                     "write the calls of each failing check to DIR/NAME.trace, for fxhost replay")
        ->type_name("DIR")
        ->excludes("--list");

    ReplayOptions replayOptions;
    CLI::App* replayCommand = app.add_subcommand(
        "replay", "play a trace of a check's calls (check --repro) to the plug-in in a minimal "
                  "host without guards and show whether the fault shows; exit status 1 when it "
                  "does, 0 when the calls ran clean");
    replayCommand->footer(kExitStatusHelp);
    replayCommand->add_option("TRACE", replayOptions.trace, "the trace")->required();
    replayCommand->add_option("PLUGIN", replayOptions.plugin, kPluginHelp)->required();
    // Bounds the whole replay, unlike the --timeout of the commands that use addLoadTimeoutOption,
    // which bounds loading alone.
    replayCommand
        ->add_option("--timeout", replayOptions.timeoutSeconds,
                     "seconds the replay may run before it counts as hung")
        ->capture_default_str()
        ->check(CLI::Range(1, 3600));

    CompareOptions compareOptions;
    std::string compareTolerance;
    CLI::App* compareCommand = app.add_subcommand(
        "compare", "hold two builds of a plug-in against each other (such as two targets'): "
                   "record, texts, displays, programs, chunks and renders; exit status 0 when "
                   "nothing differs");
    compareCommand->add_option("A", compareOptions.a, kPluginHelp)->required();
    compareCommand->add_option("B", compareOptions.b, kPluginHelp)->required();
    // Kept so that the tolerance text is parsed only when it was given; otherwise the default in
    // compareOptions stands.
    CLI::Option* toleranceOption =
        compareCommand->add_option("--tolerance", compareTolerance, kToleranceHelp)->type_name("T");
    addLoadTimeoutOption(compareCommand, compareOptions.loadTimeout);
    addReportOptions(compareCommand, compareOptions.reports);
    compareOptions.arguments.assign(argv, argv + argc);

    // Gets app before the parse and is asked after it whether its command was chosen.
    ScanCommand scanCommand(app, {argv, argv + argc});

    // Declared outside the try block because the branch that lists the checks needs it as well.
    bool jsonWithoutFile = false;
    try {
        app.parse(argc, argv);
        // A command converts to true once it was parsed. Throwing the library's own error inside
        // this try block gives a missing PLUGIN the same message and exit status as an error the
        // parser finds itself.
        if (*checkCommand && !listChecksWanted && checkPlugin.empty()) {
            throw CLI::RequiredError("PLUGIN");
        }
        // True for "check --list --json", false for "check --list --json out.json". Without --list
        // a bare --json has no file to write to and is refused just below.
        jsonWithoutFile = jsonOption->count() > 0 && checkOptions.reports.json.empty();
        if (*checkCommand && !listChecksWanted && jsonWithoutFile) {
            throw CLI::ArgumentMismatch::TypedAtLeast(jsonOption->get_name(), 1,
                                                      jsonOption->get_type_name());
        }
    } catch (const CLI::ParseError& error) {
        // A request for help also arrives as a ParseError; app.exit prints the text and returns 0
        // for it. The library's various other codes are all folded into kExitUsage.
        return app.exit(error) == 0 ? kExitDone : kExitUsage;
    }
    // Without --probes the list is empty rather than holding one empty path.
    const std::vector<std::string> probeFolders =
        probeFolder.empty() ? std::vector<std::string>{} : std::vector<std::string>{probeFolder};
    renderOptions.probeFolders = probeFolders;
    curveOptions.probeFolders = probeFolders;
    checkOptions.probeFolders = probeFolders;
    compareOptions.probeFolders = probeFolders;
    replayOptions.probeFolders = probeFolders;
    try {
        if (*infoCommand) info(infoPlugin, probeFolders, infoLoadTimeout);
        if (*renderCommand) {
            renderOptions.settings = parameterSettings(renderParameters);
            // With a single file, front and back are the same element, the output; the input must
            // then stay unset, which selects the demo signal.
            if (renderFiles.size() == 2) renderOptions.input = renderFiles.front();
            renderOptions.output = renderFiles.back();
            if (rateOption->count() > 0) renderOptions.sampleRate = sampleRate;
            // --block 512 becomes the range 512 to 512, so each block has that size. A
            // --block-sizes text is held to the same upper limit as --block.
            renderOptions.blockSizes = blockSizes.empty()
                                           ? BlockSizes{blockSize, blockSize}
                                           : parseBlockSizes(blockSizes, kLargestBlock);
            // Has to follow the assignment above, which replaces the whole structure and would
            // overwrite a seed set earlier.
            renderOptions.blockSizes.seed = renderSeed;
            if (noTail) renderOptions.tailMaxSeconds = 0.0;
            // Cannot miss: the word is either the default "float" or one that IsMember accepted.
            renderOptions.format.sample = kSampleFormats.at(renderFormat);
            if (dither && renderOptions.format.sample != SampleFormat::pcm16) {
                throw UsageError("--dither applies to --format 16 only; 24-bit words and floats "
                                 "are written without dither");
            }
            // Set only when dither is wanted; the same number also seeds the block sizes.
            if (dither) renderOptions.format.ditherSeed = renderSeed;
            if (renderToleranceOption->count() > 0) {
                renderOptions.reference.tolerance = parseTolerance(renderTolerance);
            }
            // False means the render differs from its reference. Otherwise control runs on to the
            // kExitDone at the end.
            if (!render(renderOptions)) return kExitCheckFailed;
        }
        if (*curveCommand) {
            curveOptions.settings = parameterSettings(curveParameters);
            curve(curveOptions);
        }
        if (*checkCommand && listChecksWanted) jsonWithoutFile ? listChecksJson() : listChecks();
        if (*checkCommand && !listChecksWanted) {
            // Runs before check is handed checkOptions, and inside this try block, so that what it
            // throws gets an exit status too.
            checkOptionSet.settle();
            return check(checkPlugin, checkOptions) ? kExitDone : kExitCheckFailed;
        }
        // Returns the command's own status and passes on the signal scope, so that a scan can stop
        // its children first.
        if (scanCommand.chosen()) return scanCommand.run(probeFolders, signals);
        // The other way round from check and compare: true means that the fault showed, which is
        // the failing status.
        if (*replayCommand) return replay(replayOptions) ? kExitCheckFailed : kExitDone;
        if (*compareCommand) {
            if (toleranceOption->count() > 0) {
                compareOptions.tolerance = parseTolerance(compareTolerance);
            }
            return compare(compareOptions) ? kExitDone : kExitCheckFailed;
        }
    } catch (const PluginLoadError& error) {
        // Handlers are tried in order, so std::exception must stay last, or it would catch the
        // kinds derived from it and their own statuses would be lost.
        std::fprintf(stderr, "fxhost: %s\n", error.what());
        return kExitNotLoadable;
    } catch (const UsageError& error) {
        std::fprintf(stderr, "fxhost: %s\n", error.what());
        return kExitUsage;
    } catch (const probe::ProtocolError& error) {
        std::fprintf(stderr, "fxhost: the probe's reply breaks the protocol: %s\n", error.what());
        return kExitError;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fxhost: %s\n", error.what());
        return kExitError;
    }
    // Reached by info, curve, a listing of the checks and a render that found no difference; the
    // other commands return their status above.
    return kExitDone;
}
