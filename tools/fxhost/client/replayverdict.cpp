#include "fxhost/client/replayverdict.h"

#include <stdexcept>
#include <string>

#include "fxhost/client/probestarterror.h"

namespace {
// The most of a replay's words a check line quotes.
constexpr std::size_t kShownLength = 160;

// The first thing a replay showed, as fxhost replay prints its first FAULT
// line, without what the plug-in printed (the check's line has that) and
// cut to a length that keeps the check's line readable.
std::string shortened(std::string said) {
    if (const std::size_t printed = said.find("; it printed: "); printed != std::string::npos) {
        said.erase(printed);
    }
    if (const std::size_t line = said.find('\n'); line != std::string::npos) said.erase(line);
    if (said.size() > kShownLength) said = said.substr(0, kShownLength - 3) + "...";
    return said;
}

// What the replay showed first, or none where it ran clean.
std::optional<std::string> shownBy(const ReplayResult& replayed) {
    if (!replayed.faults.empty()) {
        const ReplayResult::Said& first = replayed.faults.front();
        return shortened(first.where + ": " + first.what);
    }
    if (!replayed.ending.empty()) return shortened(replayed.ending);
    return std::nullopt;
}
} // namespace

CheckResult judgedByReplay(CheckResult result,
                           const std::function<std::optional<ReplayResult>(int run)>& replayed) {
    if (result.level != Level::fail || !result.replayable || result.trace.empty()) return result;
    try {
        int run = 0;
        for (std::optional<ReplayResult> replay; (replay = replayed(run)); ++run) {
            if (const std::optional<std::string> shown = shownBy(*replay)) {
                result.detail += "; a plain replay of its calls showed it: " + *shown;
                return result;
            }
        }
        if (run == 0) throw std::runtime_error("no replay was made");
    } catch (const ProbeStartError&) {
        throw;
    } catch (const std::runtime_error& error) {
        // A trace the probe refuses, or a plug-in the replay cannot load:
        // the check's word stands.
        result.detail += std::string("; its calls could not be replayed: ") + error.what();
        return result;
    }
    result.level = Level::warn;
    result.detail = "fxhost saw: " + result.detail +
                    "; a plain replay of the same calls did not show it, so the difference is "
                    "fxhost's own to find";
    return result;
}
