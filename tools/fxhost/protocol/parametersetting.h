// Parameter values given on the command line as INDEX=VALUE, as they travel
// to the probe.
#pragma once

#include <cstdint>
#include <string>

struct ParameterSetting {
    std::int32_t index;
    float value;
    std::string text; // as given, for messages
};

inline bool operator==(const ParameterSetting& a, const ParameterSetting& b) {
    return a.index == b.index && a.value == b.value && a.text == b.text;
}

// Reads INDEX=VALUE; throws UsageError, with a message naming the text, when
// the index is not a whole number from 0 or the value is not a number from 0
// to 1.
ParameterSetting parseParameterSetting(const std::string& text);
