// The verdicts of libraries a scan judged, by their content: a library whose
// bytes, fxhost and check options are those of a cached verdict is not
// checked again. Rewritten whole after every verdict, atomically, so that a
// scan stopped at any moment leaves what it had done for the next.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "fxhost/scan/scannedplugin.h"

class ScanCache {
public:
    // Reads the cache at path; a missing file, or one of another version, is
    // an empty cache. Throws HostError naming FILE:LINE for a file that is no
    // cache or holds a malformed entry, so that it is not overwritten. key
    // names fxhost and the options the verdicts hold for.
    ScanCache(std::string path, std::string key);

    // The verdict cached for the library with that hash under this key.
    const ScannedPlugin* find(const std::string& hash) const;
    // How long the library's check took when last run, under any key.
    std::optional<double> lastSeconds(const std::string& hash) const;
    // Keeps the verdict for the hash, and its pictures unless the time limit
    // stopped them, and rewrites the file; throws HostError when it cannot
    // be written.
    void store(const std::string& hash, const ScannedPlugin& plugin);
    // Writes the file as it is (a scan finds out first that it can).
    void save() const;

private:
    struct Entry {
        std::string key;
        ScannedPlugin plugin;
    };
    std::string path;
    std::string key;
    std::map<std::string, Entry> entries;
};
