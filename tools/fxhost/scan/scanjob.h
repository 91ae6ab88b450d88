// One library judged by a scan: fxhost check run on it as a child process,
// with its JSON report, stopped when it overruns the time limit for a
// plug-in, and its outcome read back; then, for scan's page, its pictures
// within the same limits, unless one of its checks hung.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fxhost/client/loadfailure.h"
#include "fxhost/process/childprocess.h"
#include "fxhost/scan/picturejob.h"
#include "fxhost/scan/scannedplugin.h"

// What every job of a scan shares.
struct ScanJobSetup {
    // fxhost's path and the options before its command (--probes).
    std::vector<std::string> fxhost;
    // check's options after the plug-in.
    std::vector<std::string> checkOptions;
    // Where the jobs keep their reports and outputs.
    std::string workFolder;
    unsigned pluginTimeoutSeconds = 600;
    // The time limit of each check (--timeout), which each picture's load
    // keeps too.
    unsigned checkTimeoutSeconds = 60;
    // Whether a plug-in that got a verdict from its check gets its pictures.
    bool pictures = false;
    // Where its editor is pictured.
    PictureDisplay display;
};

struct ScanOutcome {
    ScannedPlugin plugin;
    // For a library whose load crashed or hung; none otherwise.
    std::optional<LoadFailure> loadFault;
    // Its reason, as "crashed: Aborted".
    std::string loadReason;
    // Whether the verdict holds for the library's bytes and may be cached:
    // not one of a run stopped, or of fxhost's own failure.
    bool lasting = false;
};

// "not a plug-in: WHY" from fxhost's message about the library at path,
// which names it: what the message says after the path.
std::string notPluginNote(const std::string& message, const std::string& path);

// "crashed while loading" or "hung while loading".
const char* loadFaultText(LoadFailure failure) noexcept;

class ScanJob {
public:
    // Starts the check of library, whose target is known; number names its
    // files in the work folder. setup must outlive the job.
    ScanJob(const ScanJobSetup& setup, std::string library, std::string target, std::size_t number);
    // Gathers only the pictures of a plug-in whose verdict is known.
    ScanJob(const ScanJobSetup& setup, ScannedPlugin known, std::size_t number);
    ~ScanJob();
    ScanJob(const ScanJob&) = delete;
    ScanJob& operator=(const ScanJob&) = delete;

    const std::string& library() const noexcept { return path; }
    // Whether the check, and the pictures, have ended, or were stopped now
    // as they ran past the time limit.
    bool finished();
    // How it ended; once finished.
    ScanOutcome outcome() const { return *concluded; }
    // The child running now, whose end finished() waits for; null for none.
    const ChildProcess* child() const noexcept;
    // When finished() stops what still runs.
    std::chrono::steady_clock::time_point deadline() const noexcept {
        return start + std::chrono::seconds(limitSeconds);
    }

private:
    // The check's part.
    bool checkFinished();
    ScanOutcome checkOutcome() const;
    void startPictures();

    // The scan's, which outlives its jobs.
    const ScanJobSetup& setup;
    std::size_t number;
    std::string path;
    std::string target;
    // The check's files; none for a job of pictures only.
    std::string report;
    std::string output;
    unsigned limitSeconds;
    std::chrono::steady_clock::time_point start;
    double seconds = 0.0;
    bool overran = false;
    std::unique_ptr<ChildProcess> check;
    std::optional<ScanOutcome> concluded;
    std::unique_ptr<PictureJob> pictures;
};
