/*
 * Maps verdicts to their words and back, and derives from a scanned library's fields how it is
 * shown and whether it stands for a shell.
 */
#include "fxhost/scan/scannedplugin.h"

#include "fxhost/client/pluginaddress.h"

namespace {
// verdictNamed finds only what is listed here, so a verdict left out could be written but not read
// back.
constexpr Verdict kVerdicts[] = {Verdict::pass, Verdict::warn, Verdict::fail, Verdict::none,
                                 Verdict::error};
} // namespace

const char* verdictText(Verdict verdict) noexcept {
    switch (verdict) {
    case Verdict::pass: return "PASS";
    case Verdict::warn: return "WARN";
    case Verdict::fail: return "FAIL";
    case Verdict::none: return "NONE";
    case Verdict::error: return "ERROR";
    }
    return "ERROR";
}

std::optional<Verdict> verdictNamed(const std::string& text) {
    for (const Verdict verdict : kVerdicts) {
        if (text == verdictText(verdict)) return verdict;
    }
    return std::nullopt;
}

const char* shownVerdict(const ScannedPlugin& plugin) noexcept {
    return plugin.knownFault ? "KNOWN" : verdictText(plugin.verdict);
}

bool standsForShell(const ScannedPlugin& plugin) {
    return !plugin.shellPlugins.empty() && pluginAddress(plugin.path).shellId == 0;
}
