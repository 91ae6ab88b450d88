// A thread that calls expire once the time is up, unless its owner went
// first: the time limit of the probe's process.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace probe {

class Watchdog {
public:
    // With seconds 0 there is no limit, and no thread.
    Watchdog(unsigned seconds, void (*expire)());
    // Stops the thread: the time limit no longer holds.
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex;
    std::condition_variable woken;
    bool stopped = false;
    std::thread thread;
};

} // namespace probe
