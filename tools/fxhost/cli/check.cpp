#include "fxhost/cli/check.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "fxhost/catalog/checkcatalog.h"
#include "fxhost/client/probeclient.h"
#include "fxhost/command/editordisplay.h"
#include "fxhost/command/optionwords.h"
#include "fxhost/protocol/usageerror.h"
#include "fxhost/report/shellwords.h"
#include "fxhost/trace/reproprogram.h"
#include "host/hosterror.h"

namespace {
// The command that runs one check again as this run did: this fxhost, the
// plug-in by its absolute path, the same level, seed, sample rates and block
// sizes.
std::string reproduceCommand(const std::string& plugin, const CheckOptions& options,
                             const char* name) {
    std::error_code error;
    std::filesystem::path fxhost = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) fxhost = options.arguments.front();
    std::vector<std::string> words{fxhost.string(), "check",
                                   std::filesystem::absolute(plugin).lexically_normal().string()};
    if (options.settings.level != CheckLevel::host) {
        words.insert(words.end(), {"--level", levelName(options.settings.level)});
    }
    if (options.settings.strict) words.push_back("--strict");
    words.insert(words.end(), {"--only", name, "--seed", std::to_string(options.settings.seed)});
    const CheckSettings defaults;
    if (options.settings.sampleRates != defaults.sampleRates) {
        words.insert(words.end(),
                     {"--sample-rates", commaList(numberWords(options.settings.sampleRates))});
    }
    if (options.settings.blockSizes != defaults.blockSizes) {
        words.insert(words.end(),
                     {"--block-sizes", commaList(numberWords(options.settings.blockSizes))});
    }
    return shellLine(words);
}

// The trace's calls as a C program beside it (NAME.c), where one thread made
// them; answers its path, or empty where no program was written.
std::string writeReproProgram(const std::string& tracePath) {
    const std::optional<std::string> program = trace::reproProgram(trace::readTrace(tracePath));
    if (!program) return {};
    const std::string path = std::filesystem::path(tracePath).replace_extension(".c").string();
    std::ofstream file(path, std::ios::binary);
    if (!(file << *program) || !file.flush()) throw HostError("cannot write " + path);
    return path;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The plug-in's target, and with readNames its effect's and vendor's names
// as a fresh instance gives them, and the plug-ins of a shell library: one
// more probe run, also where the runner is slow to start, as a scan opens a
// shell library's plug-ins by that list. Names that cannot be read stay
// empty.
ReportIdentity identityOf(const PluginProbe& probe, unsigned timeoutSeconds, bool readNames) {
    ReportIdentity identity;
    identity.target = targetName(probe.target());
    if (!readNames) return identity;
    InfoRequest request;
    request.timeoutSeconds = timeoutSeconds;
    try {
        PluginInfo info = probe.info(request);
        identity.effect = info.texts["effect-name"];
        identity.vendor = info.texts["vendor"];
        for (const PluginInfo::ShellPlugin& held : info.shellPlugins) {
            identity.shellPlugins.push_back({static_cast<std::int32_t>(held.id), held.name});
        }
    } catch (const HostError&) {
    }
    return identity;
}
} // namespace

bool check(const std::string& plugin, const CheckOptions& options) {
    const std::vector<const CatalogCheck*> chosen = chosenChecks(options);
    ReportFiles reportFiles(options.reports);
    if (!options.reproFolder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.reproFolder, error);
        if (error) {
            throw HostError("cannot create " + options.reproFolder + ": " + error.message());
        }
    }
    std::vector<std::string> names;
    for (const CatalogCheck* named : chosen) names.emplace_back(named->name);
    PluginProbe probe(plugin, options.probeFolders, options.timeoutSeconds);
    // A display of fxhost's own is started only for the checks that open
    // editors.
    std::optional<EditorDisplay> display;
    if (std::any_of(names.begin(), names.end(), opensEditor)) {
        display.emplace(options.display);
        probe.showEditorsOn(display->name(), display->missing());
    }

    Report report;
    report.command = "check";
    report.arguments = options.arguments;
    report.plugins = {plugin};
    report.seed = options.settings.seed;
    report.started = std::chrono::system_clock::now();
    const auto runStart = std::chrono::steady_clock::now();
    auto start = runStart;
    // The library is loaded first, so that one whose start-up crashes is an
    // error, not a report; each check then runs in a probe process of its
    // own, which loads the library afresh and is stopped after the time limit.
    bool heading = false;
    bool recordUsable = true;
    probe.checks(
        names, options.settings, options.timeoutSeconds,
        [&](std::size_t index, const CheckResult& result) {
            if (!heading) {
                std::printf("checking %s at level %s%s, seed %u\n", plugin.c_str(),
                            levelName(options.settings.level),
                            options.settings.strict ? " (strict)" : "", options.settings.seed);
                heading = true;
            }
            const CatalogCheck& named = *chosen[index];
            ReportCase& c = report.cases.emplace_back();
            c.name = named.name;
            c.level = result.level;
            c.detail = result.detail;
            // The probe's own count where it gave one: checks that ran in one
            // batch all come back at its end.
            c.seconds = result.seconds.value_or(secondsSince(start));
            start = std::chrono::steady_clock::now();
            c.seed = options.settings.seed;
            c.output = result.output;
            std::string line = result.detail;
            if (!options.reproFolder.empty() && !result.trace.empty()) {
                c.trace = result.trace;
                line += "; trace: " + result.trace;
                const std::string program = writeReproProgram(result.trace);
                if (!program.empty()) line += "; program: " + program;
            }
            if (result.level == Level::fail) {
                c.reproduce = reproduceCommand(plugin, options, named.name);
                line += "; reproduce: " + c.reproduce;
            }
            std::printf("%s  %-17s %s\n", levelText(result.level), named.name, line.c_str());
            std::fflush(stdout);
            if (&named == &checkCatalog().front() && result.level == Level::fail) {
                std::printf("the record is unusable, so the other checks were not run\n");
                recordUsable = false;
                return false;
            }
            return true;
        },
        options.reproFolder);
    report.seconds = secondsSince(runStart);
    if (!options.reports.json.empty()) {
        report.identity = identityOf(probe, options.timeoutSeconds, recordUsable);
    }
    const int failed = countLevel(report, Level::fail);
    const int skipped = countLevel(report, Level::skip);
    std::printf("%zu checks: %d passed, %d warned, %d failed%s\n", report.cases.size(),
                countLevel(report, Level::pass), countLevel(report, Level::warn), failed,
                skipped ? (", " + std::to_string(skipped) + " skipped").c_str() : "");
    std::fflush(stdout);
    reportFiles.write(report);
    return failed == 0;
}
