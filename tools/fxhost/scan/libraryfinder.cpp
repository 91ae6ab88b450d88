/*
 * Turns paths into a list of library files. Search walks the folders depth first and writes what
 * it finds, and what it could not read, into the caller's FoundLibraries; its two sets of
 * canonical paths last for the whole search, so overlapping paths add nothing twice.
 * defaultScanFolders only builds the list of folders and does not look whether they exist.
 */
#include "fxhost/scan/libraryfinder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {
// Compares without regard to case, so "Reverb.DLL" counts; "x.so.1" does not, as its extension is
// ".1".
bool isLibraryName(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".so" || extension == ".dll";
}

class Search {
public:
    explicit Search(FoundLibraries& found) : found(found) {}

    void path(const fs::path& given, bool optional) {
        std::error_code error;
        const fs::file_status status = fs::status(given, error);
        if (!fs::exists(status)) {
            if (optional) return;
            found.problems.push_back(given.string() + ": no such file or folder");
            found.missingPath = true;
            return;
        }
        if (fs::is_directory(status)) {
            folder(given);
        } else {
            // A file given directly skips the test of its name, which only the entries of a folder
            // must pass.
            library(given);
        }
    }

private:
    void folder(const fs::path& at) {
        std::error_code error;
        const fs::path canonical = fs::canonical(at, error);
        // The folder is noted before its entries are visited, so a link back to it from below ends
        // here.
        if (error || !visitedFolders.insert(canonical).second) return;
        std::vector<fs::path> entries;
        fs::directory_iterator it(at, error);
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            entries.push_back(it->path());
        }
        // An error part way through the listing drops the entries gathered so far: the folder is
        // reported, not half searched.
        if (error) {
            found.problems.push_back(at.string() + ": cannot be read: " + error.message());
            return;
        }
        // The system lists entries in no particular order; sorting keeps the result the same from
        // run to run.
        std::sort(entries.begin(), entries.end());
        for (const fs::path& entry : entries) {
            std::error_code ignored;
            // This status follows links, so a linked library or folder counts as what it points
            // to, and a dangling link is passed over.
            const fs::file_status status = fs::status(entry, ignored);
            if (fs::is_directory(status)) {
                folder(entry);
            } else if (fs::is_regular_file(status) && isLibraryName(entry)) {
                library(entry);
            }
        }
    }

    void library(const fs::path& file) {
        std::error_code error;
        const fs::path canonical = fs::canonical(file, error);
        // The canonical path only detects repeats; the list gets the path as found. When a.so and
        // a link b.so to it share a folder, a.so is listed.
        if (!visitedFiles.insert(error ? file : canonical).second) return;
        found.libraries.push_back(file.string());
    }

    // Belongs to the caller and must outlive the search.
    FoundLibraries& found;
    std::set<fs::path> visitedFolders;
    std::set<fs::path> visitedFiles;
};
} // namespace

FoundLibraries findLibraries(const std::vector<std::string>& paths, bool defaultFolders) {
    FoundLibraries found;
    Search search(found);
    for (const std::string& path : paths) search.path(path, defaultFolders);
    return found;
}

std::vector<std::string> defaultScanFolders(const char* vstPath, const char* home) {
    std::vector<std::string> folders;
    if (vstPath && *vstPath) {
        std::string rest = vstPath;
        for (std::size_t colon; (colon = rest.find(':')) != std::string::npos;) {
            // Empty parts are dropped: "/a::/b" gives /a and /b.
            if (colon > 0) folders.push_back(rest.substr(0, colon));
            rest.erase(0, colon + 1);
        }
        if (!rest.empty()) folders.push_back(rest);
        return folders;
    }
    // The user's folders come before the system's, so a library reachable through both is listed
    // under the user's path.
    if (home && *home) {
        folders.push_back(std::string(home) + "/.vst");
        folders.push_back(std::string(home) + "/.lxvst");
    }
    for (const char* system :
         {"/usr/lib/vst", "/usr/local/lib/vst", "/usr/lib/lxvst", "/usr/local/lib/lxvst"}) {
        folders.emplace_back(system);
    }
    return folders;
}
