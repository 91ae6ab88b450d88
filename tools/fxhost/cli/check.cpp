#include "check.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "checks.h"
#include "hosterror.h"
#include "isolated.h"
#include "shellwords.h"

namespace {
struct NamedCheck {
    const char* name;
    // What it does, in a line, for --list.
    const char* description;
    CheckFunction run;
    // Whether the check does what no host does: a crash or a hang there is
    // only a warning, but under strict.
    bool beyondHosts;
};

constexpr NamedCheck kChecks[] = {
    {"record", "the record's magic, counts, entries and flags", checkRecord, false},
    {"exports", "the entry under both export names, VSTPluginMain and main", checkExports, false},
    {"null callback", "the entry called without a host callback, which no host does",
     checkNullCallback, true},
    {"instances", "16 instances switched on at once, each keeping its own values", checkInstances,
     false},
    {"opcodes", "every opcode a host sends, while off and while running", checkOpcodes, false},
    {"unusual calls",
     "deprecated, offline and unknown opcodes and a parameter index past the last, which "
     "hosts do not send",
     checkUnusualCalls, true},
    {"texts", "every text terminated within the buffer hosts pass and within its limit", checkTexts,
     false},
    {"parameters", "each parameter set and read back, and the value read restores itself",
     checkParameters, false},
    {"state", "a chunk from one instance restores random parameter values in another", checkState,
     false},
    {"processing",
     "silence, full-scale and non-finite input in blocks of 0, 1, 37 and 4096 frames: outputs "
     "written all through the block and nowhere else, inputs left as they were",
     checkProcessing, false},
    {"threads", "random parameter changes from a second thread while blocks are processed",
     checkThreads, false},
    {"realtime", "how many times faster than real time it processes noise, per block size",
     checkRealtime, false},
};

CheckResult runCheck(const std::string& plugin, const NamedCheck& named,
                     const CheckOptions& options) {
    CheckResult result = runIsolated(
        [&]() -> CheckResult {
            Findings findings(options.settings);
            const PluginLibrary library(plugin);
            const std::string detail = named.run(library, findings);
            const std::string warnings = findings.warnings();
            if (!warnings.empty()) return {Level::warn, warnings};
            return {Level::pass, detail};
        },
        options.timeoutSeconds);
    if (named.beyondHosts && !options.settings.strict && result.level == Level::fail) {
        return {Level::warn, result.detail + " (no host does this)", result.output};
    }
    return result;
}

// Loads the library in a child, so that a library whose start-up crashes
// does not take fxhost with it.
void requirePlugin(const std::string& plugin, unsigned timeoutSeconds) {
    const CheckResult loaded = runIsolated(
        [&]() -> CheckResult {
            checkStep("loading " + plugin);
            PluginLibrary(plugin).entry();
            return {Level::pass, ""};
        },
        timeoutSeconds);
    if (loaded.level != Level::pass) throw PluginLoadError(loaded.detail);
}

bool listed(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<const NamedCheck*> chosenChecks(const CheckOptions& options) {
    std::vector<const NamedCheck*> chosen;
    for (const NamedCheck& named : kChecks) {
        if ((options.only.empty() || listed(options.only, named.name)) &&
            !listed(options.skip, named.name)) {
            chosen.push_back(&named);
        }
    }
    if (chosen.empty()) throw std::invalid_argument("--only and --skip leave no check to run");
    return chosen;
}

// The command that runs one check again as this run did: this fxhost, the
// plug-in by its absolute path, the same level and seed.
std::string reproduceCommand(const std::string& plugin, const CheckOptions& options,
                             const char* name) {
    std::error_code error;
    std::filesystem::path fxhost = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) fxhost = options.arguments.front();
    std::vector<std::string> words{fxhost.string(), "check",
                                   std::filesystem::absolute(plugin).lexically_normal().string()};
    if (options.settings.strict) words.push_back("--strict");
    words.insert(words.end(), {"--only", name, "--seed", std::to_string(options.settings.seed)});
    return shellLine(words);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

std::vector<std::string> checkNames() {
    std::vector<std::string> names;
    for (const NamedCheck& named : kChecks) names.emplace_back(named.name);
    return names;
}

void listChecks() {
    for (const NamedCheck& named : kChecks) {
        std::printf("%-17s %s\n", named.name, named.description);
    }
}

bool check(const std::string& plugin, const CheckOptions& options) {
    const std::vector<const NamedCheck*> chosen = chosenChecks(options);
    ReportFiles reportFiles(options.reports);
    requirePlugin(plugin, options.timeoutSeconds);
    std::printf("checking %s%s, seed %u\n", plugin.c_str(),
                options.settings.strict ? " (strict)" : "", options.settings.seed);

    Report report;
    report.command = "check";
    report.arguments = options.arguments;
    report.plugins = {plugin};
    report.seed = options.settings.seed;
    report.started = std::chrono::system_clock::now();
    const auto runStart = std::chrono::steady_clock::now();
    for (const NamedCheck* named : chosen) {
        const auto start = std::chrono::steady_clock::now();
        const CheckResult result = runCheck(plugin, *named, options);
        ReportCase& c = report.cases.emplace_back();
        c.name = named->name;
        c.level = result.level;
        c.detail = result.detail;
        c.seconds = secondsSince(start);
        c.seed = options.settings.seed;
        c.output = result.output;
        std::string line = result.detail;
        if (result.level == Level::fail) {
            c.reproduce = reproduceCommand(plugin, options, named->name);
            line += "; reproduce: " + c.reproduce;
        }
        std::printf("%s  %-17s %s\n", levelText(result.level), named->name, line.c_str());
        if (named == &kChecks[0] && result.level == Level::fail) {
            std::printf("the record is unusable, so the other checks were not run\n");
            break;
        }
    }
    report.seconds = secondsSince(runStart);
    const int failed = countLevel(report, Level::fail);
    std::printf("%zu checks: %d passed, %d warned, %d failed\n", report.cases.size(),
                countLevel(report, Level::pass), countLevel(report, Level::warn), failed);
    std::fflush(stdout);
    reportFiles.write(report);
    return failed == 0;
}
