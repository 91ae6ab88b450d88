#include "fxhost/client/probeclient.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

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

ParameterInfo parameterOf(const probe::Line& line) {
    return {probe::floatOfBits(line.value(1)), line.value(2), line.value(3), line.value(4)};
}

// The request's fields for this plug-in: the command and the library as the
// probe names it.
std::vector<probe::Line> request(const ProbeJob& job, const char* command,
                                 const std::string& plugin) {
    const PluginAddress address = pluginAddress(plugin);
    std::vector<probe::Line> lines = {{probe::kCommand, {command}},
                                      {probe::kPlugin, {job.probePath(address.file)}}};
    if (address.shellId != 0) lines.push_back({probe::kShell, {std::to_string(address.shellId)}});
    return lines;
}

// Whether the reply holds a line of that name.
bool says(const ProbeOutcome& outcome, const char* name) {
    for (const probe::Line& line : outcome.lines) {
        if (line.name == name) return true;
    }
    return false;
}

// Answers the lines of a probe run; throws when the probe did not end with
// "done": PluginLoadError when it found no plug-in, UsageError when
// the request asked for what the plug-in has not, HostError otherwise.
const std::vector<probe::Line>& completedOutcome(const ProbeJob& job, const ProbeOutcome& outcome,
                                                 const std::string& plugin,
                                                 unsigned timeoutSeconds) {
    const std::string seen = job.probePath(pluginAddress(plugin).file);
    if (outcome.ending == probe::kDone) return outcome.lines;
    if (outcome.ending == probe::kError && says(outcome, probe::kUnloadable)) {
        throw PluginLoadError(replaced(outcome.endingValue, seen, plugin));
    }
    if (outcome.ending == probe::kError && says(outcome, probe::kUnusable)) {
        throw UsageError(replaced(outcome.endingValue, seen, plugin));
    }
    if (outcome.ending == probe::kError) {
        throw HostError(replaced(outcome.endingValue, seen, plugin));
    }
    throw HostError(plugin + ": " + replaced(outcome.failure(timeoutSeconds), seen, plugin));
}

// Throws PluginLoadError when the probe, started, crashed or was stopped
// while it loaded the plug-in.
void requireNoLoadFailure(const ProbeJob& job, const ProbeOutcome& outcome,
                          const std::string& plugin, unsigned loadTimeout) {
    const bool ended = outcome.ending == probe::kDone || outcome.ending == probe::kError;
    if (!outcome.started || ended) return;
    const std::string why = outcome.ending == probe::kTimedOut || outcome.stopped
                                ? loadHangReason(loadTimeout)
                                : replaced(outcome.failure(loadTimeout),
                                           job.probePath(pluginAddress(plugin).file), plugin);
    throw PluginLoadError(loadFaultMessage(plugin, why));
}

// A load that the probe started and that did not end with "done" leaves the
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

// The lines of an info or render run, which says "loaded" once the plug-in is
// loaded and open: a probe that crashed or was stopped before that could not
// load the plug-in. Throws as completedOutcome does otherwise.
const std::vector<probe::Line>& loadedOutcome(const ProbeJob& job, const ProbeOutcome& outcome,
                                              const std::string& plugin, unsigned loadTimeout) {
    if (!says(outcome, probe::kLoaded)) requireNoLoadFailure(job, outcome, plugin, loadTimeout);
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

std::vector<probe::Line> checkRequest(const ProbeJob& job, const std::string& plugin,
                                      const std::string& name,
                                      const std::vector<probe::Line>& fields) {
    std::vector<probe::Line> all = request(job, "check", plugin);
    all.push_back({probe::kCheck, {name}});
    all.push_back({probe::kTrace, {job.probeFile(traceName(name))}});
    all.insert(all.end(), fields.begin(), fields.end());
    return all;
}

// The check's result, or its failure when the probe gave none.
CheckResult checkResult(const ProbeJob& job, const ProbeOutcome& outcome, const std::string& plugin,
                        unsigned timeoutSeconds) {
    const std::string seen = job.probePath(pluginAddress(plugin).file);
    std::optional<double> seconds;
    for (const probe::Line& line : outcome.lines) {
        if (line.name == probe::kSeconds) seconds = probe::realNumber(line.value());
        if (line.name != probe::kResult) continue;
        const Level level = line.value(0) == "pass"   ? Level::pass
                            : line.value(0) == "warn" ? Level::warn
                                                      : Level::fail;
        return {level,
                replaced(line.value(1), seen, plugin),
                outcome.output,
                seconds,
                {},
                level == Level::fail && line.value(2) == probe::kLeft};
    }
    if (outcome.ending == probe::kError) {
        return {Level::fail, replaced(outcome.endingValue, seen, plugin), outcome.output};
    }
    // A crash or a hang.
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
std::vector<probe::Line> replayRequest(const ProbeJob& job, const std::string& plugin,
                                       const std::string& tracePath) {
    std::vector<probe::Line> fields = request(job, "replay", plugin);
    fields.push_back({probe::kTrace, {tracePath}});
    return fields;
}

// What a replay showed; throws as completedOutcome does where it ended with
// an error (a trace it refused, a plug-in it could not load).
ReplayResult replayResult(const ProbeJob& job, const ProbeOutcome& outcome,
                          const std::string& plugin, unsigned timeoutSeconds) {
    ReplayResult result;
    const bool ended = outcome.ending == probe::kDone || outcome.ending == probe::kError;
    const std::vector<probe::Line>& lines =
        ended ? completedOutcome(job, outcome, plugin, timeoutSeconds) : outcome.lines;
    for (const probe::Line& line : lines) {
        if (line.name == probe::kFault) result.faults.push_back({line.value(0), line.value(1)});
        if (line.name == probe::kGave) result.texts.push_back({line.value(0), line.value(1)});
    }
    if (!ended) result.ending = outcome.failure(timeoutSeconds);
    return result;
}

void addSettings(std::vector<probe::Line>& fields, const std::vector<ParameterSetting>& settings) {
    for (const ParameterSetting& setting : settings) {
        fields.push_back(
            {probe::kParam,
             {std::to_string(setting.index), probe::floatBits(setting.value), setting.text}});
    }
}
// The render's input written to the job's file of that name, and the request
// that renders it into the file of the output's name.
std::vector<probe::Line> renderFields(const ProbeJob& job, const std::string& plugin,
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
    std::vector<probe::Line> fields = request(job, "render", plugin);
    fields.push_back({probe::kInput, {job.probeFile(input)}});
    fields.push_back({probe::kInputName, {renderRequest.inputName}});
    fields.push_back({probe::kChannels, {std::to_string(renderRequest.channels)}});
    fields.push_back({probe::kOutput, {job.probeFile(output)}});
    fields.push_back({probe::kSampleRate, {std::to_string(renderRequest.sampleRate)}});
    const BlockSizes& sizes = renderRequest.blockSizes;
    fields.push_back(
        {probe::kBlock,
         {std::to_string(sizes.min), std::to_string(sizes.max), std::to_string(sizes.seed)}});
    addSettings(fields, renderRequest.settings);
    for (const AutomationEntry& entry : renderRequest.automation) {
        fields.push_back(
            {probe::kAutomation,
             {std::to_string(entry.line), entry.parameter, std::to_string(entry.point.frame),
              probe::floatBits(entry.point.value), shapeName(entry.point.shape)}});
    }
    fields.push_back({probe::kSplitBlocks, {renderRequest.splitBlocks ? "1" : "0"}});
    fields.push_back({probe::kTailMax, {std::to_string(renderRequest.tailMax)}});
    fields.push_back({probe::kCompensate, {renderRequest.compensate ? "1" : "0"}});
    fields.push_back({probe::kLoadTimeout, {std::to_string(loadTimeout)}});
    return fields;
}

// The render of the job's request whose output went to the file of that name.
RenderResult renderResult(const ProbeJob& job, const ProbeOutcome& outcome,
                          const std::string& plugin, unsigned loadTimeout,
                          const std::string& output) {
    RenderResult result;
    for (const probe::Line& line : loadedOutcome(job, outcome, plugin, loadTimeout)) {
        if (line.name == probe::kText && line.value(0) == "effect-name") {
            result.effectName = line.value(1);
        }
        if (line.name == probe::kParameter) result.parameters.push_back(parameterOf(line));
        if (line.name == probe::kLatency) result.latency = probe::wholeNumber(line.value());
        if (line.name == probe::kTail) {
            result.tailFrames = probe::wholeNumber(line.value(0));
            result.reportedTail = probe::wholeNumber(line.value(1));
        }
        if (line.name == probe::kRendered) {
            result.frames = probe::wholeNumber(line.value(0));
            result.outputs = static_cast<int>(probe::wholeNumber(line.value(1)));
            result.seconds = probe::realNumber(line.value(2));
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

void PluginProbe::load(unsigned timeoutSeconds) const {
    const ProbeJob job(program);
    requireLoaded(job, job.run(request(job, "load", plugin), timeoutSeconds), plugin,
                  timeoutSeconds);
}

PluginInfo PluginProbe::info(int grid) const {
    InfoRequest infoRequest;
    infoRequest.grid = grid;
    return info(infoRequest);
}

PluginInfo PluginProbe::info(const InfoRequest& infoRequest) const {
    const ProbeJob job(program);
    std::vector<probe::Line> fields = request(job, "info", plugin);
    fields.push_back({probe::kGrid, {std::to_string(infoRequest.grid)}});
    if (infoRequest.chunk) {
        fields.push_back({probe::kRestore,
                          {infoRequest.chunk->kind, probe::hexOfBytes(infoRequest.chunk->bytes)}});
    }
    addSettings(fields, infoRequest.settings);
    fields.push_back({probe::kLoadTimeout, {std::to_string(loadTimeout)}});
    PluginInfo info;
    const ProbeOutcome outcome = job.run(fields, infoRequest.timeoutSeconds);
    for (const probe::Line& line : loadedOutcome(job, outcome, plugin, loadTimeout)) {
        if (line.name == probe::kRecord)
            info.record[line.value(0)] = probe::wholeNumber(line.value(1));
        if (line.name == probe::kNumber)
            info.numbers[line.value(0)] = probe::wholeNumber(line.value(1));
        if (line.name == probe::kText) info.texts[line.value(0)] = line.value(1);
        if (line.name == probe::kParameter) info.parameters.push_back(parameterOf(line));
        if (line.name == probe::kDisplay) {
            info.displays.push_back({static_cast<int>(probe::wholeNumber(line.value(0))),
                                     probe::floatOfBits(line.value(1)), line.value(2),
                                     line.value(3)});
        }
        if (line.name == probe::kProgram) {
            info.programs.push_back({probe::wholeNumber(line.value(1)), line.value(2)});
        }
        if (line.name == probe::kChunk) {
            info.chunks[line.value(0)] = probe::bytesOfHex(line.value(1));
        }
        if (line.name == probe::kShellPlugin) {
            info.shellPlugins.push_back({probe::wholeNumber(line.value(0)), line.value(1)});
        }
    }
    return info;
}

RenderResult PluginProbe::render(const RenderRequest& renderRequest) const {
    const ProbeJob job(program);
    const auto progress = [&](const probe::Line& line) {
        if (line.name == probe::kProgress && renderRequest.progress) {
            renderRequest.progress(probe::wholeNumber(line.value()));
        }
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

CheckResult PluginProbe::check(const std::string& name, const std::vector<probe::Line>& fields,
                               unsigned timeoutSeconds, const std::string& traceFolder) const {
    const ProbeJob job(program);
    const ProbeOutcome outcome = job.run(checkRequest(job, plugin, name, fields), timeoutSeconds);
    return withTrace(checkResult(job, outcome, plugin, timeoutSeconds), job, name, traceFolder);
}

ReplayResult PluginProbe::replay(const std::string& tracePath, unsigned timeoutSeconds) const {
    const ProbeJob job(program);
    const std::string seen =
        job.probePath(std::filesystem::absolute(tracePath).lexically_normal().string());
    return replayResult(job, job.run(replayRequest(job, plugin, seen), timeoutSeconds), plugin,
                        timeoutSeconds);
}

void PluginProbe::checks(const std::vector<std::string>& names,
                         const std::vector<probe::Line>& fields, unsigned timeoutSeconds,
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
            CheckResult result = check(names[k], fields, timeoutSeconds, kept);
            const std::string trace = result.trace;
            int needed = -1;
            result = judgedByReplay(std::move(result), [&](int run) -> std::optional<ReplayResult> {
                if (needed < 0) needed = trace::replaysNeeded(trace::readTrace(trace));
                if (run >= needed) return std::nullopt;
                return replay(trace, timeoutSeconds);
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
        requests.push_back({checkRequest(job, plugin, name, fields),
                            replayRequest(job, plugin, job.probeFile(traceName(name)))});
    }
    requests.front().fields.push_back({probe::kLoadFirst, {"1"}});
    const std::vector<BatchOutcome> outcomes = job.runEach(requests, timeoutSeconds);
    if (!says(outcomes.front().outcome, probe::kLoaded)) {
        requireLoaded(job, outcomes.front().outcome, plugin, timeoutSeconds);
    }
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::vector<ProbeOutcome>& replays = outcomes[k].replays;
        const CheckResult result =
            judgedByReplay(withTrace(checkResult(job, outcomes[k].outcome, plugin, timeoutSeconds),
                                     job, names[k], kept),
                           [&](int run) -> std::optional<ReplayResult> {
                               if (static_cast<std::size_t>(run) >= replays.size())
                                   return std::nullopt;
                               return replayResult(job, replays[static_cast<std::size_t>(run)],
                                                   plugin, timeoutSeconds);
                           });
        if (!report(k, result)) return;
    }
}
