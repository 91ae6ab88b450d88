/*
 * Runs a thread that sleeps on a condition variable until the limit passes or the destructor sets
 * stopped.
 */
#include "fxhost/probe/watchdog.h"

#include <chrono>

namespace probe {

Watchdog::Watchdog(unsigned seconds, void (*expire)()) {
    if (seconds == 0) return;
    thread = std::thread([this, seconds, expire] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!woken.wait_for(lock, std::chrono::seconds(seconds), [this] { return stopped; })) {
            expire();
        }
    });
}

Watchdog::~Watchdog() {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopped = true;
    }
    // The mutex is free again by now: the thread must retake it to wake, or join would never
    // return.
    woken.notify_one();
    if (thread.joinable()) thread.join();
}

} // namespace probe
