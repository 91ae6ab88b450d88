#include "fxhost/scan/interruption.h"

namespace {
// The signal caught: a global, as a signal handler has no other way to say.
volatile std::sig_atomic_t caughtSignal = 0;

void onSignal(int number) { caughtSignal = number; }
} // namespace

Interruption::Interruption() {
    caughtSignal = 0;
    struct sigaction note {};
    note.sa_handler = onSignal;
    sigemptyset(&note.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], &note, &previous[i]);
    }
}

Interruption::~Interruption() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], &previous[i], nullptr);
    }
}

int Interruption::caught() const noexcept { return caughtSignal; }
