// The scan benchmark: fxhost scan over the third-party plug-in libraries
// (with the checks that do the plug-in's own work) at one job and at two, then again with nothing
// changed (every verdict cached); and fxhost's own peak memory over a folder of 1,000 copies of the
// clip effect against a folder of 10. Each scan is one fxhost process; its
// time is wall time. The ratios printed at the end come from this run alone:
// -j 2 should take at most 0.6 of -j 1 on two cores, the cached scan under
// 2 s and under 5 % of the first, and the memory stay flat.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/summaryrun.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {
constexpr double kParallelTarget = 0.6;
constexpr double kCachedSeconds = 2.0;
constexpr double kCachedShare = 0.05;
constexpr int kFewCopies = 10;
constexpr int kManyCopies = 1000;
constexpr auto kMemoryPoll = std::chrono::milliseconds(5);
// The checks the third-party scans run: those whose time is the plug-in's
// own work, not a duration the check waits out (threads, realtime...), so
// that the figure is the scan's and the benchmark stays short.
constexpr const char* kChecks = "record,opcodes,texts,parameters,state,processing";

struct ScanResult {
    int status = -1;
    double seconds = 0.0;
    // fxhost's own high-water mark of resident memory, as last read.
    long peakKilobytes = 0;
};

long peakKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

// Runs fxhost scan with the arguments, its output thrown away, and with
// watchMemory reads its memory every few milliseconds until it ends: the
// reads take processor time from the scan, so a scan timed for its jobs is
// only waited for.
ScanResult scan(const std::vector<std::string>& arguments, bool watchMemory) {
    std::vector<std::string> words{FXHOST_PATH, "scan"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ScanResult result;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return result;
    int status = 0;
    while (watchMemory && waitpid(pid, &status, WNOHANG) == 0) {
        result.peakKilobytes = std::max(result.peakKilobytes, peakKilobytes(pid));
        std::this_thread::sleep_for(kMemoryPoll);
    }
    if (!watchMemory) waitpid(pid, &status, 0);
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::vector<std::string> thirdPartyLibraries() {
    std::vector<std::string> libraries;
    const std::string listed = THIRDPARTY_LIBRARIES;
    for (std::size_t from = 0; from < listed.size();) {
        const std::size_t end = std::min(listed.find(':', from), listed.size());
        if (end > from) libraries.push_back(listed.substr(from, end - from));
        from = end + 1;
    }
    return libraries;
}

// A scan whose verdicts count: exit status 0 or 1 (some plug-in failed).
void timedScan(benchmark::State& state, std::vector<std::string> arguments, bool watchMemory) {
    for (auto _ : state) {
        const ScanResult result = scan(arguments, watchMemory);
        if (result.status > 1) {
            state.SkipWithError(
                ("fxhost scan ended with status " + std::to_string(result.status)).c_str());
            break;
        }
        state.SetIterationTime(result.seconds);
        state.counters["seconds"] = result.seconds;
        if (watchMemory) state.counters["peak_kB"] = static_cast<double>(result.peakKilobytes);
    }
}

// A folder of hard links to the clip effect, each a library of its own.
std::string copiesFolder(const fs::path& under, int copies) {
    const fs::path folder = under / ("copies-" + std::to_string(copies));
    fs::create_directories(folder);
    for (int k = 0; k < copies; ++k) {
        const fs::path link = folder / ("clip" + std::to_string(k) + ".so");
        if (!fs::exists(link)) fs::create_hard_link(CLIPFX_PATH, link);
    }
    return folder.string();
}

class RatioReporter : public SummaryReporter {
public:
    void printRatios() const {
        std::printf("\nscan of %zu third-party libraries, in this run\n",
                    thirdPartyLibraries().size());
        if (has("scan -j 1") && has("scan -j 2")) {
            std::printf("-j 2 against -j 1       %6.1f s / %6.1f s = %.2f (target <= %.1f)\n",
                        at(seconds, "scan -j 2"), at(seconds, "scan -j 1"),
                        at(seconds, "scan -j 2") / at(seconds, "scan -j 1"), kParallelTarget);
        }
        if (has("scan -j 2") && has("scan cached")) {
            std::printf("cached against first    %6.2f s / %6.1f s = %.3f (target < %.0f s and "
                        "< %.2f)\n",
                        at(seconds, "scan cached"), at(seconds, "scan -j 2"),
                        at(seconds, "scan cached") / at(seconds, "scan -j 2"), kCachedSeconds,
                        kCachedShare);
        }
        const std::string few = "scan " + std::to_string(kFewCopies) + " copies";
        const std::string many = "scan " + std::to_string(kManyCopies) + " copies";
        if (has(few) && has(many)) {
            std::printf("peak memory of fxhost   %6.1f MB / %6.1f MB = %.2f (%d plug-ins against "
                        "%d)\n",
                        at(peak, many) / 1024, at(peak, few) / 1024, at(peak, many) / at(peak, few),
                        kManyCopies, kFewCopies);
        }
    }

private:
    void keep(const Run& run) override {
        if (!run.counters.count("seconds")) return;
        seconds[run.run_name.function_name] = run.counters.at("seconds").value;
        if (run.counters.count("peak_kB")) {
            peak[run.run_name.function_name] = run.counters.at("peak_kB").value;
        }
    }

    bool has(const std::string& name) const { return seconds.count(name) != 0; }
    static double at(const std::map<std::string, double>& values, const std::string& name) {
        return values.at(name);
    }

    std::map<std::string, double> seconds;
    std::map<std::string, double> peak;
};

void add(const std::string& name, std::vector<std::string> arguments, bool watchMemory) {
    benchmark::RegisterBenchmark(name.c_str(), timedScan, std::move(arguments), watchMemory)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
}
} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const fs::path work = fs::temp_directory_path() / ("scan_bench-" + std::to_string(getpid()));
    fs::create_directories(work);
    const std::string cache = (work / "cache" / "scan.json").string();
    const std::vector<std::string> libraries = thirdPartyLibraries();
    // The first scan has only the libraries' sizes to order its checks by;
    // the second has the times of the first to start the longest first, as
    // a user's second scan has; the third finds every verdict cached.
    const auto over = [&](std::vector<std::string> options) {
        std::vector<std::string> arguments = libraries;
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), {"--cache", cache, "--seed", "1", "--only", kChecks});
        return arguments;
    };
    add("scan -j 1", over({"-j", "1", "--rescan"}), false);
    add("scan -j 2", over({"-j", "2", "--rescan"}), false);
    add("scan cached", over({"-j", "2"}), false);
    for (const int copies : {kFewCopies, kManyCopies}) {
        add("scan " + std::to_string(copies) + " copies",
            {copiesFolder(work, copies), "--only", "record", "--rescan", "--cache",
             (work / "copies" / "scan.json").string()},
            true);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    fs::remove_all(work);
    return 0;
}
