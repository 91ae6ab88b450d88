// The probe: loads a plug-in library of this target and makes the host calls
// fxhost asks for, answering in the protocol of protocol/protocol.h. fxhost runs it,
// one process per request; to hold a check in a debugger, run the probe under
// one with a request file of your own.
#include <cstdio>
#include <exception>
#include <variant>

#include "fxhost/probe/commands.h"
#include "fxhost/probe/guard.h"
#include "fxhost/probe/reply.h"
#include "fxhost/protocol/usageerror.h"
#include "host/hosterror.h"

namespace {
// Runs the command a request names.
struct Perform {
    void operator()(const probe::LoadRequest& request) const { probe::load(request); }
    void operator()(const probe::InfoRequest& request) const { probe::info(request); }
    void operator()(const probe::RenderRequest& request) const { probe::render(request); }
    void operator()(const probe::CheckRequest& request) const { probe::check(request); }
    void operator()(const probe::BatchRequest& request) const { probe::batch(request); }
    void operator()(const probe::ReplayRequest& request) const { probe::replay(request); }
    void operator()(const probe::EditorRequest& request) const { probe::editor(request); }
};
} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s REQUEST REPLY (fxhost runs it; see protocol/protocol.h)\n",
                     argv[0]);
        return 2;
    }
    if (!probe::openReply(argv[2])) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 2;
    }
    probe::reply(probe::Greeting{});
    try {
        const probe::Request request = probe::readRequest(argv[1]);
        // Every command says what crashed it and keeps its time limit; a
        // replay leaves out the checks' guards and watchers, not these.
        const probe::ProcessGuard guard(request.timeoutSeconds);
        if (!request.printed.empty()) probe::redirectOutput(request.printed);
        probe::reply(probe::Started{});
        std::visit(Perform{}, request.command);
        probe::reply(probe::Done{});
    } catch (const PluginLoadError& error) {
        probe::reply(probe::Unloadable{});
        probe::reply(probe::Error{error.what()});
    } catch (const UsageError& error) {
        probe::reply(probe::UnusableRequest{});
        probe::reply(probe::Error{error.what()});
    } catch (const std::exception& error) {
        probe::reply(probe::Error{error.what()});
    }
    return 0;
}
