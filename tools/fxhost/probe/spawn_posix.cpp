/*
 * Starts the running program again through ChildProcess, waits up to a deadline, and reports a
 * signal, an exit status or a stop.
 */
#include <chrono>

#include "fxhost/probe/selfspawn.h"
#include "fxhost/process/childprocess.h"

namespace probe {

SelfEnded runSelf(const std::string& request, const std::string& reply, unsigned limitSeconds) {
    ChildCommand command;
    command.arguments = {"/proc/self/exe", request, reply};
    // In the probe's group, which fxhost stops whole when the batch overruns.
    command.ownGroup = false;
    ChildProcess child(command);
    const auto until = limitSeconds > 0
                           ? ChildProcess::Clock::now() + std::chrono::seconds(limitSeconds)
                           : ChildProcess::Clock::time_point::max();
    SelfEnded ended;
    // kill also waits for the end; signal and status stay 0 here, so only stopped tells this case.
    if (!child.waitUntil(until)) {
        child.kill();
        ended.stopped = true;
        return ended;
    }
    ended.signal = child.signal();
    // For a signal, status() would give 128 plus its number.
    if (ended.signal == 0) ended.status = child.status();
    return ended;
}

} // namespace probe
