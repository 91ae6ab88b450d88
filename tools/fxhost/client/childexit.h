#pragma once

#include <chrono>
#include <sys/types.h>

// Wakes a loop that watches a child process the moment the child ends: the
// loop reads the child's progress at each interval, and a child that ends
// between two looks is not left waiting out the rest of the interval. Where
// the system gives no descriptor for the child, each wait is the whole
// interval.
class ChildExit {
public:
    explicit ChildExit(pid_t child);
    ~ChildExit();
    ChildExit(const ChildExit&) = delete;
    ChildExit& operator=(const ChildExit&) = delete;

    // Returns when the child has ended or the interval has passed.
    void wait(std::chrono::milliseconds interval) const;

private:
    // Readable once the child has ended; -1 where the system gives none.
    int descriptor;
};
