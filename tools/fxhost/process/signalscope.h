// What an interrupt, termination or hang-up (SIGINT, SIGTERM, SIGHUP) does
// to fxhost, decided in one place: main sets the scope up once for the whole
// run, and no other code installs handlers for these signals.
//
// Such a signal ends fxhost at once, by that signal, as it would without a
// handler. While code holds a Claim, the signal is only noted instead: it
// wakes the waits that watch the scope, and the claimant stops the children
// it started and ends fxhost its own way. A signal that was ignored when the
// scope began (as under nohup) stays ignored.
#pragma once

class SignalScope {
public:
    // Catches the signals; throws std::logic_error while another scope
    // lives.
    SignalScope();
    // Gives the signals back the actions they had before.
    ~SignalScope();
    SignalScope(const SignalScope&) = delete;
    SignalScope& operator=(const SignalScope&) = delete;

    // The scope main set up; null where none lives (a test, a benchmark):
    // the signals then keep whatever action they have.
    static const SignalScope* current() noexcept;

    // The signal caught while claimed, or 0.
    int caught() const noexcept;
    // Readable once a signal is caught, for a wait that watches other
    // descriptors beside it.
    int descriptor() const noexcept;
    // Ends this process by the signal caught, as that signal would have
    // ended it unclaimed.
    [[noreturn]] void endByCaughtSignal() const;

    // While one lives, a signal caught is noted for its holder to act on.
    class Claim {
    public:
        explicit Claim(const SignalScope& scope);
        ~Claim();
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
    };
};
