#include "fxhost/client/probeclient.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

#include "fxhost/catalog/checkcatalog.h"
#include "fxhost/client/loadfailure.h"
#include "fxhost/client/pluginaddress.h"
#include "fxhost/client/probejob.h"
#include "fxhost/client/replayverdict.h"
#include "fxhost/protocol/usageerror.h"
#include "fxhost/trace/tracereader.h"
#include "host/hosterror.h"

namespace {
// What the probe says names the library as the probe sees it; the user sees
// the name given.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    if (from.empty() || from == to) return text;
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

ParameterInfo parameterOf(const probe::Parameter& line) {
    return {line.value, line.name, line.label, line.display};
}

// The plug-in as the probe names it.
probe::PluginRef pluginRef(const ProbeJob& job, const std::string& plugin) {
    const PluginAddress address = pluginAddress(plugin);
    return {job.probePath(address.file), address.shellId};
}

// Whether the reply holds a line of that kind.
template <typename Kind> bool says(const ProbeOutcome& outcome) {
    for (const probe::ReplyLine& line : outcome.lines) {
        if (std::holds_alternative<Kind>(line)) return true;
    }
    return false;
}

// Answers the lines of a probe run; throws when the probe did not end with
// Done: PluginLoadError when it found no plug-in, UsageError when
// the request asked for what the plug-in has not, HostError otherwise.
const std::vector<probe::ReplyLine>& completedOutcome(const ProbeJob& job,
                                                      const ProbeOutcome& outcome,
                                                      const std::string& plugin,
                                                      unsigned timeoutSeconds) {
    const std::string seen = job.probePath(pluginAddress(plugin).file);
    if (outcome.ending == ProbeEnding::done) return outcome.lines;
    if (outcome.ending == ProbeEnding::error && says<probe::Unloadable>(outcome)) {
        throw PluginLoadError(replaced(outcome.endingValue, seen, plugin));
    }
    if (outcome.ending == ProbeEnding::error && says<probe::UnusableRequest>(outcome)) {
        throw UsageError(replaced(outcome.endingValue, seen, plugin));
    }
    if (outcome.ending == ProbeEnding::error) {
        throw HostError(replaced(outcome.endingValue, seen, plugin));
    }
    throw HostError(plugin + ": " + replaced(outcome.failure(timeoutSeconds), seen, plugin));
}

// Throws PluginLoadError when the probe, started, crashed or was stopped
// while it loaded the plug-in.
void requireNoLoadFailure(const ProbeJob& job, const ProbeOutcome& outcome,
                          const std::string& plugin, unsigned loadTimeout) {
    const bool ended = outcome.ending == ProbeEnding::done || outcome.ending == ProbeEnding::error;
    if (!outcome.started || ended) return;
    const std::string why = outcome.ending == ProbeEnding::timedOut || outcome.stopped
                                ? loadHangReason(loadTimeout)
                                : replaced(outcome.failure(loadTimeout),
                                           job.probePath(pluginAddress(plugin).file), plugin);
    throw PluginLoadError(loadFaultMessage(plugin, why));
}

// A load that the probe started and that did not end with Done leaves the
// plug-in unusable, however it ended: an error, a crash or a hang. A probe
// that never started (its runner failed) says nothing of the plug-in.
void requireLoaded(const ProbeJob& job, const ProbeOutcome& outcome, const std::string& plugin,
                   unsigned timeoutSeconds) {
    requireNoLoadFailure(job, outcome, plugin, timeoutSeconds);
    try {
        completedOutcome(job, outcome, plugin, timeoutSeconds);
    } catch (const PluginLoadError&) {
        throw;
    } catch (const HostError& error) {
        if (!outcome.started) throw;
        throw PluginLoadError(error.what());
    }
}

// The lines of an info or render run, which says Loaded once the plug-in is
// loaded and open: a probe that crashed or was stopped before that could not
// load the plug-in. Throws as completedOutcome does otherwise.
const std::vector<probe::ReplyLine>& loadedOutcome(const ProbeJob& job, const ProbeOutcome& outcome,
                                                   const std::string& plugin,
                                                   unsigned loadTimeout) {
    if (!says<probe::Loaded>(outcome)) requireNoLoadFailure(job, outcome, plugin, loadTimeout);
    return completedOutcome(job, outcome, plugin, 0);
}

// The file a check's trace goes to: NAME.trace, spaces and the like as dashes.
std::string traceName(const std::string& check) {
    std::string name = check;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    }
    return name + ".trace";
}

probe::CheckRequest checkRequest(const ProbeJob& job, const std::string& plugin,
                                 const std::string& name, const CheckSettings& settings) {
    return {pluginRef(job, plugin), name, job.probeFile(traceName(name)), settings};
}

// Throws ProbeStartError where a check's probe gave no result and ran
// nothing of the plug-in: it did not start, or answered with an error (a
// request it refused, or the batch's own), or ended before the check's first
// step (the library's load) and any load of its own.
void requireCheckBegun(const ProbeJob& job, const ProbeOutcome& outcome, const std::string& plugin,
                       const std::string& name, unsigned timeoutSeconds) {
    const std::string seen = job.probePath(pluginAddress(plugin).file);
    const std::string what = plugin + ": " + name + ": ";
    if (!outcome.started) {
        throw ProbeStartError(what + "the probe could not start: " +
                              replaced(outcome.failure(timeoutSeconds), seen, plugin));
    }
    if (outcome.ending == ProbeEnding::error) {
        throw ProbeStartError(what + "the probe answered with an error: " +
                              replaced(outcome.endingValue, seen, plugin));
    }
    if (outcome.step.empty() && !says<probe::Loaded>(outcome)) {
        throw ProbeStartError(what + "the probe ended before the check began: " +
                              replaced(outcome.failure(timeoutSeconds), seen, plugin));
    }
}

// The check's result, or its failure when the probe gave none after it ran
// the plug-in; throws ProbeStartError where it ran none of it.
CheckResult checkResult(const ProbeJob& job, const ProbeOutcome& outcome, const std::string& plugin,
                        const std::string& name, unsigned timeoutSeconds) {
    const std::string seen = job.probePath(pluginAddress(plugin).file);
    std::optional<double> seconds;
    for (const probe::ReplyLine& line : outcome.lines) {
        if (const auto* ran = std::get_if<probe::Seconds>(&line)) seconds = ran->seconds;
        const auto* result = std::get_if<probe::Result>(&line);
        if (!result) continue;
        const Level level = result->verdict == probe::Verdict::pass   ? Level::pass
                            : result->verdict == probe::Verdict::warn ? Level::warn
                            : result->verdict == probe::Verdict::skip ? Level::skip
                                                                      : Level::fail;
        return {level, replaced(result->detail, seen, plugin), outcome.output, seconds,
                {},    level == Level::fail && result->left};
    }
    requireCheckBegun(job, outcome, plugin, name, timeoutSeconds);
    // A crash, a hang or an exit while the plug-in ran.
    return {Level::fail,
            replaced(outcome.failure(timeoutSeconds), seen, plugin),
            outcome.output,
            std::nullopt,
            {},
            true};
}

// The result, with the trace of a failed check copied from the job into
// traceFolder where the probe wrote one.
CheckResult withTrace(CheckResult result, const ProbeJob& job, const std::string& name,
                      const std::string& traceFolder) {
    if (result.level != Level::fail) return result;
    namespace fs = std::filesystem;
    const fs::path written = job.file(traceName(name));
    std::error_code error;
    if (!fs::exists(written, error)) return result;
    const fs::path kept = fs::path(traceFolder) / traceName(name);
    fs::copy_file(written, kept, fs::copy_options::overwrite_existing, error);
    if (error) throw HostError("cannot write " + kept.string() + ": " + error.message());
    result.trace = kept.string();
    return result;
}

// The request that replays the trace at tracePath, as the probe names it.
probe::ReplayRequest replayRequest(const ProbeJob& job, const std::string& plugin,
                                   const std::string& tracePath) {
    return {pluginRef(job, plugin), tracePath};
}

// What a replay showed; throws as completedOutcome does where it ended with
// an error (a trace it refused, a plug-in it could not load).
ReplayResult replayResult(const ProbeJob& job, const ProbeOutcome& outcome,
                          const std::string& plugin, unsigned timeoutSeconds) {
    ReplayResult result;
    const bool ended = outcome.ending == ProbeEnding::done || outcome.ending == ProbeEnding::error;
    // A replay whose probe did not start shows nothing of the plug-in.
    if (!outcome.started && !ended) {
        throw ProbeStartError(plugin + ": the replay's probe could not start: " +
                              replaced(outcome.failure(timeoutSeconds),
                                       job.probePath(pluginAddress(plugin).file), plugin));
    }
    const std::vector<probe::ReplyLine>& lines =
        ended ? completedOutcome(job, outcome, plugin, timeoutSeconds) : outcome.lines;
    for (const probe::ReplyLine& line : lines) {
        if (const auto* fault = std::get_if<probe::Fault>(&line)) {
            result.faults.push_back({fault->where, fault->what});
        }
        if (const auto* gave = std::get_if<probe::Gave>(&line)) {
            result.texts.push_back({gave->where, gave->text});
        }
    }
    if (!ended) result.ending = outcome.failure(timeoutSeconds);
    return result;
}

// The render's input written to the job's file of that name, and the request
// that renders it into the file of the output's name.
probe::RenderRequest renderFields(const ProbeJob& job, const std::string& plugin,
                                  unsigned loadTimeout, const RenderRequest& renderRequest,
                                  const std::string& input, const std::string& output) {
    {
        const File file(std::fopen(job.file(input).c_str(), "wb"));
        if (!file ||
            std::fwrite(renderRequest.input.data(), sizeof(float), renderRequest.input.size(),
                        file.get()) != renderRequest.input.size() ||
            std::fflush(file.get()) != 0) {
            throw HostError("cannot write " + job.file(input));
        }
    }
    probe::RenderRequest fields;
    static_cast<probe::RenderSettings&>(fields) = renderRequest;
    fields.plugin = pluginRef(job, plugin);
    fields.input = job.probeFile(input);
    fields.output = job.probeFile(output);
    fields.loadTimeoutSeconds = loadTimeout;
    return fields;
}

// The render of the job's request whose output went to the file of that name.
RenderResult renderResult(const ProbeJob& job, const ProbeOutcome& outcome,
                          const std::string& plugin, unsigned loadTimeout,
                          const std::string& output) {
    RenderResult result;
    for (const probe::ReplyLine& line : loadedOutcome(job, outcome, plugin, loadTimeout)) {
        if (const auto* text = std::get_if<probe::TextField>(&line)) {
            if (text->name == "effect-name") result.effectName = text->text;
        }
        if (const auto* parameter = std::get_if<probe::Parameter>(&line)) {
            result.parameters.push_back(parameterOf(*parameter));
        }
        if (const auto* latency = std::get_if<probe::Latency>(&line)) {
            result.latency = latency->frames;
        }
        if (const auto* tail = std::get_if<probe::Tail>(&line)) {
            result.tailFrames = tail->frames;
            result.reportedTail = tail->reported;
        }
        if (const auto* rendered = std::get_if<probe::Rendered>(&line)) {
            result.frames = rendered->frames;
            result.outputs = rendered->outputs;
            result.seconds = rendered->seconds;
        }
    }
    const File file(std::fopen(job.file(output).c_str(), "rb"));
    result.output.resize(static_cast<std::size_t>(result.frames) * result.outputs);
    if (!file || std::fread(result.output.data(), sizeof(float), result.output.size(),
                            file.get()) != result.output.size()) {
        throw HostError("the probe left no complete output in " + job.file(output));
    }
    return result;
}

// What an info run answers, gathered line by line.
struct InfoCollector {
    void operator()(const probe::RecordField& line) { info.record[line.name] = line.value; }
    void operator()(const probe::NumberField& line) { info.numbers[line.name] = line.value; }
    void operator()(const probe::TextField& line) { info.texts[line.name] = line.text; }
    void operator()(const probe::Parameter& line) { info.parameters.push_back(parameterOf(line)); }
    void operator()(const probe::Display& line) {
        info.displays.push_back({line.index, line.value, line.display, line.label});
    }
    void operator()(const probe::Program& line) {
        info.programs.push_back({line.answer, line.name});
    }
    void operator()(const probe::Chunk& line) { info.chunks[line.kind] = line.bytes; }
    void operator()(const probe::ShellPlugin& line) {
        info.shellPlugins.push_back({line.id, line.name});
    }
    template <typename Other> void operator()(const Other&) {}

    PluginInfo info;
};
} // namespace

long long PluginInfo::field(const std::string& name) const {
    const auto found = record.find(name);
    return found == record.end() ? 0 : found->second;
}

PluginProbe::PluginProbe(std::string plugin, const std::vector<std::string>& probeFolders,
                         unsigned loadTimeoutSeconds)
    : plugin(std::move(plugin)),
      program(findProbe(targetOf(pluginAddress(this->plugin).file), probeFolders)),
      loadTimeout(loadTimeoutSeconds) {}

PluginProbe::PluginProbe(std::string plugin, ProbeProgram program, unsigned loadTimeoutSeconds)
    : plugin(std::move(plugin)), program(std::move(program)), loadTimeout(loadTimeoutSeconds) {}

void PluginProbe::showEditorsOn(const std::string& display, const std::string& noDisplay) {
    program.display = display;
    program.noDisplay = noDisplay;
}

void PluginProbe::load(unsigned timeoutSeconds) const {
    const ProbeJob job(program);
    requireLoaded(job, job.run(probe::LoadRequest{pluginRef(job, plugin)}, timeoutSeconds), plugin,
                  timeoutSeconds);
}

PluginInfo PluginProbe::info(int grid) const {
    InfoRequest infoRequest;
    infoRequest.grid = grid;
    return info(infoRequest);
}

PluginInfo PluginProbe::info(const InfoRequest& infoRequest) const {
    const ProbeJob job(program);
    probe::InfoRequest fields;
    fields.plugin = pluginRef(job, plugin);
    fields.grid = infoRequest.grid;
    if (infoRequest.chunk) fields.restore.push_back(*infoRequest.chunk);
    fields.settings = infoRequest.settings;
    fields.loadTimeoutSeconds = loadTimeout;
    const ProbeOutcome outcome = job.run(fields, infoRequest.timeoutSeconds);
    InfoCollector info;
    for (const probe::ReplyLine& line : loadedOutcome(job, outcome, plugin, loadTimeout)) {
        std::visit(info, line);
    }
    return info.info;
}

RenderResult PluginProbe::render(const RenderRequest& renderRequest) const {
    const ProbeJob job(program);
    const auto progress = [&](const probe::ReplyLine& line) {
        const auto* done = std::get_if<probe::Progress>(&line);
        if (done && renderRequest.progress) renderRequest.progress(done->frames);
    };
    const ProbeOutcome outcome = job.run(
        renderFields(job, plugin, loadTimeout, renderRequest, "input", "output"), 0, progress);
    return renderResult(job, outcome, plugin, loadTimeout, "output");
}

std::vector<RenderAttempt> PluginProbe::renders(const std::vector<RenderRequest>& requests) const {
    std::vector<RenderAttempt> attempts(requests.size());
    if (!program.slowStart) {
        for (std::size_t k = 0; k < requests.size(); ++k) {
            try {
                attempts[k].result = render(requests[k]);
            } catch (const HostError& failure) {
                attempts[k].error = failure.what();
            }
        }
        return attempts;
    }
    const ProbeJob job(program);
    std::vector<BatchRequest> fields;
    for (std::size_t k = 0; k < requests.size(); ++k) {
        const std::string number = std::to_string(k);
        fields.push_back({renderFields(job, plugin, loadTimeout, requests[k], "input-" + number,
                                       "output-" + number)});
    }
    const std::vector<BatchOutcome> outcomes = job.runEach(fields, 0);
    for (std::size_t k = 0; k < requests.size(); ++k) {
        try {
            attempts[k].result = renderResult(job, outcomes[k].outcome, plugin, loadTimeout,
                                              "output-" + std::to_string(k));
        } catch (const HostError& failure) {
            attempts[k].error = failure.what();
        }
    }
    return attempts;
}

void PluginProbe::editorPicture(const std::vector<ParameterSetting>& settings,
                                unsigned idleMilliseconds, unsigned timeoutSeconds,
                                const std::string& picture) const {
    const ProbeJob job(program);
    const probe::EditorRequest request{pluginRef(job, plugin), settings, idleMilliseconds,
                                       picture.empty() ? "" : job.probeFile("picture.ppm")};
    completedOutcome(job, job.run(request, timeoutSeconds), plugin, timeoutSeconds);
    if (picture.empty()) return;
    std::error_code error;
    std::filesystem::copy_file(job.file("picture.ppm"), picture,
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) throw HostError("cannot write " + picture + ": " + error.message());
}

CheckResult PluginProbe::check(const std::string& name, const CheckSettings& settings,
                               unsigned timeoutSeconds, const std::string& traceFolder) const {
    const ProbeJob job(program);
    const ProbeOutcome outcome = job.run(checkRequest(job, plugin, name, settings), timeoutSeconds);
    return withTrace(checkResult(job, outcome, plugin, name, timeoutSeconds), job, name,
                     traceFolder);
}

ReplayResult PluginProbe::replay(const std::string& tracePath, unsigned timeoutSeconds) const {
    const ProbeJob job(program);
    const std::string seen =
        job.probePath(std::filesystem::absolute(tracePath).lexically_normal().string());
    return replayResult(job, job.run(replayRequest(job, plugin, seen), timeoutSeconds), plugin,
                        timeoutSeconds);
}

void PluginProbe::checks(const std::vector<std::string>& names, const CheckSettings& settings,
                         unsigned timeoutSeconds,
                         const std::function<bool(std::size_t index, const CheckResult&)>& report,
                         const std::string& traceFolder) const {
    // Without a folder for them, the traces of failed checks are kept in a
    // job folder of the probe's while the checks run and are reported.
    std::optional<ProbeJob> held;
    const std::string kept =
        traceFolder.empty() ? held.emplace(program).file("traces") : traceFolder;
    if (held) std::filesystem::create_directory(kept);
    if (!program.slowStart || names.empty()) {
        load(timeoutSeconds);
        for (std::size_t k = 0; k < names.size(); ++k) {
            const unsigned limit = checkTimeLimit(names[k], timeoutSeconds);
            CheckResult result = check(names[k], settings, limit, kept);
            const std::string trace = result.trace;
            int needed = -1;
            result = judgedByReplay(std::move(result), [&](int run) -> std::optional<ReplayResult> {
                if (needed < 0) needed = trace::replaysNeeded(trace::readTrace(trace));
                if (run >= needed) return std::nullopt;
                return replay(trace, limit);
            });
            if (!report(k, result)) return;
        }
        return;
    }
    // The guest: the checks, and the replays of those that fail in a way a
    // replay can show, in one start of it.
    const ProbeJob job(program);
    std::vector<BatchRequest> requests;
    for (const std::string& name : names) {
        requests.push_back({checkRequest(job, plugin, name, settings),
                            replayRequest(job, plugin, job.probeFile(traceName(name))),
                            checkTimeLimit(name, timeoutSeconds)});
    }
    std::get<probe::CheckRequest>(requests.front().command).loadFirst = true;
    const std::vector<BatchOutcome> outcomes = job.runEach(requests, timeoutSeconds);
    if (!says<probe::Loaded>(outcomes.front().outcome)) {
        requireLoaded(job, outcomes.front().outcome, plugin, timeoutSeconds);
    }
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::vector<ProbeOutcome>& replays = outcomes[k].replays;
        const unsigned limit = checkTimeLimit(names[k], timeoutSeconds);
        const CheckResult result = judgedByReplay(
            withTrace(checkResult(job, outcomes[k].outcome, plugin, names[k], limit), job, names[k],
                      kept),
            [&](int run) -> std::optional<ReplayResult> {
                if (static_cast<std::size_t>(run) >= replays.size()) return std::nullopt;
                return replayResult(job, replays[static_cast<std::size_t>(run)], plugin, limit);
            });
        if (!report(k, result)) return;
    }
}
