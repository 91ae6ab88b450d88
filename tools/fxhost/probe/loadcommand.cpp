#include "fxhost/probe/commands.h"
#include "host/pluginlibrary.h"

namespace probe {

void load(const Request& request) { PluginLibrary(request.field(kPlugin)).entry(); }

} // namespace probe
