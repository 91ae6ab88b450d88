// fxhost scan: every plug-in library in folders (or named), each judged by
// fxhost check in a process of its own, several at once; verdicts cached by
// the libraries' content, libraries whose load crashed or hung kept in a
// blocklist; a table at the end and the reports asked for.
#pragma once

#include <string>
#include <vector>

#include "fxhost/command/checkoptions.h"
#include "fxhost/command/reportfiles.h"

class SignalScope;

struct ScanOptions {
    // Folders and files; none: VST_PATH's folders, else the usual ones.
    std::vector<std::string> paths;
    // What each check runs with: level, strictness, seed, sample rates and
    // block sizes, the limit per check, --only and --skip, the probes.
    CheckOptions check;
    // Whether the seed was given: then the cached verdicts are those of the
    // same seed; a drawn one is not part of what a verdict holds for.
    bool seedGiven = false;
    // How long one library may take, all its checks, before it is stopped
    // and fails.
    unsigned pluginTimeoutSeconds = 600;
    // Libraries judged at once (0: as many as there are cores).
    unsigned jobs = 0;
    // The cache file; empty: scan.json in the user's cache folder. The
    // blocklist, blocklist.json, lies beside it.
    std::string cache;
    // Check every library again, whatever the cache holds.
    bool rescan = false;
    // Check the blocked libraries too.
    bool retryBlocked = false;
    // The file of faults known in the plug-ins scanned (KnownFaults); empty:
    // none.
    std::string knownFaults;
    ReportPaths reports;
    // The page to write, with every plug-in's checks and pictures; empty for
    // none.
    std::string html;
    // fxhost's command line, for the reports.
    std::vector<std::string> arguments;
};

// Answers fxhost's exit status: 0 when no library failed but by known
// faults, 1 when one did (a blocked one fails), 4 when one could not be judged or a path given does
// not exist; 128 + the signal when an interrupt, termination or hang-up
// stopped it. Throws UsageError for options that leave no check, HostError
// when the cache or a report cannot be written.
int scan(const ScanOptions& options, const SignalScope& signals);

// The cache file scan uses without --cache: XDG_CACHE_HOME's, else HOME's
// .cache folder's fxhost/scan.json.
std::string defaultScanCache(const char* cacheHome, const char* home);
