// What an interrupt, termination or hang-up does under the scope: it ends
// the process by that signal, unless a claim holds it for its holder to act
// on. Each case runs in a process of its own.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#include "fxhost/process/signalscope.h"

namespace {
class SignalScopeTest : public testing::TestWithParam<int> {};

TEST_P(SignalScopeTest, AnUnclaimedSignalEndsTheProcessByThatSignal) {
    const int number = GetParam();
    EXPECT_EXIT(
        {
            const SignalScope signals;
            std::raise(number);
            std::_Exit(0);
        },
        testing::KilledBySignal(number), "");
}

// Under a claim: the signal is noted, the scope's descriptor becomes
// readable, and the process ends only when the holder ends it.
[[noreturn]] void raiseClaimed(int number) {
    const SignalScope signals;
    const SignalScope::Claim claim(signals);
    std::raise(number);
    if (signals.caught() != number) std::_Exit(1);
    pollfd readable{signals.descriptor(), POLLIN, 0};
    if (poll(&readable, 1, 0) != 1) std::_Exit(2);
    signals.endByCaughtSignal();
}

TEST_P(SignalScopeTest, AClaimedSignalIsNotedAndEndsTheProcessWhenItsHolderSays) {
    EXPECT_EXIT(raiseClaimed(GetParam()), testing::KilledBySignal(GetParam()), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalScopeTest, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

// As under nohup: the user asked for it to be ignored.
TEST(SignalScopeTest, ASignalIgnoredBeforeStaysIgnored) {
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            const SignalScope signals;
            std::raise(SIGHUP);
            std::_Exit(signals.caught());
        },
        testing::ExitedWithCode(0), "");
}

TEST(SignalScopeTest, TheActionsBeforeComeBackWhenItEnds) {
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);
    {
        const SignalScope signals;
        EXPECT_EQ(SignalScope::current(), &signals);
        EXPECT_THROW(SignalScope(), std::logic_error);
    }
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    EXPECT_EQ(SignalScope::current(), nullptr);
}
} // namespace
