/*
 * Splits a plug-in name into file and shell ID, falling back to the whole name.
 */
#include "fxhost/client/pluginaddress.h"

#include <charconv>
#include <filesystem>

PluginAddress pluginAddress(const std::string& plugin) {
    std::error_code error;
    // The last colon counts: "a:b.so:7" splits into "a:b.so" and 7.
    const std::size_t colon = plugin.rfind(':');
    if (std::filesystem::exists(plugin, error) || colon == std::string::npos) return {plugin};
    const std::string file = plugin.substr(0, colon);
    std::int32_t id = 0;
    const char* end = plugin.data() + plugin.size();
    const auto [stop, failure] = std::from_chars(plugin.data() + colon + 1, end, id);
    // The ID must fill the rest, so "shell.so:12x" stays whole; 0 is refused because it means no
    // shell ID.
    if (failure != std::errc{} || stop != end || id == 0 || !std::filesystem::exists(file, error)) {
        return {plugin};
    }
    return {file, id};
}
