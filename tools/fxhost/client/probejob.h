// One run of a probe: a folder of its own for the request, the reply and the
// audio files, the probe started through its runner in a process group of
// its own, and stopped with everything it started when it overruns.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fxhost/client/runner.h"
#include "fxhost/protocol/replies.h"
#include "fxhost/protocol/requests.h"

// How a reply ended: with Done, Error, Crash or TimedOut, or without a word.
enum class ProbeEnding { none, done, error, crash, timedOut };

// What every reply line a run gives is handed to as it comes.
using ReplyListener = std::function<void(const probe::ReplyLine&)>;

// What came back from one run.
struct ProbeOutcome {
    // The reply's lines after the greeting and Started, up to its ending.
    std::vector<probe::ReplyLine> lines;
    // The ending, and its message (Error) or what crashed (Crash).
    ProbeEnding ending = ProbeEnding::none;
    std::string endingValue;
    // Why the first reply line that breaks the protocol does; the reply is
    // not read past it.
    std::string malformed;
    // The last step announced, and the last line the plug-in printed.
    std::string step;
    std::string printed;
    // What the plug-in printed to its standard output and error: all of it,
    // or its end after a note of how much came before.
    std::string output;
    // How the runner ended, when the reply did not say: its exit status or
    // the signal that ended it, whether fxhost stopped it, and the last line
    // the runner itself printed.
    int status = 0;
    int signal = 0;
    bool started = false;
    bool stopped = false;
    std::string runnerSaid;

    // Why the probe ended without its ending Done or Error, such as
    // "crashed: Aborted, at opcode 50; it printed: ...".
    std::string failure(unsigned timeoutSeconds) const;
};

// A request of a batch, and the replay of its trace that the batch runs
// after it where its check fails in a way a plain replay can show.
struct BatchRequest {
    probe::Command command;
    std::optional<probe::ReplayRequest> replay = std::nullopt;
    // Its time limit and that of its replays, where it is not the batch's.
    std::optional<unsigned> timeoutSeconds = std::nullopt;
};

// What came back from a request of a batch, and from each replay after it.
struct BatchOutcome {
    ProbeOutcome outcome;
    std::vector<ProbeOutcome> replays;
};

class ProbeJob {
public:
    // Creates the job's folder in the probe's work folder.
    explicit ProbeJob(ProbeProgram program);
    // Removes the folder and everything in it.
    ~ProbeJob();
    ProbeJob(const ProbeJob&) = delete;
    ProbeJob& operator=(const ProbeJob&) = delete;

    // A file in the job's folder, as fxhost names it and as the probe does.
    std::string file(const std::string& name) const;
    std::string probeFile(const std::string& name) const;
    // A path of this machine as the probe names it (Z: before it under wine).
    std::string probePath(const std::string& path) const;

    // Writes the request, runs the probe and waits for it. A runner or probe
    // that ends by itself before the probe says it started (wine that could
    // not start beside another) is started once more. timeoutSeconds (0: none) limits the
    // probe's own work: the probe stops itself then, and fxhost stops it a little later. A runner
    // gets minutes to start (a wine prefix to create, a guest to boot). onLine sees every reply
    // line as it comes, where the runner passes the reply on while the probe runs. Throws
    // ProtocolError where the reply breaks the protocol.
    ProbeOutcome run(const probe::Command& command, unsigned timeoutSeconds,
                     const ReplyListener& onLine = {}) const;
    // Runs each request in a probe process of its own, one after another,
    // through one start of the runner (for a runner slow to start: the
    // guest), with the replays they ask for; the outcomes come when all
    // have ended, each within its own time limit or else timeoutSeconds. A
    // batch that ends before it started is started once more, as run does.
    // Throws ProtocolError where a reply breaks the protocol.
    std::vector<BatchOutcome> runEach(const std::vector<BatchRequest>& requests,
                                      unsigned timeoutSeconds) const;

private:
    void writeRequest(const std::string& name, const probe::Command& command,
                      unsigned timeoutSeconds, const std::string& printed) const;
    // Starts the runner on the request and collects the reply into outcome
    // until the runner ends, or stops it once it has run longer than limit
    // answers (0: no limit), counted from the probe's start once it started;
    // once more where it ended before the probe started.
    void launch(const std::string& request, const std::string& reply, ProbeOutcome& outcome,
                const std::function<std::chrono::seconds(bool started)>& limit,
                const ReplyListener& onLine) const;
    void launchOnce(const std::string& request, const std::string& reply, ProbeOutcome& outcome,
                    const std::function<std::chrono::seconds(bool started)>& limit,
                    const ReplyListener& onLine) const;

    ProbeProgram program;
    std::string folder;
};
