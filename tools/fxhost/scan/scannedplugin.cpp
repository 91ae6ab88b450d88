#include "fxhost/scan/scannedplugin.h"

namespace {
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
