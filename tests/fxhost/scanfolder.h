// A folder of plug-in libraries for fxhost scan to judge, and reading back
// what a scan printed and wrote.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tests/fxhost/fxhostrun.h"

// Copies source to folder/name, making the folders on the way; with an
// empty source, writes a text file there.
void placeLibrary(const ScratchFolder& folder, const std::string& name, const std::string& source);

// The rows of scan's table by library path: library, effect, vendor,
// target, verdict, seconds and first FAIL.
std::map<std::string, std::vector<std::string>> scanTable(const std::string& out);

nlohmann::json readJsonFile(const std::string& path);

// The plug-ins of a scan's JSON report by path.
std::map<std::string, nlohmann::json> reportedPlugins(const nlohmann::json& report);

// Sets an environment variable, for fxhost started meanwhile, for as long as
// it lives.
class EnvironmentSetting {
public:
    EnvironmentSetting(const char* name, const std::string& value);
    ~EnvironmentSetting();
    EnvironmentSetting(const EnvironmentSetting&) = delete;
    EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};
