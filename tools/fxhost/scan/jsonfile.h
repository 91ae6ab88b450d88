// JSON files that fxhost keeps between runs (the scan's cache and
// blocklist): read whole, and replaced whole and atomically, so that a run
// stopped at any moment leaves the last complete version.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// The file's document; none when it does not exist or holds no JSON.
std::optional<nlohmann::json> readJsonFile(const std::string& path);
// Writes the document under a temporary name beside path and renames it
// into place; throws HostError when it cannot be written.
void writeJsonFile(const std::string& path, const nlohmann::ordered_json& document);

// Hands each of the "libraries" of a file of that format and version, as the
// cache and the blocklist keep them, to take; none when the file is missing
// or of another version. Throws HostError naming FILE:LINE when the file
// holds no JSON, is not of that format, or take throws
// nlohmann::json::exception for a library (naming the line it begins on).
void readLibraries(const std::string& path, const char* format, int version,
                   const std::function<void(const nlohmann::json&)>& take);
// Writes libraries as a file of that format and version, as writeJsonFile does.
void writeLibraries(const std::string& path, const char* format, int version,
                    const nlohmann::ordered_json& libraries);
