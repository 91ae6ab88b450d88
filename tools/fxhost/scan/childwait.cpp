/*
 * Opens a pidfd for each child and polls them together, since a pidfd turns readable when its
 * process ends. One poll thus covers the children, the deadline and a caught signal, and nothing
 * here reaps a child.
 */
#include "fxhost/scan/childwait.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// How long a wait lasts at most where a child has no descriptor.
constexpr auto kUndescribedWait = std::chrono::milliseconds(20);

int millisecondsUntil(std::chrono::steady_clock::time_point until) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    // A deadline already past gives 0, since a negative timeout would make poll wait without
    // limit.
    return static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX));
}
} // namespace

void waitForChildren(const std::vector<pid_t>& children,
                     std::chrono::steady_clock::time_point until) {
    std::vector<pollfd> ends;
    bool described = true;
    for (const pid_t child : children) {
        const int descriptor = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
        if (descriptor >= 0) {
            ends.push_back({descriptor, POLLIN, 0});
        } else if (errno == ESRCH) {
            // No such process is left, so the deadline moves to now and poll returns at once.
            until = std::chrono::steady_clock::now();
        } else {
            described = false;
        }
    }
    if (!described) until = std::min(until, std::chrono::steady_clock::now() + kUndescribedWait);
    poll(ends.data(), ends.size(), millisecondsUntil(until));
    for (const pollfd& end : ends) close(end.fd);
}
