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

bool isEnding(const std::string& name) {
    return name == probe::kDone || name == probe::kError || name == probe::kCrash ||
           name == probe::kTimedOut;
}

// Reads the lines the reply has gained since offset.
class ReplyReader {
public:
    explicit ReplyReader(std::string path) : path(std::move(path)) {}

    std::vector<probe::Line> more() {
        std::ifstream file(path, std::ios::binary);
        if (!file) return {};
        file.seekg(static_cast<std::streamoff>(offset));
        std::string text(std::istreambuf_iterator<char>(file), {});
        const std::size_t end = text.rfind('\n');
        if (end == std::string::npos) return {};
        text.resize(end + 1);
        offset += text.size();
        return probe::parseLines(text);
    }

private:
    std::string path;
    std::size_t offset = 0;
};

// Takes the reply's lines into the outcome, up to its ending.
void take(ProbeOutcome& outcome, const std::vector<probe::Line>& lines,
          const std::function<void(const probe::Line&)>& onLine) {
    for (const probe::Line& line : lines) {
        if (!outcome.ending.empty()) break;
        if (line.name == probe::kName) {
            if (line.value() != std::to_string(probe::kVersion)) {
                outcome.ending = probe::kError;
                outcome.endingValue = "the probe speaks protocol version " + line.value() +
                                      ", this fxhost version " + std::to_string(probe::kVersion) +
                                      ": rebuild the probe";
            }
            continue;
        }
        if (line.name == probe::kStarted) {
            outcome.started = true;
            continue;
        }
        if (isEnding(line.name)) {
            outcome.ending = line.name;
            outcome.endingValue = line.value();
            continue;
        }
        if (line.name == probe::kStep) outcome.step = line.value();
        outcome.lines.push_back(line);
        if (onLine) onLine(line);
    }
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
    if (ending == probe::kCrash) {
        detail = "crashed: " + endingValue;
    } else if (ending == probe::kTimedOut || (stopped && started)) {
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

void ProbeJob::writeRequest(const std::string& name, const std::vector<probe::Line>& fields,
                            unsigned timeoutSeconds, const std::string& printed) const {
    std::ofstream request(file(name), std::ios::binary | std::ios::trunc);
    request << probe::greeting();
    for (const probe::Line& field : fields) request << probe::lineText(field.name, field.values);
    request << probe::lineText(probe::kTimeout, {std::to_string(timeoutSeconds)});
    if (!printed.empty()) request << probe::lineText(probe::kPrinted, {probeFile(printed)});
    request.close();
    if (!request) throw HostError("cannot write " + file(name));
}

void ProbeJob::launch(const std::string& request, const std::string& reply, ProbeOutcome& outcome,
                      const std::function<std::chrono::seconds(bool started)>& limit,
                      const std::function<void(const probe::Line&)>& onLine) const {
    ChildCommand command;
    command.arguments = program.runner;
    command.arguments.push_back(program.path);
    command.arguments.push_back(probeFile(request));
    command.arguments.push_back(probeFile(reply));
    command.environment["FXHOST_RUNNER_LIMIT"] = runnerLimit(limit(false));
    command.output = file("runner");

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

ProbeOutcome ProbeJob::run(const std::vector<probe::Line>& fields, unsigned timeoutSeconds,
                           const std::function<void(const probe::Line&)>& onLine) const {
    writeRequest("request", fields, timeoutSeconds, "printed");
    ProbeOutcome outcome;
    const auto limit = [timeoutSeconds](bool started) {
        if (timeoutSeconds == 0) return std::chrono::seconds(0);
        const std::chrono::seconds own(timeoutSeconds);
        return started ? own + kGrace : kStartLimit + own;
    };
    launch("request", "reply", outcome, limit, onLine);
    outcome.printed = lastLine(file("printed"));
    outcome.output = keptOutput(file("printed"));
    return outcome;
}

std::vector<BatchOutcome> ProbeJob::runEach(const std::vector<BatchRequest>& requests,
                                            unsigned timeoutSeconds) const {
    std::vector<probe::Line> fields{{probe::kCommand, {"batch"}}};
    const std::string eachLimit =
        std::to_string(timeoutSeconds > 0 ? timeoutSeconds + kGrace.count() : 0);
    long long runs = 0;
    for (std::size_t k = 0; k < requests.size(); ++k) {
        const std::string name = std::to_string(k);
        writeRequest(name + ".request", requests[k].fields, timeoutSeconds, name + ".printed");
        probe::Line job{probe::kJob,
                        {probeFile(name + ".request"), probeFile(name + ".reply"), eachLimit}};
        ++runs;
        if (!requests[k].replay.empty()) {
            writeRequest(name + ".replay", requests[k].replay, timeoutSeconds,
                         name + ".replay-printed");
            job.values.push_back(probeFile(name + ".replay"));
            job.values.push_back(probeFile(name + ".replay-reply"));
            runs += trace::kMostReplays;
        }
        fields.push_back(std::move(job));
    }
    writeRequest("request", fields, 0, "");
    ProbeOutcome batch;
    const auto limit = [&](bool started) {
        if (timeoutSeconds == 0) return std::chrono::seconds(0);
        const std::chrono::seconds all((timeoutSeconds + kGrace.count()) * runs);
        return started ? all + kGrace : kStartLimit + all;
    };
    launch("request", "reply", batch, limit, {});

    std::vector<BatchOutcome> outcomes(requests.size());
    for (std::size_t k = 0; k < requests.size(); ++k) {
        const std::string name = std::to_string(k);
        ProbeOutcome& outcome = outcomes[k].outcome;
        take(outcome, ReplyReader(file(name + ".reply")).more(), {});
        outcome.printed = lastLine(file(name + ".printed"));
        outcome.output = keptOutput(file(name + ".printed"));
        outcome.runnerSaid = batch.runnerSaid;
        if (outcome.ending.empty() && batch.ending != probe::kDone) {
            outcome.stopped = batch.stopped;
            outcome.status = batch.status;
            outcome.signal = batch.signal;
            if (batch.ending == probe::kError) {
                outcome.ending = probe::kError;
                outcome.endingValue = batch.endingValue;
            }
        }
    }
    for (const probe::Line& line : batch.lines) {
        if (line.name != probe::kReplayed) continue;
        const auto k = static_cast<std::size_t>(probe::wholeNumber(line.value(0)));
        if (k >= outcomes.size())
            throw probe::ProtocolError("a replay after no job: " + line.value(0));
        ProbeOutcome replay;
        take(replay, ReplyReader(file(std::to_string(k) + ".replay-reply-" + line.value(1))).more(),
             {});
        replay.printed = lastLine(file(std::to_string(k) + ".replay-printed"));
        replay.status = static_cast<int>(probe::wholeNumber(line.value(2)));
        replay.signal = static_cast<int>(probe::wholeNumber(line.value(3)));
        replay.stopped = line.value(4) == "1";
        outcomes[k].replays.push_back(std::move(replay));
    }
    return outcomes;
}
