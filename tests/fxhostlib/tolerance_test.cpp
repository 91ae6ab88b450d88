// The tolerance forms of render --tolerance and compare --tolerance: each
// accepted text gives its peak difference, anything else is a usage error
// that names the forms; and when two samples agree under a tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fxhost/audio/tolerance.h"
#include "fxhost/protocol/usageerror.h"

namespace {
TEST(ToleranceTest, EachFormGivesItsPeak) {
    // Decibels become 10^(dB/20), so 0dB is 1.0 and -96dB about 0.0000158; the suffix is taken in
    // either case, with or without "FS". Steps are divided by half the word's range: 2@16bit is 2
    // / 32768, about 0.000061. A bare number is the peak itself.
    const struct {
        const char* text;
        double peak;
    } cases[] = {
        {"-96dBFS", std::pow(10.0, -96.0 / 20.0)},
        {"-96dB", std::pow(10.0, -96.0 / 20.0)},
        {"-120.5dbfs", std::pow(10.0, -120.5 / 20.0)},
        {"0dB", 1.0},
        {"2@16bit", 2.0 / 32768.0},
        {"1@24bit", 1.0 / 8388608.0},
        {"0.5@16bit", 0.5 / 32768.0},
        {"0@24bit", 0.0},
        {"0.0001", 0.0001},
        {"1e-6", 1e-6},
        {"0", 0.0},
        {"2", 2.0},
    };
    for (const auto& c : cases) {
        const Tolerance tolerance = parseTolerance(c.text);
        EXPECT_DOUBLE_EQ(tolerance.peak, c.peak) << c.text;
        EXPECT_EQ(tolerance.text, c.text);
    }
}

TEST(ToleranceTest, AnythingElseIsAUsageErrorNamingTheForms) {
    // Some of these would pass a plain strtod: the leading space, the plus sign, "nan", "inf" and
    // the hexadecimal 0x10. 1e999 and 7000dBFS, which is 10^350, are too large for a double.
    const char* const cases[] = {
        "",         "-0.0001", "nan",           "inf",      "-infdB",   "NaNdBFS", "1e999",
        "loud",     "0.1x",    " 0.1",          "0.1 ",     "+0.1",     "-96 dB",  "dB",
        "dBFS",     "-96dBx",  "-96dBFS!",      "-1@16bit", "2@8bit",   "@16bit",  "2@16",
        "2@16bits", "x@24bit", "2@16bit@16bit", "0x10",     "7000dBFS",
    };
    for (const char* text : cases) {
        try {
            parseTolerance(text);
            // Reached only when parseTolerance returns; without it an accepted text would pass
            // unnoticed.
            ADD_FAILURE() << "'" << text << "' was accepted";
        } catch (const UsageError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(std::string("--tolerance ") + text + ":"), std::string::npos)
                << message;
            for (const char* form : {"-96dBFS", "2@16bit", "0.0001"}) {
                EXPECT_NE(message.find(form), std::string::npos) << message;
            }
        }
    }
}

TEST(ToleranceTest, BitForBitByDefaultWithinThePeakOtherwise) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Tolerance bitForBit;
    EXPECT_EQ(bitForBit.text, "bit for bit");
    const Tolerance step = parseTolerance("1@16bit");
    // 2^-15 is exact in a float, and so is 0.25 plus one step. The difference in the third row is
    // therefore exactly the peak, which shows that the limit itself still agrees.
    const float oneStep = 1.0f / 32768.0f;
    const struct {
        float a;
        float b;
        bool bitForBit;
        bool withinAStep;
    } cases[] = {
        {0.25f, 0.25f, true, true},
        {0.0f, -0.0f, false, true},
        {0.25f, 0.25f + oneStep, false, true},
        {0.25f, 0.25f + 2.0f * oneStep, false, false},
        {nan, nan, true, true},
        {nan, 0.0f, false, false},
        {std::numeric_limits<float>::infinity(), 1.0f, false, false},
    };
    // Bit for bit is not ==: 0.0 and -0.0 are equal but differ in the sign bit, while a NaN is
    // unequal to itself yet agrees here.
    for (const auto& c : cases) {
        EXPECT_EQ(agrees(c.a, c.b, bitForBit), c.bitForBit) << c.a << " / " << c.b;
        EXPECT_EQ(agrees(c.b, c.a, bitForBit), c.bitForBit) << c.b << " / " << c.a;
        EXPECT_EQ(agrees(c.a, c.b, step), c.withinAStep) << c.a << " / " << c.b;
    }
}
} // namespace
