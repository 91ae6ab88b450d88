// The plug-in libraries a scan opens: the .so and .dll files in folders,
// searched recursively, and files named directly.
#pragma once

#include <string>
#include <vector>

struct FoundLibraries {
    // Each library once, as first found, in a stable order.
    std::vector<std::string> libraries;
    // What could not be searched: a folder that cannot be read, or a path
    // given that does not exist, each with why.
    std::vector<std::string> problems;
    // Whether a path given does not exist.
    bool missingPath = false;
};

// Searches each path: a folder recursively (following links, each folder
// once by its canonical path, so that a link loop ends), a file as it is
// whatever its name. Folders from defaultFolders that do not exist are
// passed over; other paths that do not exist are problems.
FoundLibraries findLibraries(const std::vector<std::string>& paths, bool defaultFolders = false);

// The folders searched when none is given: those of vstPath (separated by
// colons) when set and not empty, else the system's and the user's (home)
// usual plug-in folders.
std::vector<std::string> defaultScanFolders(const char* vstPath, const char* home);
