/*
 * Turns INDEX=VALUE texts into settings and sets them on an effect. Parsing checks what the text
 * alone can show; whether the index exists is checked later, against the loaded effect.
 */
#include "parametersetting.h"

#include <charconv>
#include <stdexcept>

namespace {
// Succeeds only when the number uses up the whole text, so "1x", " 1" and an empty text fail.
template <typename T> bool readWhole(const std::string& text, T& result) {
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, result);
    return !text.empty() && error == std::errc() && stop == end;
}
} // namespace

ParameterSetting parseParameterSetting(const std::string& text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        throw std::invalid_argument("--param " + text + ": expected INDEX=VALUE");
    }
    ParameterSetting setting{0, 0.0f, text};
    if (!readWhole(text.substr(0, equals), setting.index) || setting.index < 0) {
        throw std::invalid_argument("--param " + text +
                                    ": the index must be a whole number from 0");
    }
    // The range test is negated so that "nan", which from_chars accepts, fails as well. The split
    // is at the first equals sign, so "0=0.5=1" fails here.
    if (!readWhole(text.substr(equals + 1), setting.value) ||
        !(setting.value >= 0.0f && setting.value <= 1.0f)) {
        throw std::invalid_argument("--param " + text + ": the value must be a number from 0 to 1");
    }
    return setting;
}

void applyParameterSettings(const HostedEffect& effect,
                            const std::vector<ParameterSetting>& settings) {
    // Checks all indices before the first call, so that a bad one leaves the effect unchanged.
    const VstInt32 count = effect.record()->numParams;
    for (const ParameterSetting& setting : settings) {
        if (setting.index >= count) {
            throw std::invalid_argument(
                "--param " + setting.text + ": the plug-in has " + std::to_string(count) +
                " parameters" + (count > 0 ? " (0 to " + std::to_string(count - 1) + ")" : ""));
        }
    }
    for (const ParameterSetting& setting : settings) {
        effect.setParameter(setting.index, setting.value);
    }
}
