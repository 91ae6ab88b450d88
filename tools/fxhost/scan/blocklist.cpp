/*
 * Keeps the blocked libraries in a map keyed by content hash, loaded once from the file and
 * written back whole after a change.
 */
#include "fxhost/scan/blocklist.h"

#include "fxhost/scan/jsonfile.h"

namespace {
constexpr const char* kBlocklistFormat = "fxhost-blocklist";
constexpr int kBlocklistVersion = 1;
} // namespace

Blocklist::Blocklist(std::string path) : path(std::move(path)) {
    // The parameter of the same name has been moved from, so the member is read through this.
    readLibraries(
        this->path, kBlocklistFormat, kBlocklistVersion, [&](const nlohmann::json& entry) {
            libraries[entry.at("hash").get<std::string>()] = {
                entry.at("path").get<std::string>(), entry.at("why").get<std::string>(),
                entry.at("detail").get<std::string>(), entry.at("date").get<std::string>()};
        });
}

// The pointer refers into the map: it stays valid until that entry is removed, and a later add for
// the same hash changes what it shows.
const BlockedLibrary* Blocklist::find(const std::string& hash) const {
    const auto found = libraries.find(hash);
    return found == libraries.end() ? nullptr : &found->second;
}

// The map changes before the file, so the entry stays in memory even when save throws.
void Blocklist::add(const std::string& hash, const BlockedLibrary& library) {
    libraries[hash] = library;
    save();
}

void Blocklist::remove(const std::string& hash) {
    if (libraries.erase(hash) > 0) save();
}

void Blocklist::save() const {
    // The ordered type keeps the keys in the order written here, and the map yields entries sorted
    // by hash.
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const auto& [hash, library] : libraries) {
        entries.push_back({{"hash", hash},
                           {"path", library.path},
                           {"why", library.why},
                           {"detail", library.detail},
                           {"date", library.date}});
    }
    writeLibraries(path, kBlocklistFormat, kBlocklistVersion, entries);
}
