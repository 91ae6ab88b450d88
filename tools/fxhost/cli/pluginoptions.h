// Options and help texts that several of the commands on one plug-in share.
#pragma once

#include <string>
#include <vector>

#include "fxhost/protocol/parametersetting.h"

namespace CLI {
class App;
class Option;
} // namespace CLI

// What a PLUGIN argument names.
inline constexpr const char* kPluginHelp =
    "plug-in library, or LIBRARY:ID for one plug-in of a shell library";

// What a --tolerance takes.
inline constexpr const char* kToleranceHelp =
    "the largest difference of a sample at which renders still agree: a level (-96dBFS or "
    "-96dB), steps of a 16- or 24-bit word (2@16bit, 1@24bit) or an absolute amount (0.0001; "
    "full scale is 1); default: bit for bit";

// --param INDEX=VALUE, repeatable, into texts.
CLI::Option* addParameterOption(CLI::App* command, std::vector<std::string>& texts);

// --timeout of a command that loads a plug-in for what it reads or renders.
void addLoadTimeoutOption(CLI::App* command, unsigned& seconds);

// The settings --param gave; throws UsageError for one that is malformed.
std::vector<ParameterSetting> parameterSettings(const std::vector<std::string>& texts);
