/*
 * Maps a library's content hash to its last verdict and the key that verdict was reached under.
 * The constructor loads entries whatever their key; find answers those under the current key,
 * while lastSeconds takes any, so an outdated verdict still tells how long its library takes.
 * store replaces the hash's entry and has save write the whole map.
 */
#include "fxhost/scan/scancache.h"

#include "fxhost/scan/jsonfile.h"
#include "fxhost/scan/picturesjson.h"
#include "fxhost/scan/scanjson.h"

namespace {
constexpr const char* kCacheFormat = "fxhost-scan-cache";
constexpr int kCacheVersion = 3;
} // namespace

ScanCache::ScanCache(std::string path, std::string key)
    : path(std::move(path)), key(std::move(key)) {
    // The parameter path was moved from in the initializer list, so this->path is the one that
    // still holds the name.
    readLibraries(this->path, kCacheFormat, kCacheVersion, [&](const nlohmann::json& entry) {
        Entry kept{entry.at("key").get<std::string>(), scannedPluginOf(entry.at("plugin"))};
        const nlohmann::json& pictures = entry.at("pictures");
        if (!pictures.is_null()) kept.plugin.pictures = picturesOf(pictures);
        entries[entry.at("hash").get<std::string>()] = std::move(kept);
    });
}

const ScannedPlugin* ScanCache::find(const std::string& hash) const {
    const auto found = entries.find(hash);
    return found == entries.end() || found->second.key != key ? nullptr : &found->second.plugin;
}

std::optional<double> ScanCache::lastSeconds(const std::string& hash) const {
    const auto found = entries.find(hash);
    if (found == entries.end()) return std::nullopt;
    return found->second.plugin.seconds;
}

void ScanCache::store(const std::string& hash, const ScannedPlugin& plugin) {
    Entry& entry = entries[hash] = {key, plugin};
    // Trims the kept copy, not the caller's plugin.
    if (entry.plugin.pictures && entry.plugin.pictures->stopped) entry.plugin.pictures.reset();
    save();
}

void ScanCache::save() const {
    nlohmann::ordered_json libraries = nlohmann::ordered_json::array();
    for (const auto& [hash, entry] : entries) {
        const std::optional<Pictures>& pictures = entry.plugin.pictures;
        libraries.push_back({{"hash", hash},
                             {"key", entry.key},
                             {"plugin", scannedPluginJson(entry.plugin)},
                             {"pictures", pictures ? picturesJson(*pictures) : nullptr}});
    }
    writeLibraries(path, kCacheFormat, kCacheVersion, libraries);
}
