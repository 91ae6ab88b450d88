#include "fxhost/client/probejob.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <variant>

#include "fxhost/process/childprocess.h"
#include "fxhost/process/signalscope.h"
#include "fxhost/trace/tracereader.h"
#include "host/hosterror.h"

namespace fs = std::filesystem;

namespace {
// How long a runner may take before its probe starts: creating a wine
// prefix, or booting the guest.
constexpr auto kStartLimit = std::chrono::seconds(1200);
// How long after its own time limit the probe is stopped from outside, when
// its watchdog did not end it.
constexpr auto kGrace = std::chrono::seconds(10);
// How often the reply of a probe that still runs is read for new lines; the
// probe's end is seen at once.
constexpr auto kReadInterval = std::chrono::milliseconds(20);
// The longest piece of output a failure quotes.
constexpr std::size_t kQuoteLength = 160;
// The most of the plug-in's output that is kept for the reports: its end,
// where a fault shows.
constexpr std::size_t kKeptOutput = 64 * 1024;

std::string contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The file's text, or its last kKeptOutput bytes after a note of how much came
// before.
std::string keptOutput(const std::string& path) {
    const std::string text = contents(path);
    if (text.size() <= kKeptOutput) return text;
    const std::size_t skipped = text.size() - kKeptOutput;
    return "[" + std::to_string(skipped) + " bytes before this are not kept]\n" +
           text.substr(skipped);
}

// The last line of printable text in the file, without terminal colour
// codes, cut to a length that fits a report line.
std::string lastLine(const std::string& path) {
    const std::string text = contents(path);
    std::string line;
    std::string last;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c == '\x1b') {
            while (k < text.size() && !std::isalpha(static_cast<unsigned char>(text[k]))) ++k;
        } else if (c == '\n') {
            if (!line.empty()) last = line;
            line.clear();
        } else if (std::isprint(static_cast<unsigned char>(c))) {
            line += c;
        }
    }
    if (!line.empty()) last = line;
    return last.size() > kQuoteLength ? last.substr(0, kQuoteLength) + "..." : last;
}

// The ending a reply line is, if it is one, and its value.
struct EndingOf {
    ProbeEnding operator()(const probe::Done&) const { return ProbeEnding::done; }
    ProbeEnding operator()(const probe::Error& line) {
        value = line.message;
        return ProbeEnding::error;
    }
    ProbeEnding operator()(const probe::Crash& line) {
        value = line.what;
        return ProbeEnding::crash;
    }
    ProbeEnding operator()(const probe::TimedOut&) const { return ProbeEnding::timedOut; }
    template <typename Other> ProbeEnding operator()(const Other&) const {
        return ProbeEnding::none;
    }

    std::string value;
};

// Reads the whole lines the reply has gained since offset, as text.
class ReplyReader {
public:
    explicit ReplyReader(std::string path) : path(std::move(path)) {}

    std::string more() {
        std::ifstream file(path, std::ios::binary);
        if (!file) return {};
        file.seekg(static_cast<std::streamoff>(offset));
        std::string text(std::istreambuf_iterator<char>(file), {});
        const std::size_t end = text.rfind('\n');
        if (end == std::string::npos) return {};
        text.resize(end + 1);
        offset += text.size();
        return text;
    }

private:
    std::string path;
    std::size_t offset = 0;
};

// The reply line of one line of text, with its line break; none where it
// breaks the protocol, whose fault goes to the outcome.
std::optional<probe::ReplyLine> decoded(ProbeOutcome& outcome, const std::string& text) {
    try {
        return probe::decodeReplyLine(probe::parseLines(text).front());
    } catch (const probe::ProtocolError& error) {
        outcome.malformed = error.what();
        return std::nullopt;
    }
}

// Takes the reply's lines in the text into the outcome, up to its ending or
// a line that breaks the protocol.
void take(ProbeOutcome& outcome, const std::string& text, const ReplyListener& onLine) {
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        if (outcome.ending != ProbeEnding::none || !outcome.malformed.empty()) return;
        const std::optional<probe::ReplyLine> read =
            decoded(outcome, text.substr(start, end + 1 - start));
        if (!read) return;
        const probe::ReplyLine& line = *read;
        if (const auto* greeting = std::get_if<probe::Greeting>(&line)) {
            if (greeting->version != probe::kVersion) {
                outcome.ending = ProbeEnding::error;
                outcome.endingValue = "the probe speaks protocol version " +
                                      std::to_string(greeting->version) + ", this fxhost version " +
                                      std::to_string(probe::kVersion) + ": rebuild the probe";
            }
            continue;
        }
        if (std::holds_alternative<probe::Started>(line)) {
            outcome.started = true;
            continue;
        }
        EndingOf ending;
        outcome.ending = std::visit(ending, line);
        if (outcome.ending != ProbeEnding::none) {
            outcome.endingValue = ending.value;
            continue;
        }
        if (const auto* step = std::get_if<probe::Step>(&line)) outcome.step = step->where;
        outcome.lines.push_back(line);
        if (onLine) onLine(line);
    }
}

// Whether the runner, or the probe, ended by itself before the probe said it
// started: nothing of the plug-in ran, and a runner that failed to start (wine
// beside another wine) may start the next time.
bool endedBeforeStarting(const ProbeOutcome& outcome) {
    return !outcome.started && !outcome.stopped && outcome.ending == ProbeEnding::none &&
           outcome.malformed.empty();
}

// Throws the fault of a reply that breaks the protocol.
void requireWellFormed(const ProbeOutcome& outcome) {
    if (!outcome.malformed.empty()) throw probe::ProtocolError(outcome.malformed);
}

// The runner is told how long the command may take (FXHOST_RUNNER_LIMIT, in
// seconds) where it is limited: the guest keeps a limit of its own on each
// command, which must not cut a long batch short.
std::optional<std::string> runnerLimit(std::chrono::seconds limit) {
    if (limit.count() <= 0) return std::nullopt;
    return std::to_string(limit.count());
}
} // namespace

std::string ProbeOutcome::failure(unsigned timeoutSeconds) const {
    std::string detail;
    if (ending == ProbeEnding::crash) {
        detail = "crashed: " + endingValue;
    } else if (ending == ProbeEnding::timedOut || (stopped && started)) {
        detail = "did not finish within " + std::to_string(timeoutSeconds) + " s";
    } else if (stopped) {
        detail = "the probe did not start within " +
                 std::to_string((kStartLimit + std::chrono::seconds(timeoutSeconds)).count()) +
                 " s";
    } else if (signal != 0) {
        detail = std::string("crashed: ") + strsignal(signal);
    } else {
        detail = "the probe ended with status " + std::to_string(status) + " before reporting";
        if (!runnerSaid.empty()) detail += " (" + runnerSaid + ")";
    }
    if (!step.empty()) detail += ", at " + step;
    if (!printed.empty()) detail += "; it printed: " + printed;
    return detail;
}

ProbeJob::ProbeJob(ProbeProgram program) : program(std::move(program)) {
    const fs::path jobs = fs::path(this->program.workFolder) / "probe-jobs";
    std::error_code error;
    fs::create_directories(jobs, error);
    std::string pattern = (jobs / "XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw HostError("cannot create a folder in " + jobs.string() + ": " + std::strerror(errno));
    }
    folder = pattern;
}

ProbeJob::~ProbeJob() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

std::string ProbeJob::file(const std::string& name) const { return folder + "/" + name; }

std::string ProbeJob::probeFile(const std::string& name) const { return probePath(file(name)); }

std::string ProbeJob::probePath(const std::string& path) const {
    const std::string absolute = fs::absolute(path).lexically_normal().string();
    return isWindows(program.target) ? "Z:" + absolute : absolute;
}

void ProbeJob::writeRequest(const std::string& name, const probe::Command& command,
                            unsigned timeoutSeconds, const std::string& printed) const {
    std::ofstream request(file(name), std::ios::binary | std::ios::trunc);
    request << probe::encodeRequest(
        {command, timeoutSeconds, printed.empty() ? std::string() : probeFile(printed)});
    request.close();
    if (!request) throw HostError("cannot write " + file(name));
}

void ProbeJob::launch(const std::string& request, const std::string& reply, ProbeOutcome& outcome,
                      const std::function<std::chrono::seconds(bool started)>& limit,
                      const ReplyListener& onLine) const {
    launchOnce(request, reply, outcome, limit, onLine);
    if (!endedBeforeStarting(outcome)) return;
    std::error_code ignored;
    fs::remove(file(reply), ignored);
    outcome = ProbeOutcome();
    launchOnce(request, reply, outcome, limit, onLine);
}

void ProbeJob::launchOnce(const std::string& request, const std::string& reply,
                          ProbeOutcome& outcome,
                          const std::function<std::chrono::seconds(bool started)>& limit,
                          const ReplyListener& onLine) const {
    ChildCommand command;
    command.arguments = program.runner;
    command.arguments.push_back(program.path);
    command.arguments.push_back(probeFile(request));
    command.arguments.push_back(probeFile(reply));
    command.environment["FXHOST_RUNNER_LIMIT"] = runnerLimit(limit(false));
    command.output = file("runner");
    if (program.display) {
        command.environment["DISPLAY"] =
            program.display->empty() ? std::nullopt : std::optional(*program.display);
        command.environment["FXHOST_NO_DISPLAY"] = program.noDisplay;
    }

    // An interrupt, termination or hang-up of fxhost ends the probe's group
    // first: claimed before the probe starts, so that none is missed.
    const SignalScope* signals = SignalScope::current();
    std::optional<SignalScope::Claim> claim;
    if (signals) claim.emplace(*signals);
    ChildProcess runner(command);

    ReplyReader reader(file(reply));
    const auto begun = std::chrono::steady_clock::now();
    auto startedAt = begun;
    for (;;) {
        const bool ended = runner.ended();
        const bool wasStarted = outcome.started;
        take(outcome, reader.more(), onLine);
        const auto now = std::chrono::steady_clock::now();
        if (outcome.started && !wasStarted) startedAt = now;
        if (signals && signals->caught()) {
            runner.kill();
            signals->endByCaughtSignal();
        }
        if (ended) break;
        const std::chrono::seconds allowed = limit(outcome.started);
        const auto until = allowed.count() > 0 ? (outcome.started ? startedAt : begun) + allowed
                                               : std::chrono::steady_clock::time_point::max();
        if (now > until) {
            // Whatever the probe started goes with it.
            runner.kill();
            outcome.stopped = true;
            break;
        }
        runner.waitUntil(std::min(now + kReadInterval, until), signals);
    }
    take(outcome, reader.more(), onLine);
    outcome.signal = runner.signal();
    if (outcome.signal == 0) outcome.status = runner.status();
    outcome.runnerSaid = lastLine(file("runner"));
}

ProbeOutcome ProbeJob::run(const probe::Command& command, unsigned timeoutSeconds,
                           const ReplyListener& onLine) const {
    writeRequest("request", command, timeoutSeconds, "printed");
    ProbeOutcome outcome;
    const auto limit = [timeoutSeconds](bool started) {
        if (timeoutSeconds == 0) return std::chrono::seconds(0);
        const std::chrono::seconds own(timeoutSeconds);
        return started ? own + kGrace : kStartLimit + own;
    };
    launch("request", "reply", outcome, limit, onLine);
    requireWellFormed(outcome);
    outcome.printed = lastLine(file("printed"));
    outcome.output = keptOutput(file("printed"));
    return outcome;
}

std::vector<BatchOutcome> ProbeJob::runEach(const std::vector<BatchRequest>& requests,
                                            unsigned timeoutSeconds) const {
    probe::BatchRequest batchRequest;
    // The longest the whole batch may take, in seconds, unless one of its
    // requests has no limit.
    long long most = 0;
    bool limited = true;
    for (std::size_t k = 0; k < requests.size(); ++k) {
        const std::string name = std::to_string(k);
        const unsigned own = requests[k].timeoutSeconds.value_or(timeoutSeconds);
        const auto eachLimit = static_cast<unsigned>(own > 0 ? own + kGrace.count() : 0);
        limited = limited && own > 0;
        writeRequest(name + ".request", requests[k].command, own, name + ".printed");
        probe::BatchJob job{probeFile(name + ".request"), probeFile(name + ".reply"), eachLimit};
        long long runs = 1;
        if (requests[k].replay) {
            writeRequest(name + ".replay", *requests[k].replay, own, name + ".replay-printed");
            job.replayRequest = probeFile(name + ".replay");
            job.replayReply = probeFile(name + ".replay-reply");
            runs += trace::kMostReplays;
        }
        most += (own + kGrace.count()) * runs;
        batchRequest.jobs.push_back(std::move(job));
    }
    writeRequest("request", batchRequest, 0, "");
    ProbeOutcome batch;
    const auto limit = [&](bool started) {
        if (!limited) return std::chrono::seconds(0);
        const std::chrono::seconds all(most);
        return started ? all + kGrace : kStartLimit + all;
    };
    launch("request", "reply", batch, limit, {});
    requireWellFormed(batch);

    std::vector<BatchOutcome> outcomes(requests.size());
    for (std::size_t k = 0; k < requests.size(); ++k) {
        const std::string name = std::to_string(k);
        ProbeOutcome& outcome = outcomes[k].outcome;
        take(outcome, ReplyReader(file(name + ".reply")).more(), {});
        requireWellFormed(outcome);
        outcome.printed = lastLine(file(name + ".printed"));
        outcome.output = keptOutput(file(name + ".printed"));
        outcome.runnerSaid = batch.runnerSaid;
        if (outcome.ending == ProbeEnding::none && batch.ending != ProbeEnding::done) {
            outcome.stopped = batch.stopped;
            outcome.status = batch.status;
            outcome.signal = batch.signal;
            if (batch.ending == ProbeEnding::error) {
                outcome.ending = ProbeEnding::error;
                outcome.endingValue = batch.endingValue;
            }
        }
    }
    for (const probe::ReplyLine& line : batch.lines) {
        const auto* replayed = std::get_if<probe::Replayed>(&line);
        if (!replayed) continue;
        if (replayed->index < 0 || static_cast<std::size_t>(replayed->index) >= outcomes.size()) {
            throw probe::ProtocolError("a replay after no job: " + std::to_string(replayed->index));
        }
        const std::string name = std::to_string(replayed->index);
        ProbeOutcome replay;
        take(replay,
             ReplyReader(file(name + ".replay-reply-" + std::to_string(replayed->attempt))).more(),
             {});
        requireWellFormed(replay);
        replay.printed = lastLine(file(name + ".replay-printed"));
        replay.status = replayed->status;
        replay.signal = replayed->signal;
        replay.stopped = replayed->stopped;
        outcomes[static_cast<std::size_t>(replayed->index)].replays.push_back(std::move(replay));
    }
    return outcomes;
}
