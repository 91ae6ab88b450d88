// Waiting for the first of several children to end, without polling: a scan
// starts the next job the moment one ends.
#pragma once

#include <chrono>
#include <sys/types.h>
#include <vector>

// Returns when one of the children (not yet waited for) has ended, when a
// signal has been caught, or at until, whichever comes first. Where the
// system gives no descriptor for a child, it returns within a few
// milliseconds.
void waitForChildren(const std::vector<pid_t>& children,
                     std::chrono::steady_clock::time_point until);
