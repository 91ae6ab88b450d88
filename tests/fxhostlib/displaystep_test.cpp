// Display texts one step of their last digit apart are told from texts that
// show another value or another format.
#include <gtest/gtest.h>

#include "fxhost/checks/displaystep.h"

namespace {
TEST(DisplayStepTest, OnlyTheSameFormatOneLastDigitApartIsOneStep) {
    const struct {
        const char* a;
        const char* b;
        bool oneStep;
    } cases[] = {
        {"-0.46", "-0.47", true},  {"0.00", "-0.00", true},
        {"12 dB", "13 dB", true},  {"9.99 ms", "10.00 ms", true},
        {"L 20", "L 21", true},    {"-0.46", "-0.48", false}, // two steps
        {"0.5", "0.50", false},                               // another format
        {"12 dB", "13 Hz", false},                            // another unit
        {"L 20", "R 20", false},                              // another side
        {"71.90", "-0.17", false},                            // another value
        {"on", "off", false},                                 // no number
        {"-inf", "-96.0", false},                             // not a finite number
        {"1e3", "1e4", false},                                // exponents are not digits
        {"", "0", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(oneStepApart(c.a, c.b), c.oneStep) << c.a << " / " << c.b;
        EXPECT_EQ(oneStepApart(c.b, c.a), c.oneStep) << c.b << " / " << c.a;
    }
}
} // namespace
