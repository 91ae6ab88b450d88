#include "fxhost/client/probejob.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

#include "fxhost/client/childexit.h"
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
// How often the reply of a probe that still runs is read for new lines.
constexpr auto kPollInterval = std::chrono::milliseconds(20);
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

// The process group of the probe running now: an interrupt that ends fxhost
// ends it too, as it would a child in fxhost's own group. A global, as the
// signal handler has no other way to reach it.
volatile sig_atomic_t runningGroup = 0;

void onInterrupt(int number) {
    if (runningGroup > 0) kill(-runningGroup, SIGKILL);
    std::signal(number, SIG_DFL);
    std::raise(number);
}

// While one lives, an interrupt, termination or hang-up of fxhost ends the
// probe's group first; the handlers it replaced come back when it goes.
class ForwardedInterrupts {
public:
    explicit ForwardedInterrupts(pid_t group) {
        runningGroup = group;
        struct sigaction forward {};
        forward.sa_handler = onInterrupt;
        sigemptyset(&forward.sa_mask);
        for (std::size_t i = 0; i < std::size(kSignals); ++i) {
            sigaction(kSignals[i], &forward, &previous[i]);
        }
    }
    ~ForwardedInterrupts() {
        for (std::size_t i = 0; i < std::size(kSignals); ++i) {
            sigaction(kSignals[i], &previous[i], nullptr);
        }
        runningGroup = 0;
    }
    ForwardedInterrupts(const ForwardedInterrupts&) = delete;
    ForwardedInterrupts& operator=(const ForwardedInterrupts&) = delete;

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction previous[std::size(kSignals)]{};
};

// This process's environment, with the runner told how long the command
// may take (FXHOST_RUNNER_LIMIT, in seconds) where it is limited: the guest
// keeps a limit of its own on each command, which must not cut a long batch
// short.
std::vector<std::string> runnerEnvironment(std::chrono::seconds limit) {
    const std::string_view named = "FXHOST_RUNNER_LIMIT=";
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        if (std::string_view(*variable).substr(0, named.size()) != named) {
            variables.emplace_back(*variable);
        }
    }
    if (limit.count() > 0) {
        variables.push_back(std::string(named) + std::to_string(limit.count()));
    }
    return variables;
}

// The pointers a program start takes: to each word, then a null pointer.
std::vector<char*> pointersTo(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

// In the forked child: runs the runner with its output to the file. What it
// needs is made before the fork, so that the child allocates nothing.
[[noreturn]] void startRunner(char* const* argv, char* const* envp, const char* output) {
    setpgid(0, 0);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in >= 0) dup2(in, STDIN_FILENO);
    if (out >= 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
    }
    execvpe(argv[0], argv, envp);
    const char* parts[] = {"cannot run ", argv[0], ": ", std::strerror(errno), "\n"};
    for (const char* part : parts) {
        if (write(STDERR_FILENO, part, std::strlen(part)) < 0) break;
    }
    _exit(127);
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
    std::vector<std::string> words = program.runner;
    words.push_back(program.path);
    words.push_back(probeFile(request));
    words.push_back(probeFile(reply));

    std::vector<std::string> environment = runnerEnvironment(limit(false));
    const std::vector<char*> argv = pointersTo(words);
    const std::vector<char*> envp = pointersTo(environment);
    const std::string runnerOutput = file("runner");

    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) throw HostError(std::string("cannot start the probe: ") + std::strerror(errno));
    if (child == 0) startRunner(argv.data(), envp.data(), runnerOutput.c_str());
    setpgid(child, child);
    std::optional<ForwardedInterrupts> forwarded(std::in_place, child);
    const ChildExit childExit(child);

    ReplyReader reader(file(reply));
    const auto begun = std::chrono::steady_clock::now();
    auto startedAt = begun;
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        const bool wasStarted = outcome.started;
        take(outcome, reader.more(), onLine);
        const auto now = std::chrono::steady_clock::now();
        if (outcome.started && !wasStarted) startedAt = now;
        if (ended == child) break;
        const std::chrono::seconds allowed = limit(outcome.started);
        if (allowed.count() > 0 && now > (outcome.started ? startedAt : begun) + allowed) {
            kill(-child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            outcome.stopped = true;
            break;
        }
        childExit.wait(kPollInterval);
    }
    // Whatever the probe started goes with it, also when it finished.
    kill(-child, SIGKILL);
    // The group is gone: its number may be given to another from now on.
    forwarded.reset();
    take(outcome, reader.more(), onLine);
    if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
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
