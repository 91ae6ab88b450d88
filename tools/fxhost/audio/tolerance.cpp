#include "fxhost/audio/tolerance.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

#include "fxhost/protocol/usageerror.h"

namespace {
// The word sizes a tolerance may be given in steps of, and their steps to
// full scale.
constexpr struct {
    std::string_view suffix;
    double steps;
} kWords[] = {{"@16bit", 32768.0}, {"@24bit", 8388608.0}};

// A finite number that fills the whole text: no sign in front but a minus,
// no spaces, nothing after it.
std::optional<double> number(std::string_view text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Whether text ends with suffix, in any case; removes it if so.
bool dropSuffix(std::string_view& text, std::string_view suffix) {
    if (text.size() <= suffix.size()) return false;
    const std::string_view end = text.substr(text.size() - suffix.size());
    for (std::size_t k = 0; k < suffix.size(); ++k) {
        if (std::tolower(static_cast<unsigned char>(end[k])) != suffix[k]) return false;
    }
    text.remove_suffix(suffix.size());
    return true;
}

std::optional<double> peakOf(std::string_view text) {
    if (dropSuffix(text, "dbfs") || dropSuffix(text, "db")) {
        const std::optional<double> level = number(text);
        if (!level) return std::nullopt;
        // A level too high for a double is no tolerance.
        const double peak = std::pow(10.0, *level / 20.0);
        if (!std::isfinite(peak)) return std::nullopt;
        return peak;
    }
    for (const auto& word : kWords) {
        if (dropSuffix(text, word.suffix)) {
            const std::optional<double> count = number(text);
            if (!count || *count < 0.0) return std::nullopt;
            return *count / word.steps;
        }
    }
    const std::optional<double> amount = number(text);
    if (!amount || *amount < 0.0) return std::nullopt;
    return amount;
}
} // namespace

Tolerance parseTolerance(const std::string& text) {
    const std::optional<double> peak = peakOf(text);
    if (!peak) {
        throw UsageError("--tolerance " + text +
                         ": expected a level in dBFS (-96dBFS or -96dB), steps of a 16- or "
                         "24-bit word (2@16bit, 1@24bit) or an absolute amount (0.0001)");
    }
    return {*peak, text};
}

bool agrees(float a, float b, const Tolerance& tolerance) {
    if (std::memcmp(&a, &b, sizeof a) == 0) return true;
    if (tolerance.peak == 0.0) return false;
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::fabs(static_cast<double>(a) - static_cast<double>(b)) <= tolerance.peak;
}
