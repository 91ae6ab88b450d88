// A request as the probe reads it from its file.
#pragma once

#include <string>

#include "fxhost/protocol/requests.h"
#include "host/pluginlibrary.h"

namespace probe {

// Reads the request file; throws HostError when it cannot be read, and
// ProtocolError when it does not keep the protocol (another version too).
Request readRequest(const std::string& path);

// The request's plug-in: its library, and the plug-in of a shell library
// it names; throws PluginLoadError when the library cannot be loaded.
PluginLibrary pluginLibrary(const PluginRef& plugin);

} // namespace probe
