#include "isolated.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "hosterror.h"

namespace {
// Where the child reports its steps and its answer, one line each.
int reportDescriptor = -1;

// The longest piece of the child's own output a failure quotes.
constexpr std::size_t kQuoteLength = 160;
// The most of the child's output that is kept for the reports: its end,
// where a fault shows.
constexpr long kKeptOutput = 64 * 1024;

void writeAll(int descriptor, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(descriptor, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

void report(const char* kind, std::string text) {
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    writeAll(reportDescriptor, kind + (" " + text) + "\n");
}

[[noreturn]] void runChild(const std::function<CheckResult()>& check, int descriptor,
                           int outputDescriptor) {
    setpgid(0, 0);
    reportDescriptor = descriptor;
    dup2(outputDescriptor, STDOUT_FILENO);
    dup2(outputDescriptor, STDERR_FILENO);
    try {
        const CheckResult result = check();
        report(result.level == Level::pass   ? "pass"
               : result.level == Level::warn ? "warn"
                                             : "fail",
               result.detail);
    } catch (const std::exception& error) {
        report("fail", error.what());
    }
    _exit(0);
}

// Reads what the child reports until it closes its end or the deadline
// passes; answers whether it closed in time.
bool readUntil(int descriptor, std::chrono::steady_clock::time_point deadline, std::string& text) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd wanted{descriptor, POLLIN, 0};
        const int ready = poll(&wanted, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) return false;
        if (ready < 0) return true;
        char chunk[512];
        const ssize_t n = read(descriptor, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return true;
        text.append(chunk, static_cast<std::size_t>(n));
    }
}

// What the child reported: its answer, if it gave one, and its last step.
struct Report {
    bool answered = false;
    CheckResult result{Level::fail, ""};
    std::string step;
};

Report parse(const std::string& text) {
    Report parsed;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) break;
        const std::string line = text.substr(start, end - start);
        const std::size_t space = line.find(' ');
        const std::string kind = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        if (kind == "step") parsed.step = rest;
        const Level level = kind == "pass"   ? Level::pass
                            : kind == "warn" ? Level::warn
                                             : Level::fail;
        if (kind == "pass" || kind == "warn" || kind == "fail") {
            parsed.answered = true;
            parsed.result = {level, rest};
        }
        start = end + 1;
    }
    return parsed;
}

// What the child wrote to the file: all of it, or its last kKeptOutput bytes
// after a note of how much came before.
std::string childOutput(std::FILE* file) {
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    const long skipped = size > kKeptOutput ? size - kKeptOutput : 0;
    std::fseek(file, skipped, SEEK_SET);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    if (skipped > 0)
        return "[" + std::to_string(skipped) + " bytes before this are not kept]\n" + text;
    return text;
}

// The last line of printable text, without terminal colour codes, cut to a
// length that fits a report line.
std::string lastLine(const std::string& text) {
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

std::string failureWithoutAnswer(int status, bool timedOut, unsigned timeoutSeconds) {
    if (timedOut) return "did not finish within " + std::to_string(timeoutSeconds) + " s";
    if (WIFSIGNALED(status)) return std::string("crashed: ") + strsignal(WTERMSIG(status));
    return "the check ended with status " + std::to_string(WEXITSTATUS(status)) +
           " before reporting";
}
} // namespace

CheckResult runIsolated(const std::function<CheckResult()>& check, unsigned timeoutSeconds) {
    int channel[2];
    if (pipe(channel) != 0)
        throw HostError(std::string("cannot create a pipe: ") + strerror(errno));
    std::FILE* output = std::tmpfile();
    if (!output) throw HostError(std::string("cannot create a file: ") + strerror(errno));
    std::fflush(nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    const pid_t child = fork();
    if (child < 0) throw HostError(std::string("cannot start a check: ") + strerror(errno));
    if (child == 0) {
        close(channel[0]);
        runChild(check, channel[1], fileno(output));
    }
    setpgid(child, child);
    close(channel[1]);
    std::string text;
    const bool timedOut = !readUntil(channel[0], deadline, text);
    // Whatever the child started goes with it, also when it finished.
    kill(-child, SIGKILL);
    kill(child, SIGKILL);
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const Report report = parse(text);
    const std::string printed = childOutput(output);
    std::fclose(output);
    // The answer is the child's last act, so once given it stands.
    if (report.answered) return {report.result.level, report.result.detail, printed};
    std::string detail = failureWithoutAnswer(status, timedOut, timeoutSeconds);
    if (!report.step.empty()) detail += ", at " + report.step;
    const std::string said = lastLine(printed);
    if (!said.empty()) detail += "; it printed: " + said;
    return {Level::fail, detail, printed};
}

void checkStep(const std::string& step) {
    if (reportDescriptor >= 0) report("step", step);
}
