/*
 * Reads a request file whole, as raw bytes, and leaves the parsing to decodeRequest; a decoded
 * request's plug-in reference is then turned into an opened library.
 */
#include "fxhost/probe/request.h"

#include <fstream>
#include <iterator>

#include "host/hosterror.h"

namespace probe {

Request readRequest(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw HostError("the probe cannot read its request " + path);
    return decodeRequest(
        std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
}

PluginLibrary pluginLibrary(const PluginRef& plugin) {
    return PluginLibrary(plugin.library, plugin.shellId);
}

} // namespace probe
