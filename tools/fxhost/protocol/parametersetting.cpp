/*
 * Turns one INDEX=VALUE argument into a ParameterSetting by splitting it at the first '=' and
 * reading both sides in full.
 */
#include "fxhost/protocol/parametersetting.h"

#include <charconv>

#include "fxhost/protocol/usageerror.h"

namespace {
template <typename T> bool readWhole(const std::string& text, T& result) {
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, result);
    // Requiring stop to reach end refuses trailing characters, so "3x" does not pass as 3.
    return !text.empty() && error == std::errc() && stop == end;
}
} // namespace

ParameterSetting parseParameterSetting(const std::string& text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        throw UsageError("--param " + text + ": expected INDEX=VALUE");
    }
    ParameterSetting setting{0, 0.0f, text};
    if (!readWhole(text.substr(0, equals), setting.index) || setting.index < 0) {
        throw UsageError("--param " + text + ": the index must be a whole number from 0");
    }
    // The range test is negated so that "nan", which from_chars reads and which fails both
    // comparisons, is refused too.
    if (!readWhole(text.substr(equals + 1), setting.value) ||
        !(setting.value >= 0.0f && setting.value <= 1.0f)) {
        throw UsageError("--param " + text + ": the value must be a number from 0 to 1");
    }
    return setting;
}
