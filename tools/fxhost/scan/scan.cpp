#include "fxhost/scan/scan.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iterator>
#include <limits>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

#include "fxhost/client/target.h"
#include "fxhost/command/editordisplay.h"
#include "fxhost/command/exitstatus.h"
#include "fxhost/process/signalscope.h"
#include "fxhost/report/timestamp.h"
#include "fxhost/scan/blocklist.h"
#include "fxhost/scan/filehash.h"
#include "fxhost/scan/knownfaults.h"
#include "fxhost/scan/librarycontent.h"
#include "fxhost/scan/libraryfinder.h"
#include "fxhost/scan/scancache.h"
#include "fxhost/scan/scanjob.h"
#include "fxhost/scan/scanlines.h"
#include "fxhost/scan/scanreport.h"
#include "fxhost/scan/scansettings.h"
#include "host/hosterror.h"

namespace fs = std::filesystem;

namespace {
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

// A plug-in waiting for its check: a library, or one plug-in of a shell
// library.
struct Waiting {
    std::size_t index;
    // The library's content hash, with ":ID" after it for a shell's plug-in.
    std::string key;
    bool wasBlocked;
    // Its verdict is cached; its pictures for the page are not.
    bool picturesOnly = false;
};

struct Running {
    Waiting plugin;
    std::unique_ptr<ScanJob> job;
};

std::string blockNote(const BlockedLibrary& blocked) {
    return "blocked: " + blocked.why + " on " + blocked.date + " (" + blocked.detail + ")";
}

class Scan {
public:
    Scan(const ScanOptions& options, const std::string& fxhost, const std::string& cacheFile,
         const std::string& workFolder, PictureDisplay display)
        : options(options), cache(cacheFile, cacheKey(options, fxhost)),
          blocklist((fs::path(cacheFile).parent_path() / "blocklist.json").string()) {
        setup.fxhost = {fxhost};
        for (const std::string& folder : options.check.probeFolders) {
            setup.fxhost.insert(setup.fxhost.end(), {"--probes", folder});
        }
        setup.checkOptions = checkOptionWords(options.check);
        setup.workFolder = workFolder;
        setup.pluginTimeoutSeconds = options.pluginTimeoutSeconds;
        setup.checkTimeoutSeconds = options.check.timeoutSeconds;
        setup.pictures = !options.html.empty();
        setup.display = std::move(display);
        cache.save();
    }

    // Answers the verdicts in the order of libraries, a shell library's
    // plug-ins in its place; stops early when interrupted, with the checks
    // running stopped.
    std::vector<ScannedPlugin> run(const std::vector<std::string>& libraries,
                                   const SignalScope& interruption) {
        ScanProgress progress(libraries.size(), isatty(STDERR_FILENO) != 0);
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const std::size_t jobs = options.jobs > 0 ? options.jobs : cores;
        // Reading is the processor's work: no more threads than cores.
        const std::vector<LibraryContent> contents =
            readContents(libraries, std::min(static_cast<unsigned>(jobs), cores));
        for (std::size_t k = 0; k < libraries.size(); ++k) {
            const LibraryContent& content = contents[k];
            const std::size_t index = add(libraries[k], {k, 0});
            results[index].target = content.target;
            if (!content.error.empty()) {
                ScannedPlugin& plugin = results[index];
                plugin.verdict = content.hash.empty() ? Verdict::error : Verdict::none;
                plugin.note = content.hash.empty() ? content.error
                                                   : notPluginNote(content.error, libraries[k]);
                progress.finished(plugin, false);
                continue;
            }
            admit(index, content.hash, progress);
        }
        longestFirst();
        std::list<Running> running;
        while ((!waiting.empty() || !running.empty()) && !interruption.caught()) {
            fill(running, jobs, progress);
            waitForRunning(running, interruption);
            // The jobs that ended give their places to the next ones at once;
            // what is kept of their outcomes (the cache, the blocklist) is
            // written, and their files removed, while those run.
            std::list<Running> ended;
            for (auto it = running.begin(); it != running.end();) {
                const auto next = std::next(it);
                if (it->job->finished()) ended.splice(ended.end(), running, it);
                it = next;
            }
            if (ended.empty()) continue;
            fill(running, jobs, progress);
            for (const Running& done : ended) conclude(done.plugin, done.job->outcome(), progress);
            progress.checking(running.empty() ? "" : running.front().job->library());
        }
        return inOrder();
    }

private:
    // Where a verdict goes in the table: its library's place, and within a
    // shell library its plug-in's.
    using Place = std::pair<std::size_t, std::size_t>;

    std::size_t add(const std::string& path, Place place) {
        results.emplace_back().path = path;
        places.push_back(place);
        return results.size() - 1;
    }

    // Gives the plug-in at index its verdict where it needs no check (its
    // content judged in this scan already, blocked, cached), else queues its
    // check; one whose content is being checked waits for that verdict.
    void admit(std::size_t index, const std::string& key, ScanProgress& progress) {
        if (const auto judged = judgedNow.find(key); judged != judgedNow.end()) {
            give(index, key, results[judged->second], progress);
            return;
        }
        const BlockedLibrary* blocked = blocklist.find(key);
        if (blocked && !options.retryBlocked) {
            ScannedPlugin& plugin = results[index];
            plugin.verdict = Verdict::fail;
            plugin.blocked = true;
            plugin.note = blockNote(*blocked);
            progress.finished(plugin, false);
            return;
        }
        const ScannedPlugin* cached = options.rescan ? nullptr : cache.find(key);
        // Every cached verdict but NONE came from a check: with --html, one
        // cached without pictures gets them, but no new check.
        const bool needsPictures = cached && !blocked && setup.pictures && !cached->pictures &&
                                   cached->verdict != Verdict::none && !standsForShell(*cached);
        if (cached && !blocked && !needsPictures) {
            give(index, key, *cached, progress);
            return;
        }
        if (!checking.insert(key).second) {
            sameContent.emplace(key, index);
            return;
        }
        waiting.push_back({index, key, blocked != nullptr, needsPictures});
    }

    // The plug-in at index takes the verdict given for its content.
    void give(std::size_t index, const std::string& key, const ScannedPlugin& verdict,
              ScanProgress& progress) {
        const std::string path = results[index].path;
        results[index] = verdict;
        results[index].path = path;
        results[index].cached = true;
        settled(index, key, false, progress);
    }

    // A shell library named without an ID gives way to its plug-ins; any
    // other plug-in is done.
    void settled(std::size_t index, const std::string& key, bool checked, ScanProgress& progress) {
        const ScannedPlugin& plugin = results[index];
        if (standsForShell(plugin)) {
            expand(index, key, progress);
        } else {
            progress.finished(plugin, checked);
        }
    }

    // Adds the plug-ins of the shell library at index, each judged on its
    // own, in the shell's place.
    void expand(std::size_t index, const std::string& key, ScanProgress& progress) {
        const ScannedPlugin shell = results[index];
        expanded.insert(index);
        progress.more(shell.shellPlugins.size() - 1);
        for (std::size_t k = 0; k < shell.shellPlugins.size(); ++k) {
            const std::string id = std::to_string(shell.shellPlugins[k].id);
            const std::size_t added = add(shell.path + ":" + id, {places[index].first, k + 1});
            results[added].target = shell.target;
            admit(added, key + ":" + id, progress);
        }
    }

    // Starts waiting checks until jobs run.
    void fill(std::list<Running>& running, std::size_t jobs, ScanProgress& progress) {
        while (!waiting.empty() && running.size() < jobs) {
            Waiting next = std::move(waiting.front());
            waiting.pop_front();
            auto job = startJob(next);
            progress.checking(results[next.index].path);
            running.push_back({std::move(next), std::move(job)});
        }
    }

    // Returns when a running job's child has ended, at the first deadline of
    // one, or when a signal came. A job with no child left is done: no wait.
    static void waitForRunning(const std::list<Running>& running, const SignalScope& interruption) {
        auto until = ChildProcess::Clock::time_point::max();
        std::vector<const ChildProcess*> children;
        for (const Running& job : running) {
            until = std::min(until, job.job->deadline());
            const ChildProcess* child = job.job->child();
            if (!child) return;
            children.push_back(child);
        }
        ChildProcess::waitForAny(children, until, &interruption);
    }

    std::unique_ptr<ScanJob> startJob(const Waiting& next) {
        const ScannedPlugin& plugin = results[next.index];
        if (!next.picturesOnly) {
            return std::make_unique<ScanJob>(setup, plugin.path, plugin.target, next.index);
        }
        ScannedPlugin known = *cache.find(next.key);
        known.path = plugin.path;
        return std::make_unique<ScanJob>(setup, std::move(known), next.index);
    }

    // Keeps a checked plug-in's verdict: in the blocklist when its load
    // crashed or hung, else in the cache when it lasts; then gives it to the
    // plug-ins of the same content that waited for it.
    void conclude(const Waiting& done, ScanOutcome outcome, ScanProgress& progress) {
        if (outcome.loadFault) {
            BlockedLibrary blocked;
            blocked.path = outcome.plugin.path;
            blocked.why = loadFaultText(*outcome.loadFault);
            blocked.detail = outcome.loadReason;
            blocked.date = isoTimestamp(std::chrono::system_clock::now());
            blocklist.add(done.key, blocked);
        } else if (done.wasBlocked) {
            blocklist.remove(done.key);
        }
        if (outcome.lasting) cache.store(done.key, outcome.plugin);
        results[done.index] = std::move(outcome.plugin);
        results[done.index].cached = done.picturesOnly;
        checking.erase(done.key);
        judgedNow[done.key] = done.index;
        settled(done.index, done.key, true, progress);
        const auto [first, last] = sameContent.equal_range(done.key);
        std::vector<std::size_t> same;
        for (auto it = first; it != last; ++it) same.push_back(it->second);
        sameContent.erase(done.key);
        for (const std::size_t index : same) admit(index, done.key, progress);
    }

    // Orders the queue by how long each check took when last run, longest
    // first, those never run before them all, the largest file first: so the
    // longest checks do not start last, while the other jobs stand idle. Of a
    // library never checked, its size is all that is known, and the large
    // ones (with samples or impulse responses built in) take longest.
    void longestFirst() {
        const auto estimate = [&](const Waiting& plugin) {
            std::error_code unknown;
            const std::uintmax_t size = fs::file_size(results[plugin.index].path, unknown);
            return std::make_pair(
                cache.lastSeconds(plugin.key).value_or(std::numeric_limits<double>::infinity()),
                unknown ? 0 : size);
        };
        std::map<std::size_t, std::pair<double, std::uintmax_t>> estimates;
        for (const Waiting& plugin : waiting) estimates[plugin.index] = estimate(plugin);
        std::stable_sort(waiting.begin(), waiting.end(), [&](const Waiting& a, const Waiting& b) {
            return estimates[a.index] > estimates[b.index];
        });
    }

    std::vector<ScannedPlugin> inOrder() {
        std::vector<std::size_t> order;
        for (std::size_t k = 0; k < results.size(); ++k) {
            if (!expanded.count(k)) order.push_back(k);
        }
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return places[a] < places[b]; });
        std::vector<ScannedPlugin> ordered;
        for (const std::size_t k : order) ordered.push_back(std::move(results[k]));
        return ordered;
    }

    const ScanOptions& options;
    ScanJobSetup setup;
    ScanCache cache;
    Blocklist blocklist;
    std::vector<ScannedPlugin> results;
    std::vector<Place> places;
    // Shell libraries whose plug-ins stand in their place.
    std::set<std::size_t> expanded;
    std::deque<Waiting> waiting;
    // The content judged in this scan, by where its verdict is; the content
    // being checked, and the plug-ins of the same content that wait for its
    // verdict.
    std::map<std::string, std::size_t> judgedNow;
    std::set<std::string> checking;
    std::multimap<std::string, std::size_t> sameContent;
};

int exitStatusOf(const std::vector<ScannedPlugin>& plugins, bool missingPath) {
    const auto any = [&](Verdict verdict) {
        return std::any_of(plugins.begin(), plugins.end(),
                           [&](const ScannedPlugin& plugin) { return plugin.verdict == verdict; });
    };
    if (missingPath || any(Verdict::error)) return kExitError;
    const bool failed = std::any_of(plugins.begin(), plugins.end(), [](const ScannedPlugin& p) {
        return p.verdict == Verdict::fail && !p.knownFault;
    });
    return failed ? kExitCheckFailed : kExitDone;
}
} // namespace

std::string defaultScanCache(const char* cacheHome, const char* home) {
    const fs::path folder =
        cacheHome && *cacheHome ? fs::path(cacheHome) : fs::path(home ? home : "") / ".cache";
    return (folder / "fxhost" / "scan.json").string();
}

int scan(const ScanOptions& given, const SignalScope& signals) {
    const std::vector<const CatalogCheck*> chosen = chosenChecks(given.check);
    // One display for the whole scan, which each check of an editor, and
    // each editor pictured for the page, is given.
    ScanOptions options = given;
    std::optional<EditorDisplay> display;
    if (!given.html.empty() ||
        std::any_of(chosen.begin(), chosen.end(),
                    [](const CatalogCheck* check) { return opensEditor(check->name); })) {
        display.emplace(given.check.display);
        options.check.display = display->name();
    }
    const std::string cacheFile =
        options.cache.empty() ? defaultScanCache(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"))
                              : options.cache;
    std::error_code error;
    const fs::path cacheFolder = fs::path(cacheFile).parent_path();
    if (!cacheFolder.empty()) fs::create_directories(cacheFolder, error);
    if (error) throw HostError("cannot create " + cacheFolder.string() + ": " + error.message());
    const KnownFaults known =
        options.knownFaults.empty() ? KnownFaults() : KnownFaults(options.knownFaults);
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
        // The scan stops its checks itself, and ends with a status.
        const SignalScope::Claim claim(signals);
        const WorkFolder work;
        Scan scan(options, fxhost.string(), cacheFile, work.path,
                  display ? PictureDisplay{display->name(), "no display: " + display->missing()}
                          : PictureDisplay{});
        std::printf("scanning %zu libraries at level %s%s, seed %u\n", found.libraries.size(),
                    levelName(options.check.settings.level),
                    options.check.settings.strict ? " (strict)" : "", options.check.settings.seed);
        std::fflush(stdout);
        run.arguments = options.arguments;
        run.seed = options.check.settings.seed;
        run.started = std::chrono::system_clock::now();
        const auto start = std::chrono::steady_clock::now();
        run.plugins = scan.run(found.libraries, signals);
        run.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        signal = signals.caught();
    }
    // Stopped from outside: the checks that ran are stopped, the work folder
    // is gone and no report is written; the cache holds what was done.
    if (signal != 0) return 128 + signal;
    const std::vector<std::string> shown = known.mark(run.plugins);
    printScanTable(stdout, run.plugins);
    for (const std::string& fault : shown) std::printf("known fault of %s\n", fault.c_str());
    reportFiles.write(run);
    return exitStatusOf(run.plugins, found.missingPath);
}
