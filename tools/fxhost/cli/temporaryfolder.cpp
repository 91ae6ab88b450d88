/*
 * Ties a uniquely named folder's lifetime to an object, from mkdtemp to recursive removal.
 */
#include "fxhost/cli/temporaryfolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host/hosterror.h"

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "XXXXXX")).string();
    // mkdtemp overwrites the X's in place, so pattern then holds the real name.
    if (!mkdtemp(pattern.data())) {
        throw HostError("cannot create a folder in " + pattern + ": " + std::strerror(errno));
    }
    folder = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    fs::remove_all(folder, ignored);
}
