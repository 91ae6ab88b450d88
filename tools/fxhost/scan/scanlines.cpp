/*
 * Turns scan results into text: short phrases, a log line, a live progress line and the closing
 * table. ScanProgress writes to stderr while the scan runs, and printScanTable writes to the
 * stream its caller hands it. On a terminal, checking redraws one line in place from the counters
 * that finished and more keep up to date; elsewhere checking prints nothing and finished writes a
 * whole line instead.
 */
#include "fxhost/scan/scanlines.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace {
std::string dashIfEmpty(const std::string& text) { return text.empty() ? "-" : text; }

// Adding 0.5 before the cast rounds to the nearest unit: 89.6 gives "90 s", while 90 already gives
// 90 / 60 + 0.5 = 2.0, so "2 min".
std::string timeText(double seconds) {
    if (seconds < 90) return std::to_string(static_cast<int>(seconds + 0.5)) + " s";
    return std::to_string(static_cast<int>(seconds / 60 + 0.5)) + " min";
}
} // namespace

std::string secondsText(const ScannedPlugin& plugin) {
    // Blocked wins where both flags are set.
    if (plugin.blocked) return "blocked";
    if (plugin.cached) return "cached";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", plugin.seconds);
    return text;
}

std::string finishedLine(const ScannedPlugin& plugin) {
    std::string line =
        std::string(verdictText(plugin.verdict)) + "  " + plugin.path + "  " + secondsText(plugin);
    if (!plugin.note.empty()) line += "  " + plugin.note;
    return line;
}

ScanProgress::ScanProgress(std::size_t total, bool terminal)
    : total(total), terminal(terminal), start(std::chrono::steady_clock::now()) {}

ScanProgress::~ScanProgress() {
    // Returns to the first column and erases the line, so that what is printed next starts on an
    // empty one.
    if (terminal) std::fputs("\r\033[K", stderr);
}

void ScanProgress::finished(const ScannedPlugin& plugin, bool wasChecked) {
    ++done;
    if (wasChecked) ++checked;
    // On a terminal the new count shows at the next call of checking.
    if (terminal) return;
    std::fprintf(stderr, "%s\n", finishedLine(plugin).c_str());
    std::fflush(stderr);
}

void ScanProgress::more(std::size_t count) { total += count; }

void ScanProgress::checking(const std::string& library) {
    if (!terminal) return;
    std::string line = "[" + std::to_string(done) + "/" + std::to_string(total) + "]";
    if (!library.empty()) {
        line += " checking " + std::filesystem::path(library).filename().string();
    }
    // Both tests are needed: checked is a divisor, and total - done is unsigned. With 60 s gone, 4
    // checked and 7 of 10 done, the estimate is 60 / 4 * 3 = 45 s; it takes each library left as
    // one that needs a check.
    if (checked > 0 && done < total) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        line += ", about " + timeText(elapsed / checked * (total - done)) + " left";
    }
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
}

std::string countsLine(const std::vector<ScannedPlugin>& plugins) {
    // One slot per Verdict, indexed by the enumerator's value, so the order of the enum decides
    // which slot each text below reads.
    std::array<int, 5> counts{};
    int cached = 0;
    int blocked = 0;
    int known = 0;
    for (const ScannedPlugin& plugin : plugins) {
        ++counts[static_cast<std::size_t>(plugin.verdict)];
        // The flags are counted beside the verdict: a cached PASS adds to both passed and cached.
        cached += plugin.cached;
        blocked += plugin.blocked;
        known += plugin.knownFault;
    }
    const auto count = [](int number) { return std::to_string(number); };
    return std::to_string(plugins.size()) + " libraries: " + count(counts[0]) + " passed, " +
           count(counts[1]) + " warned, " + count(counts[2]) + " failed" +
           (known ? " (" + count(known) + " by known faults only)" : "") + ", " + count(counts[3]) +
           " not plug-ins, " + count(counts[4]) + " not judged (" + count(cached) + " cached, " +
           count(blocked) + " blocked)";
}

void printScanTable(std::FILE* out, const std::vector<ScannedPlugin>& plugins) {
    using Row = std::array<std::string, 7>;
    std::vector<Row> rows{
        {"library", "effect", "vendor", "target", "verdict", "seconds", "first FAIL"}};
    for (const ScannedPlugin& plugin : plugins) {
        rows.push_back({plugin.path, dashIfEmpty(plugin.effect), dashIfEmpty(plugin.vendor),
                        dashIfEmpty(plugin.target), shownVerdict(plugin), secondsText(plugin),
                        dashIfEmpty(plugin.note)});
    }
    std::array<std::size_t, 7> widths{};
    for (const Row& row : rows) {
        // The header is one of the rows, so a column is never narrower than its title.
        for (std::size_t k = 0; k < row.size(); ++k) widths[k] = std::max(widths[k], row[k].size());
    }
    for (const Row& row : rows) {
        std::string line;
        // Pads each cell but the last, which would only gain trailing blanks: a 4-character cell
        // in a column 7 wide gets 7 - 4 + 2 = 5 spaces.
        for (std::size_t k = 0; k + 1 < row.size(); ++k) {
            line += row[k] + std::string(widths[k] - row[k].size() + 2, ' ');
        }
        line += row.back();
        std::fprintf(out, "%s\n", line.c_str());
    }
    std::fprintf(out, "%s\n", countsLine(plugins).c_str());
    std::fflush(out);
}
