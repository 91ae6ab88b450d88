#include "fxhost/probe/commands.h"
#include "fxhost/probe/reply.h"
#include "fxhost/trace/replayer.h"

namespace probe {

void replay(const Request& request) {
    const trace::Trace played = trace::readTrace(request.field(kTrace));
    const PluginLibrary library = pluginLibrary(request);
    trace::ReplayReport report;
    report.step = [](const std::string& where) { reply(kStep, {where}); };
    report.fault = [](const std::string& where, const std::string& what) {
        reply(kFault, {where, what});
    };
    report.gave = [](const std::string& where, const std::string& text) {
        reply(kGave, {where, text});
    };
    trace::replay(played, library, report);
}

} // namespace probe
