/*
 * Plays a recorded trace against the request's plug-in. The replayer reports through three
 * callbacks, each sending one reply line at once, so the last step sent shows where a crash came.
 */
#include "fxhost/probe/commands.h"
#include "fxhost/probe/reply.h"
#include "fxhost/trace/replayer.h"

namespace probe {

void replay(const ReplayRequest& request) {
    const trace::Trace played = trace::readTrace(request.trace);
    const PluginLibrary library = pluginLibrary(request.plugin);
    trace::ReplayReport report;
    report.step = [](const std::string& where) { reply(Step{where}); };
    report.fault = [](const std::string& where, const std::string& what) {
        reply(Fault{where, what});
    };
    report.gave = [](const std::string& where, const std::string& text) {
        reply(Gave{where, text});
    };
    trace::replay(played, library, report);
}

} // namespace probe
