#include <filesystem>
#include <fstream>
#include <iterator>
#include <variant>

#include "fxhost/probe/commands.h"
#include "fxhost/probe/reply.h"
#include "fxhost/probe/selfspawn.h"
#include "fxhost/trace/tracereader.h"

namespace probe {
namespace {
// The lines of a reply file up to the first that breaks the protocol; none
// where it cannot be read.
std::vector<ReplyLine> replyLines(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<ReplyLine> lines;
    try {
        for (const Line& line : parseLines(std::string(std::istreambuf_iterator<char>(file),
                                                       std::istreambuf_iterator<char>()))) {
            lines.push_back(decodeReplyLine(line));
        }
    } catch (const ProtocolError&) {
    }
    return lines;
}

// Whether a replay's reply ended by itself and without a fault.
bool ranClean(const std::vector<ReplyLine>& lines) {
    bool done = false;
    for (const ReplyLine& line : lines) {
        if (std::holds_alternative<Fault>(line)) return false;
        done = done || std::holds_alternative<Done>(line);
    }
    return done;
}

// The trace a replay request plays; empty where the request cannot be read
// or replays nothing.
std::string tracePlayed(const std::string& request) {
    try {
        const Request read = readRequest(request);
        const auto* replay = std::get_if<ReplayRequest>(&read.command);
        return replay ? replay->trace : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

// Runs the replay request after the job at index failed in a way it can
// show, until one run shows the fault or as many ran as the trace needs.
void replayAfter(int index, const std::string& request, const std::string& replyBase,
                 unsigned limitSeconds) {
    const std::string tracePath = tracePlayed(request);
    std::error_code missing;
    if (tracePath.empty() || !std::filesystem::exists(tracePath, missing)) return;
    // A trace that cannot be read is replayed once, so that the replay
    // says why.
    int tries = 1;
    try {
        tries = trace::replaysNeeded(trace::readTrace(tracePath));
    } catch (const trace::TraceError&) {
    }
    for (int run = 0; run < tries; ++run) {
        const std::string replyPath = replyBase + "-" + std::to_string(run);
        const SelfEnded ended = runSelf(request, replyPath, limitSeconds);
        reply(Replayed{index, run, ended.status, ended.signal, ended.stopped});
        const bool endedItself = ended.status == 0 && ended.signal == 0 && !ended.stopped;
        if (!endedItself || !ranClean(replyLines(replyPath))) return;
    }
}
} // namespace

void batch(const BatchRequest& request) {
    int index = 0;
    for (const BatchJob& job : request.jobs) {
        runSelf(job.request, job.reply, job.limitSeconds);
        reply(Finished{index});
        if (!job.replayRequest.empty() && replayShowable(replyLines(job.reply))) {
            replayAfter(index, job.replayRequest, job.replayReply, job.limitSeconds);
        }
        ++index;
    }
}

} // namespace probe
