#include <filesystem>
#include <fstream>
#include <iterator>

#include "fxhost/probe/commands.h"
#include "fxhost/probe/reply.h"
#include "fxhost/probe/selfspawn.h"
#include "fxhost/trace/tracereader.h"

namespace probe {
namespace {
// The lines of a reply file; none where it cannot be read.
std::vector<Line> replyLines(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    try {
        return parseLines(
            std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    } catch (const ProtocolError&) {
        return {};
    }
}

// Whether a replay's reply ended by itself and without a fault.
bool ranClean(const std::vector<Line>& lines) {
    bool done = false;
    for (const Line& line : lines) {
        if (line.name == kFault) return false;
        done = done || line.name == kDone;
    }
    return done;
}

// Runs the replay request after the job at index failed in a way it can
// show, until one run shows the fault or as many ran as the trace needs.
void replayAfter(int index, const std::string& request, const std::string& replyBase,
                 unsigned limitSeconds) {
    const std::string tracePath = Request(request).field(kTrace);
    std::error_code missing;
    if (!std::filesystem::exists(tracePath, missing)) return;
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
        reply(kReplayed, {std::to_string(index), std::to_string(run), std::to_string(ended.status),
                          std::to_string(ended.signal), ended.stopped ? "1" : "0"});
        const bool endedItself = ended.status == 0 && ended.signal == 0 && !ended.stopped;
        if (!endedItself || !ranClean(replyLines(replyPath))) return;
    }
}
} // namespace

void batch(const Request& request) {
    int index = 0;
    for (const Line* job : request.all(kJob)) {
        const auto limit = static_cast<unsigned>(wholeNumber(job->value(2)));
        runSelf(job->value(0), job->value(1), limit);
        reply(kFinished, {std::to_string(index)});
        if (job->values.size() >= 5 && replayShowable(replyLines(job->value(1)))) {
            replayAfter(index, job->value(3), job->value(4), limit);
        }
        ++index;
    }
}

} // namespace probe
