// An interrupt, termination or hang-up of fxhost noted instead of ending it
// at once, so that a long command (scan) stops its children and removes its
// files before it ends.
#pragma once

#include <csignal>
#include <iterator>

class Interruption {
public:
    // Catches the signals while it lives; the handlers it replaced come back
    // when it goes.
    Interruption();
    ~Interruption();
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

    // The signal caught, or 0.
    int caught() const noexcept;

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction previous[std::size(kSignals)]{};
};
