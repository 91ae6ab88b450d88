// fxhost's side of the probe: a plug-in library of any target, driven through
// the probe built for that target. This is the API the commands build on:
//
//   const PluginProbe plugin("build/windows-x86/clipfx.dll", {});
//   const PluginInfo info = plugin.info(11);       // fields, texts, displays at 11 values
//   RenderRequest request;                         // a signal at some settings
//   request.input = samples; request.channels = 1; request.sampleRate = 44100;
//   request.settings = {parseParameterSetting("0=0.5")};
//   const RenderResult result = plugin.render(request);
//
// Each call is one probe process: it loads the library afresh, so calls do not
// share state. A crash, a hang past the time limit or a refusal of the
// plug-in throws HostError with a message that names it, and fxhost goes on;
// a library that is no plug-in of its target throws PluginLoadError, a
// request for what the plug-in has not (a parameter index past its last)
// UsageError, and a reply that does not keep the protocol ProtocolError.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fxhost/client/checkresult.h"
#include "fxhost/client/probestarterror.h"
#include "fxhost/client/runner.h"
#include "fxhost/protocol/automation.h"
#include "fxhost/protocol/blocksizes.h"
#include "fxhost/protocol/checksettings.h"
#include "fxhost/protocol/parametersetting.h"
#include "fxhost/protocol/protocol.h"
#include "fxhost/protocol/requests.h"

struct ParameterInfo {
    float value;
    std::string name;
    std::string label;
    std::string display;
};

struct PluginInfo {
    // The record's fields by their names in the record: magic, numPrograms,
    // numParams, numInputs, numOutputs, flags, uniqueID, version, initialDelay.
    std::map<std::string, long long> record;
    // vendor-version, interface-version, category.
    std::map<std::string, long long> numbers;
    // effect-name, vendor, product, program-name.
    std::map<std::string, std::string> texts;
    std::vector<ParameterInfo> parameters;
    // Each parameter's display and label at the grid values asked for.
    struct Display {
        int index;
        float value;
        std::string display;
        std::string label;
    };
    std::vector<Display> displays;
    // effGetProgramNameIndexed's answer and text, per program.
    struct Program {
        long long answer;
        std::string name;
    };
    std::vector<Program> programs;
    // "bank" and "program" chunks as bytes, where the plug-in keeps chunks.
    std::map<std::string, std::string> chunks;
    // The plug-ins a shell library holds, each opened as "library:ID".
    struct ShellPlugin {
        long long id;
        std::string name;
    };
    std::vector<ShellPlugin> shellPlugins;

    long long field(const std::string& name) const;
};

using probe::StateChunk;

struct InfoRequest {
    // With grid >= 2, every parameter's display and label at grid values
    // evenly spaced from 0 to 1.
    int grid = 0;
    // Given to the fresh instance before anything is read: the chunk, then
    // the settings.
    std::optional<StateChunk> chunk;
    std::vector<ParameterSetting> settings;
    // How long the whole run may take (0: no limit beyond the load's).
    unsigned timeoutSeconds = 0;
};

struct RenderRequest : probe::RenderSettings {
    // Interleaved samples of `channels` channels.
    std::vector<float> input;
    // Called with the frames done, where the runner passes progress on.
    std::function<void(long long)> progress;
};

struct RenderResult {
    // Interleaved samples of `outputs` channels: as many frames as the input
    // and the tail.
    std::vector<float> output;
    int outputs = 0;
    long long frames = 0;
    long long tailFrames = 0;
    // The effect's answer to effGetTailSize, and its initial delay.
    long long reportedTail = 0;
    long long latency = 0;
    // The time spent inside processReplacing.
    double seconds = 0.0;
    // The effect's name and parameters with the settings applied.
    std::string effectName;
    std::vector<ParameterInfo> parameters;
};

// What a replay of a trace showed.
struct ReplayResult {
    // Each fault a call left, and each text a text opcode gave, with the
    // trace's line and call.
    struct Said {
        std::string where;
        std::string what;
    };
    std::vector<Said> faults;
    std::vector<Said> texts;
    // How the replay ended where it did not end by itself: the crash or the
    // hang, and at which call.
    std::string ending;
};

// A render's result, or why it failed: a crash, a hang, a refusal.
struct RenderAttempt {
    RenderResult result;
    std::string error; // empty where it rendered
};

// How long a plug-in may take by default to load: its library, its entry
// and effOpen (for a render also its settings and switching it on).
constexpr unsigned kLoadTimeoutSeconds = 60;

class PluginProbe {
public:
    // Reads the library's target and finds its probe, in probeFolders first,
    // and its runner; throws HostError when the file is missing, is no
    // library of a target fxhost knows, or the probe or its runner is missing
    // (naming what to install). info and render stop a load that takes
    // longer than loadTimeoutSeconds (0: no limit).
    PluginProbe(std::string plugin, const std::vector<std::string>& probeFolders,
                unsigned loadTimeoutSeconds = kLoadTimeoutSeconds);
    // The plug-in driven through the probe program given, as it is.
    PluginProbe(std::string plugin, ProbeProgram program,
                unsigned loadTimeoutSeconds = kLoadTimeoutSeconds);

    // Its editors open on that X display (as DISPLAY names it); where it is
    // empty, there is none, for the reason given. The guest, which reaches
    // no X server of this machine, opens them on a display of its own.
    void showEditorsOn(const std::string& display, const std::string& noDisplay);
    // Whether its editors open on the guest's display, which no person sees.
    bool editorsHidden() const noexcept { return program.slowStart; }

    Target target() const noexcept { return program.target; }
    const std::string& path() const noexcept { return plugin; }

    // Loads the library and finds its entry, within timeoutSeconds; throws
    // PluginLoadError when that fails, crashes or hangs.
    void load(unsigned timeoutSeconds) const;
    // What a host reads from a fresh instance; with grid >= 2, also every
    // parameter's display and label at grid values evenly spaced from 0 to 1.
    // info and render throw PluginLoadError when the plug-in crashes or hangs
    // before it is loaded and open.
    PluginInfo info(int grid = 0) const;
    PluginInfo info(const InfoRequest& request) const;
    RenderResult render(const RenderRequest& request) const;
    // Each request rendered in a probe process of its own, in order; where
    // the runner is slow to start (the guest), all in one start of it.
    std::vector<RenderAttempt> renders(const std::vector<RenderRequest>& requests) const;
    // The editor of a fresh instance given the settings, idled for that
    // long, as a binary PPM image (P6) written to picture; with picture
    // empty, shown until a person closes its window. Throws HostError where
    // it cannot be shown (no display, no editor, a crash or a hang).
    void editorPicture(const std::vector<ParameterSetting>& settings, unsigned idleMilliseconds,
                       unsigned timeoutSeconds, const std::string& picture) const;
    // Runs the check of that name with the settings.
    // Never throws for what the plug-in does: a crash or a hang fails the
    // check. A probe that ran nothing of the plug-in (it could not start,
    // also when started once more, or ended before the check's first step)
    // throws ProbeStartError: no verdict. The probe traces the check's
    // calls, and the trace of a check that fails is kept in traceFolder as
    // NAME.trace (the name's spaces as dashes).
    CheckResult check(const std::string& name, const CheckSettings& settings,
                      unsigned timeoutSeconds, const std::string& traceFolder) const;
    // Loads the library, then runs the checks of those names, each in a probe
    // process of its own, and hands each result to report as it comes, in
    // order, until report answers false. Where the runner is slow to start
    // (the guest), all run in one start of it and come at its end. Every
    // check is traced, and a failure of a kind a plain replay can show is
    // judged by replays of its trace before it is reported (see
    // judgedByReplay); in the guest, they run in the same start of it. The
    // trace of a failed check is kept in traceFolder, or where that is empty
    // in a folder of the probe's that lives until this returns. Throws
    // PluginLoadError when the library cannot be loaded, and ProbeStartError
    // where a check's probe, or its replay's, ran nothing of the plug-in.
    void checks(const std::vector<std::string>& names, const CheckSettings& settings,
                unsigned timeoutSeconds,
                const std::function<bool(std::size_t index, const CheckResult&)>& report,
                const std::string& traceFolder = {}) const;
    // Plays the trace's calls to the plug-in in one probe process without
    // guards, stopped after timeoutSeconds; throws PluginLoadError when the
    // plug-in cannot be loaded, HostError when the probe refuses the trace.
    ReplayResult replay(const std::string& tracePath, unsigned timeoutSeconds) const;

private:
    std::string plugin;
    ProbeProgram program;
    unsigned loadTimeout;
};
