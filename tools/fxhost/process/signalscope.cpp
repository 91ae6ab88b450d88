#include "fxhost/process/signalscope.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace {
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A signal handler reaches nothing but globals, so the scope's state is
// kept here; at most one scope lives at a time.
const SignalScope* liveScope = nullptr;
volatile std::sig_atomic_t caughtSignal = 0;
std::atomic<int> claims{0};
// Its read end becomes readable once a signal is caught; it is never read.
int wakePipe[2] = {-1, -1};
struct sigaction previous[std::size(kSignals)];

void onSignal(int number) {
    if (claims.load() == 0) {
        // Ends as the signal ends a process without a handler: once this
        // handler returns, the signal raised here is delivered.
        std::signal(number, SIG_DFL);
        std::raise(number);
        return;
    }
    const int savedErrno = errno;
    caughtSignal = number;
    const char byte = 1;
    if (write(wakePipe[1], &byte, 1) < 0) {
        // The pipe is full of earlier wake-ups: it is readable already.
    }
    errno = savedErrno;
}
} // namespace

SignalScope::SignalScope() {
    if (liveScope) throw std::logic_error("a signal scope lives already");
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("cannot make the signal scope's pipe");
    }
    caughtSignal = 0;
    liveScope = this;
    struct sigaction note {};
    note.sa_handler = onSignal;
    note.sa_flags = SA_RESTART;
    sigemptyset(&note.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], nullptr, &previous[i]);
        if (previous[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &note, nullptr);
    }
}

SignalScope::~SignalScope() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], &previous[i], nullptr);
    }
    close(wakePipe[0]);
    close(wakePipe[1]);
    wakePipe[0] = wakePipe[1] = -1;
    liveScope = nullptr;
}

const SignalScope* SignalScope::current() noexcept { return liveScope; }

int SignalScope::caught() const noexcept { return caughtSignal; }

int SignalScope::descriptor() const noexcept { return wakePipe[0]; }

void SignalScope::endByCaughtSignal() const {
    const int number = caughtSignal;
    std::signal(number, SIG_DFL);
    std::raise(number);
    std::_Exit(128 + number);
}

SignalScope::Claim::Claim(const SignalScope&) { ++claims; }

SignalScope::Claim::~Claim() { --claims; }
