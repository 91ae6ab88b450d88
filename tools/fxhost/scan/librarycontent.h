// What a scan reads of each library before it orders their checks: its
// content hash, which keys the cache and the blocklist, and its target.
// Read on several threads: the libraries are read whole, and until all are
// read no check starts, as their order comes from what was read.
#pragma once

#include <string>
#include <vector>

struct LibraryContent {
    // Empty when the file could not be read.
    std::string hash;
    // Empty when the file is no library of a target fxhost knows.
    std::string target;
    // Why hash or target is missing.
    std::string error;
};

// The content of each library, in their order, read on up to threads
// threads.
std::vector<LibraryContent> readContents(const std::vector<std::string>& libraries,
                                         unsigned threads);
