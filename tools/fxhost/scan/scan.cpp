#include "fxhost/scan/scan.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <list>
#include <thread>
#include <unistd.h>

#include "fxhost/cli/exitstatus.h"
#include "fxhost/client/target.h"
#include "fxhost/report/timestamp.h"
#include "fxhost/scan/blocklist.h"
#include "fxhost/scan/filehash.h"
#include "fxhost/scan/interruption.h"
#include "fxhost/scan/libraryfinder.h"
#include "fxhost/scan/scancache.h"
#include "fxhost/scan/scanjob.h"
#include "fxhost/scan/scanlines.h"
#include "fxhost/scan/scanreport.h"
#include "fxhost/scan/scansettings.h"
#include "host/hosterror.h"

namespace fs = std::filesystem;

namespace {
constexpr auto kPollInterval = std::chrono::milliseconds(20);

// A folder of the scan's own for the checks' reports, removed with them.
class WorkFolder {
public:
    WorkFolder() {
        std::string pattern = (fs::temp_directory_path() / "fxhost-scan-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw HostError("cannot create a folder in " + pattern);
        path = pattern;
    }
    ~WorkFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    std::string path;
};

// A library waiting for its check.
struct Waiting {
    std::size_t index;
    std::string hash;
    std::string target;
    bool wasBlocked;
    // Its verdict is cached; its pictures for the page are not.
    bool picturesOnly = false;
};

struct Running {
    Waiting library;
    std::unique_ptr<ScanJob> job;
};

std::string blockNote(const BlockedLibrary& blocked) {
    return "blocked: " + blocked.why + " on " + blocked.date + " (" + blocked.detail + ")";
}

class Scan {
public:
    Scan(const ScanOptions& options, const std::string& fxhost, const std::string& cacheFile,
         const std::string& workFolder)
        : options(options), cache(cacheFile, cacheKey(options, fxhost)),
          blocklist((fs::path(cacheFile).parent_path() / "blocklist.json").string()) {
        setup.fxhost = {fxhost};
        for (const std::string& folder : options.check.probeFolders) {
            setup.fxhost.insert(setup.fxhost.end(), {"--probes", folder});
        }
        setup.checkOptions = checkOptionWords(options.check);
        setup.workFolder = workFolder;
        setup.pluginTimeoutSeconds = options.pluginTimeoutSeconds;
        setup.pictures = !options.html.empty();
        cache.save();
    }

    // Answers the verdicts in the order of libraries; stops early when
    // interrupted, with the checks running stopped.
    std::vector<ScannedPlugin> run(const std::vector<std::string>& libraries,
                                   const Interruption& interruption) {
        results.assign(libraries.size(), {});
        ScanProgress progress(libraries.size(), isatty(STDERR_FILENO) != 0);
        std::deque<Waiting> waiting;
        for (std::size_t k = 0; k < libraries.size(); ++k) {
            if (std::optional<Waiting> pending = settle(k, libraries[k])) {
                waiting.push_back(std::move(*pending));
            } else {
                progress.finished(results[k], false);
            }
        }
        const std::size_t jobs =
            options.jobs > 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
        std::list<Running> running;
        while ((!waiting.empty() || !running.empty()) && !interruption.caught()) {
            while (!waiting.empty() && running.size() < jobs) {
                Waiting next = std::move(waiting.front());
                waiting.pop_front();
                auto job = startJob(next, libraries[next.index]);
                progress.checking(libraries[next.index]);
                running.push_back({std::move(next), std::move(job)});
            }
            std::this_thread::sleep_for(kPollInterval);
            for (auto it = running.begin(); it != running.end();) {
                if (!it->job->finished()) {
                    ++it;
                    continue;
                }
                conclude(it->library, it->job->outcome());
                const std::size_t index = it->library.index;
                it = running.erase(it);
                progress.finished(results[index], true);
                progress.checking(running.empty() ? "" : running.front().job->library());
            }
        }
        return std::move(results);
    }

private:
    // Gives the library its verdict when it needs no check (no plug-in,
    // blocked, cached); else answers what its check needs.
    std::optional<Waiting> settle(std::size_t index, const std::string& library) {
        ScannedPlugin& plugin = results[index];
        plugin.path = library;
        std::string hash;
        try {
            hash = fileHash(library);
            plugin.target = targetName(targetOf(library));
        } catch (const HostError& error) {
            plugin.verdict = hash.empty() ? Verdict::error : Verdict::none;
            plugin.note = hash.empty() ? error.what() : notPluginNote(error.what(), library);
            return std::nullopt;
        }
        const BlockedLibrary* blocked = blocklist.find(hash);
        if (blocked && !options.retryBlocked) {
            plugin.verdict = Verdict::fail;
            plugin.blocked = true;
            plugin.note = blockNote(*blocked);
            return std::nullopt;
        }
        const ScannedPlugin* cached = options.rescan ? nullptr : cache.find(hash);
        // Every cached verdict but NONE came from a check: with --html, one
        // cached without pictures gets them, but no new check.
        if (cached && !blocked && setup.pictures && !cached->pictures &&
            cached->verdict != Verdict::none) {
            return Waiting{index, hash, plugin.target, false, true};
        }
        if (cached && !blocked) {
            plugin = *cached;
            plugin.path = library;
            plugin.cached = true;
            return std::nullopt;
        }
        return Waiting{index, hash, plugin.target, blocked != nullptr};
    }

    std::unique_ptr<ScanJob> startJob(const Waiting& next, const std::string& library) {
        if (!next.picturesOnly) {
            return std::make_unique<ScanJob>(setup, library, next.target, next.index);
        }
        ScannedPlugin known = *cache.find(next.hash);
        known.path = library;
        return std::make_unique<ScanJob>(setup, std::move(known), next.index);
    }

    // Keeps a checked library's verdict: in the blocklist when its load
    // crashed or hung, else in the cache when it lasts.
    void conclude(const Waiting& library, ScanOutcome outcome) {
        if (outcome.loadFault) {
            BlockedLibrary blocked;
            blocked.path = outcome.plugin.path;
            blocked.why = loadFaultText(*outcome.loadFault);
            blocked.detail = outcome.loadReason;
            blocked.date = isoTimestamp(std::chrono::system_clock::now());
            blocklist.add(library.hash, blocked);
        } else if (library.wasBlocked) {
            blocklist.remove(library.hash);
        }
        if (outcome.lasting) cache.store(library.hash, outcome.plugin);
        results[library.index] = std::move(outcome.plugin);
        results[library.index].cached = library.picturesOnly;
    }

    const ScanOptions& options;
    ScanJobSetup setup;
    ScanCache cache;
    Blocklist blocklist;
    std::vector<ScannedPlugin> results;
};

int exitStatusOf(const std::vector<ScannedPlugin>& plugins, bool missingPath) {
    const auto any = [&](Verdict verdict) {
        return std::any_of(plugins.begin(), plugins.end(),
                           [&](const ScannedPlugin& plugin) { return plugin.verdict == verdict; });
    };
    if (missingPath || any(Verdict::error)) return kExitError;
    return any(Verdict::fail) ? kExitCheckFailed : kExitDone;
}
} // namespace

std::string defaultScanCache(const char* cacheHome, const char* home) {
    const fs::path folder =
        cacheHome && *cacheHome ? fs::path(cacheHome) : fs::path(home ? home : "") / ".cache";
    return (folder / "fxhost" / "scan.json").string();
}

int scan(const ScanOptions& options) {
    chosenChecks(options.check);
    const std::string cacheFile =
        options.cache.empty() ? defaultScanCache(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"))
                              : options.cache;
    std::error_code error;
    const fs::path cacheFolder = fs::path(cacheFile).parent_path();
    if (!cacheFolder.empty()) fs::create_directories(cacheFolder, error);
    if (error) throw HostError("cannot create " + cacheFolder.string() + ": " + error.message());
    ScanReportFiles reportFiles(options.reports, options.html);

    const bool defaults = options.paths.empty();
    const FoundLibraries found = findLibraries(
        defaults ? defaultScanFolders(std::getenv("VST_PATH"), std::getenv("HOME")) : options.paths,
        defaults);
    for (const std::string& problem : found.problems) {
        std::fprintf(stderr, "fxhost: %s\n", problem.c_str());
    }

    const fs::path fxhost = fs::read_symlink("/proc/self/exe");
    ScanRun run;
    int signal = 0;
    {
        const Interruption interruption;
        const WorkFolder work;
        Scan scan(options, fxhost.string(), cacheFile, work.path);
        std::printf("scanning %zu libraries at level %s%s, seed %u\n", found.libraries.size(),
                    levelName(options.check.settings.level),
                    options.check.settings.strict ? " (strict)" : "", options.check.settings.seed);
        std::fflush(stdout);
        run.arguments = options.arguments;
        run.seed = options.check.settings.seed;
        run.started = std::chrono::system_clock::now();
        const auto start = std::chrono::steady_clock::now();
        run.plugins = scan.run(found.libraries, interruption);
        run.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        signal = interruption.caught();
    }
    // Stopped from outside: the checks that ran are stopped, the work folder
    // is gone and no report is written; the cache holds what was done.
    if (signal != 0) return 128 + signal;
    printScanTable(stdout, run.plugins);
    reportFiles.write(run);
    return exitStatusOf(run.plugins, found.missingPath);
}
