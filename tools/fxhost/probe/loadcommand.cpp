#include "commands.h"
#include "pluginlibrary.h"

namespace probe {

void load(const Request& request) { PluginLibrary(request.field(kPlugin)).entry(); }

} // namespace probe
