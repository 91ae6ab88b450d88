// What the fuzz targets share: a check that stops the run with the failed
// condition (libFuzzer then keeps the input as a crash), and floats taken
// bit for bit from the input so that NaNs, infinities and denormals come up.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/floatbits.h"

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

inline float consumeFloatBits(FuzzedDataProvider& data) {
    return floatOf(data.ConsumeIntegral<std::uint32_t>());
}

inline bool sameBits(float a, float b) { return bitsOf(a) == bitsOf(b); }
