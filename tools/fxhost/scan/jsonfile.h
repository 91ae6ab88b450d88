// JSON files that fxhost keeps between runs (the scan's cache and
// blocklist): read whole, and replaced whole and atomically, so that a run
// stopped at any moment leaves the last complete version.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// The file's document; none when it does not exist or holds no JSON.
std::optional<nlohmann::json> readJsonFile(const std::string& path);
// Writes the document under a temporary name beside path and renames it
// into place; throws HostError when it cannot be written.
void writeJsonFile(const std::string& path, const nlohmann::ordered_json& document);

// The "libraries" of a file of that format and version, as the cache and the
// blocklist keep them; none when the file is missing, holds no JSON or
// another layout.
nlohmann::json readLibraries(const std::string& path, const char* format, int version);
// Writes libraries as a file of that format and version, as writeJsonFile does.
void writeLibraries(const std::string& path, const char* format, int version,
                    const nlohmann::ordered_json& libraries);
