/*
 * Waits for a child's end through a pidfd, which poll can watch with a timeout.
 */
#include "fxhost/client/childexit.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

ChildExit::ChildExit(pid_t child)
    : descriptor(static_cast<int>(syscall(SYS_pidfd_open, child, 0))) {}

ChildExit::~ChildExit() {
    if (descriptor >= 0) close(descriptor);
}

void ChildExit::wait(std::chrono::milliseconds interval) const {
    pollfd ended{descriptor, POLLIN, 0};
    // With no descriptor, poll watches zero entries and simply sleeps for the interval.
    poll(&ended, descriptor >= 0 ? 1 : 0, static_cast<int>(interval.count()));
}
