#include "fxhost/probe/request.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#include "host/hosterror.h"

namespace probe {

Request::Request(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw HostError("the probe cannot read its request " + path);
    lines = parseLines(
        std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    if (lines.empty() || lines.front().name != kName) {
        throw HostError("the probe's request " + path + " is not a request");
    }
    if (lines.front().value() != std::to_string(kVersion)) {
        throw HostError("the request speaks protocol version " + lines.front().value() +
                        ", this probe version " + std::to_string(kVersion));
    }
}

const std::string& Request::field(const char* name) const {
    for (const Line& line : lines) {
        if (line.name == name) return line.value();
    }
    static const std::string none;
    return none;
}

long long Request::number(const char* name, long long fallback) const {
    const std::string& text = field(name);
    return text.empty() ? fallback : wholeNumber(text);
}

std::vector<int> Request::numbers(const char* name, const std::vector<int>& fallback) const {
    const std::vector<const Line*> found = all(name);
    if (found.empty()) return fallback;
    std::vector<int> values;
    for (const std::string& text : found.front()->values) {
        values.push_back(static_cast<int>(wholeNumber(text)));
    }
    return values;
}

std::vector<const Line*> Request::all(const char* name) const {
    std::vector<const Line*> found;
    for (const Line& line : lines) {
        if (line.name == name) found.push_back(&line);
    }
    return found;
}

PluginLibrary pluginLibrary(const Request& request) {
    return PluginLibrary(request.field(kPlugin), static_cast<VstInt32>(request.number(kShell)));
}

std::vector<ParameterSetting> parameterSettings(const Request& request) {
    std::vector<ParameterSetting> settings;
    for (const Line* line : request.all(kParam)) {
        settings.push_back({static_cast<std::int32_t>(wholeNumber(line->value(0))),
                            floatOfBits(line->value(1)), line->value(2)});
    }
    return settings;
}

} // namespace probe
