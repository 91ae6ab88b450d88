// A request as the probe reads it: its fields by name.
#pragma once

#include <string>
#include <vector>

#include "fxhost/protocol/parametersetting.h"
#include "fxhost/protocol/protocol.h"
#include "host/pluginlibrary.h"

namespace probe {

class Request {
public:
    // Reads the request file; throws HostError when it cannot be read or
    // speaks another version of the protocol.
    explicit Request(const std::string& path);

    // The first value of the field, or empty when it is missing.
    const std::string& field(const char* name) const;
    // The field as a whole number, or fallback when it is missing.
    long long number(const char* name, long long fallback = 0) const;
    // The values of the field as whole numbers, or fallback when it is
    // missing.
    std::vector<int> numbers(const char* name, const std::vector<int>& fallback) const;
    // Every line of that name, in order.
    std::vector<const Line*> all(const char* name) const;

private:
    std::vector<Line> lines;
};

// The request's plug-in: its library, and the plug-in of a shell library
// it names; throws PluginLoadError when the library cannot be loaded.
PluginLibrary pluginLibrary(const Request& request);

// The request's "param" lines.
std::vector<ParameterSetting> parameterSettings(const Request& request);

} // namespace probe
