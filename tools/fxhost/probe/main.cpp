// The probe: loads a plug-in library of this target and makes the host calls
// fxhost asks for, answering in the protocol of protocol/protocol.h. fxhost runs it,
// one process per request; to hold a check in a debugger, run the probe under
// one with a request file of your own.
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>

#include "fxhost/probe/commands.h"
#include "fxhost/probe/guard.h"
#include "fxhost/probe/reply.h"
#include "fxhost/protocol/usageerror.h"
#include "host/hosterror.h"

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
    probe::replyRaw(probe::greeting().c_str());
    try {
        const probe::Request request(argv[1]);
        const std::string& command = request.field(probe::kCommand);
        // A replay shows crashes as a host without guards meets them; it
        // keeps only the time limit.
        const auto seconds = static_cast<unsigned>(request.number(probe::kTimeout));
        std::optional<probe::ProcessGuard> guard;
        std::optional<probe::TimeLimit> limit;
        if (command == "replay") {
            limit.emplace(seconds);
        } else {
            guard.emplace(seconds);
        }
        if (!request.field(probe::kPrinted).empty()) {
            probe::redirectOutput(request.field(probe::kPrinted));
        }
        probe::reply(probe::kStarted);
        if (command == "load") {
            probe::load(request);
        } else if (command == "info") {
            probe::info(request);
        } else if (command == "render") {
            probe::render(request);
        } else if (command == "check") {
            probe::check(request);
        } else if (command == "batch") {
            probe::batch(request);
        } else if (command == "replay") {
            probe::replay(request);
        } else {
            throw std::runtime_error("the probe has no command " + command);
        }
        probe::reply(probe::kDone);
    } catch (const PluginLoadError& error) {
        probe::reply(probe::kUnloadable);
        probe::reply(probe::kError, {error.what()});
    } catch (const UsageError& error) {
        probe::reply(probe::kUnusable);
        probe::reply(probe::kError, {error.what()});
    } catch (const std::exception& error) {
        probe::reply(probe::kError, {error.what()});
    }
    return 0;
}
