#include "fxhost/cli/compare.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "fxhost/audio/audiosource.h"
#include "fxhost/cli/comparison.h"
#include "fxhost/client/probeclient.h"
#include "fxhost/names.h"
#include "fxhost/report/level.h"
#include "host/hosterror.h"

namespace {
// Displays are read at 0, 0.1, ... 1; renders are made with one parameter at
// each of these values and the others as they start.
constexpr int kGrid = 11;
constexpr float kSettingValues[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
constexpr int kCompareSampleRate = 44100;
constexpr int kBlockSize = 512;
// The block sizes every render must agree with kBlockSize in: one frame, an
// odd size, and sizes that vary from call to call.
constexpr BlockSizes kOtherBlockSizes[] = {{1, 1, 0}, {37, 37, 0}, {1, 4096, 1}};
// How long each build's realtime-safety check may take: the check's own
// limit on its blocks is 5 s a precision.
constexpr unsigned kCheckSeconds = 60;

// The demo signal: a sine rising from silence to full scale, so every level
// of the effect's response is rendered.
std::vector<float> testSignal() {
    const auto source = demoSignal(kCompareSampleRate);
    std::vector<float> samples(static_cast<std::size_t>(source->frames()));
    long long done = 0;
    while (done < source->frames()) {
        const long long n = source->read(samples.data() + done, source->frames() - done);
        if (n <= 0) break;
        done += n;
    }
    return samples;
}

ParameterSetting setting(int index, float value) {
    return parseParameterSetting(std::to_string(index) + "=" + shortestText(value));
}

std::string settingsText(const std::vector<ParameterSetting>& settings) {
    std::string text;
    for (const ParameterSetting& each : settings) text += (text.empty() ? "" : " ") + each.text;
    return text.empty() ? "default" : text;
}

// A state unlike a fresh instance's: every parameter moved away from where it
// starts.
std::vector<ParameterSetting> movedSettings(const PluginInfo& fresh) {
    std::vector<ParameterSetting> settings;
    for (std::size_t index = 0; index < fresh.parameters.size(); ++index) {
        const float start = fresh.parameters[index].value;
        settings.push_back(setting(static_cast<int>(index), start < 0.5f ? 0.75f : 0.25f));
    }
    return settings;
}

class Comparison {
public:
    explicit Comparison(const CompareOptions& options)
        : options(options), reportFiles(options.reports),
          a(options.a, options.probeFolders, options.loadTimeout),
          b(options.b, options.probeFolders, options.loadTimeout) {
        results.command = "compare";
        results.arguments = options.arguments;
        results.plugins = {options.a, options.b};
        results.started = std::chrono::system_clock::now();
    }

    bool run() {
        a.load(options.loadTimeout);
        b.load(options.loadTimeout);
        std::printf("comparing A %s (%s)\n     with B %s (%s)\n", a.path().c_str(),
                    targetName(a.target()), b.path().c_str(), targetName(b.target()));
        std::fflush(stdout);
        const PluginInfo infoA = a.info(kGrid);
        const PluginInfo infoB = b.info(kGrid);
        report(compareRecord(infoA, infoB));
        report(compareLatency(infoA, infoB));
        report(compareTexts(infoA, infoB));
        report(compareDisplays(infoA, infoB));
        report(comparePrograms(infoA, infoB));
        report(compareChunks(infoA, infoB));
        restored(a, infoA, b, true);
        restored(b, infoB, a, false);
        renders(std::max(infoA.parameters.size(), infoB.parameters.size()));
        realtimeSafety();
        std::printf("%d aspects compared: %d same, %d differ\n", compared, compared - differing,
                    differing);
        std::fflush(stdout);
        results.seconds = secondsSince(runStart);
        reportFiles.write(results);
        return differing == 0;
    }

private:
    void report(const Aspect& aspect) {
        ++compared;
        if (!aspect.same()) ++differing;
        printAspect(stdout, aspect);
        const long long rest = aspect.count - static_cast<long long>(aspect.shown.size());
        addCase(aspect, rest);
    }

    // The aspect as a case of the reports: its detail and the differences
    // listed under it.
    void addCase(const Aspect& aspect, long long rest) {
        ReportCase& c = results.cases.emplace_back();
        c.name = aspect.name;
        c.level = aspect.same() ? Level::pass : Level::fail;
        c.detail = aspect.detail;
        for (const Difference& difference : aspect.shown) {
            c.detail += "; " + difference.where + ": A " + difference.a + ", B " + difference.b;
        }
        if (rest > 0) c.detail += "; and " + std::to_string(rest) + " more";
        c.seconds = secondsSince(caseStart);
        caseStart = std::chrono::steady_clock::now();
    }

    static double secondsSince(std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // The chunks of one build, with its parameters moved, given to a fresh
    // instance of the other: it must read back as the build it came from.
    void restored(const PluginProbe& from, const PluginInfo& fresh, const PluginProbe& to,
                  bool fromA) {
        if (fresh.chunks.empty()) return;
        Aspect aspect(fromA ? "chunks of A in B" : "chunks of B in A");
        InfoRequest moved;
        moved.settings = movedSettings(fresh);
        const PluginInfo original = from.info(moved);
        for (const auto& [kind, bytes] : original.chunks) {
            if (bytes.empty()) continue;
            InfoRequest given;
            given.chunk = StateChunk{kind, bytes};
            try {
                const PluginInfo restored = to.info(given);
                compareRestored(aspect, kind, fromA ? original : restored,
                                fromA ? restored : original);
            } catch (const HostError& error) {
                const std::string gave = "gave the chunk";
                aspect.add(kind + " chunk restored", fromA ? gave : error.what(),
                           fromA ? error.what() : gave);
            }
        }
        aspect.detail = std::string("each chunk of ") + (fromA ? "A" : "B") + " at " +
                        settingsText(moved.settings) + ", restored in " + (fromA ? "B" : "A");
        report(aspect);
    }

    // Every render each build makes, all at once (in one start of a runner
    // that is slow to start): the defaults in the usual blocks, in the other
    // block sizes, and each setting. Renders are compared after each build's
    // initial delay.
    void renders(std::size_t parameters) {
        RenderRequest usual;
        usual.input = testSignal();
        usual.sampleRate = kCompareSampleRate;
        usual.blockSizes = {kBlockSize, kBlockSize};
        usual.compensate = true;
        usual.inputName = "the test signal";
        std::vector<RenderRequest> requests{usual};
        for (const BlockSizes& sizes : kOtherBlockSizes) {
            requests.push_back(usual);
            requests.back().blockSizes = sizes;
        }
        for (std::size_t index = 0; index < parameters; ++index) {
            for (const float value : kSettingValues) {
                requests.push_back(usual);
                requests.back().settings = {setting(static_cast<int>(index), value)};
            }
        }
        const std::vector<RenderAttempt> inA = a.renders(requests);
        const std::vector<RenderAttempt> inB = b.renders(requests);
        const std::size_t settings = 1 + std::size(kOtherBlockSizes);
        render(requests.front(), inA.front(), inB.front());
        blockSizes(inA, inB);
        for (std::size_t k = settings; k < requests.size(); ++k)
            render(requests[k], inA[k], inB[k]);
    }

    void render(const RenderRequest& request, const RenderAttempt& inA, const RenderAttempt& inB) {
        Aspect aspect("render " + settingsText(request.settings));
        if (inA.error.empty() && inB.error.empty()) {
            compareRenders(aspect, inA.result, inB.result, options.tolerance);
        } else {
            const auto said = [](const RenderAttempt& attempt) {
                return attempt.error.empty() ? std::to_string(attempt.result.frames) + " frames"
                                             : attempt.error;
            };
            aspect.add("render", said(inA), said(inB));
            aspect.detail = "not rendered by both";
        }
        report(aspect);
    }

    // Each build must give the same output in blocks of any size as in the
    // usual ones: the renders after the first are those of kOtherBlockSizes.
    void blockSizes(const std::vector<RenderAttempt>& inA, const std::vector<RenderAttempt>& inB) {
        Aspect aspect("block sizes");
        const auto departs = [&](const RenderAttempt& usual, const RenderAttempt& other) {
            if (!usual.error.empty()) {
                return "not rendered in blocks of " + std::to_string(kBlockSize) + ": " +
                       usual.error;
            }
            return other.error.empty() ? departure(usual.result, other.result, options.tolerance)
                                       : other.error;
        };
        for (std::size_t k = 0; k < std::size(kOtherBlockSizes); ++k) {
            const std::string byA = departs(inA.front(), inA[k + 1]);
            const std::string byB = departs(inB.front(), inB[k + 1]);
            if (byA != "same" || byB != "same") {
                aspect.add(blocksText(kOtherBlockSizes[k]), byA, byB);
            }
        }
        aspect.detail = "the test signal in blocks of 1, 37 and 1 to 4096 frames at random, "
                        "each against blocks of " +
                        std::to_string(kBlockSize);
        report(aspect);
    }

    // Each build's realtime-safety check must give the same verdict. What was
    // called is named as each system names it (malloc under Windows where
    // Linux shows operator new), so the verdicts are held to each other, and a
    // difference shows both lines.
    void realtimeSafety() {
        Aspect aspect("realtime safety");
        const CheckResult byA = a.check("realtime safety", {}, kCheckSeconds, {});
        const CheckResult byB = b.check("realtime safety", {}, kCheckSeconds, {});
        const auto line = [](const CheckResult& result) {
            return std::string(levelText(result.level)) + " " + result.detail;
        };
        if (byA.level != byB.level) aspect.add("verdict", line(byA), line(byB));
        aspect.detail = std::string("the verdict of the realtime safety check on each: ") +
                        (byA.level == byB.level ? std::string(levelText(byA.level)) + " in both"
                                                : std::string("A ") + levelText(byA.level) +
                                                      ", B " + levelText(byB.level));
        report(aspect);
    }

    static std::string blocksText(const BlockSizes& sizes) {
        if (sizes.min == sizes.max) return "in blocks of " + std::to_string(sizes.min);
        return "in blocks of " + std::to_string(sizes.min) + " to " + std::to_string(sizes.max) +
               " at random";
    }

    const CompareOptions& options;
    ReportFiles reportFiles;
    Report results;
    const std::chrono::steady_clock::time_point runStart = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point caseStart = runStart;
    const PluginProbe a;
    const PluginProbe b;
    int compared = 0;
    int differing = 0;
};
} // namespace

bool compare(const CompareOptions& options) { return Comparison(options).run(); }
