// The readers of option words on any text: tolerances, block sizes and
// parameter settings. What each accepts is in its range; anything else is a
// UsageError that quotes the text.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "fxhost/audio/tolerance.h"
#include "fxhost/protocol/blocksizes.h"
#include "fxhost/protocol/parametersetting.h"
#include "fxhost/protocol/usageerror.h"
#include "tests/fuzz/fuzzcheck.h"

namespace {
// The limit handed to parseBlockSizes, and so the highest max an accepted text may give.
constexpr int blockLimit = 8192;

// A plain substring search in the message, so the text must appear there unaltered and in full.
bool quotes(const UsageError& error, const std::string& text) {
    return std::string(error.what()).find(text) != std::string::npos;
}

void readTolerance(FuzzedDataProvider& data, const std::string& text) {
    try {
        const Tolerance tolerance = parseTolerance(text);
        FUZZ_CHECK(std::isfinite(tolerance.peak) && tolerance.peak >= 0.0);
        // Taken bit for bit, so either may be a NaN or an infinity; agreement must not depend on
        // the order of the two.
        const float a = consumeFloatBits(data);
        const float b = consumeFloatBits(data);
        FUZZ_CHECK(agrees(a, b, tolerance) == agrees(b, a, tolerance));
        // This must hold for a NaN too, although a == a is then false, and so is any bound on a -
        // a.
        FUZZ_CHECK(agrees(a, a, tolerance));
    } catch (const UsageError& error) {
        FUZZ_CHECK(quotes(error, text));
    }
}

void readBlockSizes(FuzzedDataProvider& data, const std::string& text) {
    try {
        BlockSizes sizes = parseBlockSizes(text, blockLimit);
        FUZZ_CHECK(1 <= sizes.min && sizes.min <= sizes.max && sizes.max <= blockLimit);
        // The input replaces the seed after the parse, so the schedule is tried with seeds the
        // text did not choose.
        sizes.seed = data.ConsumeIntegral<std::uint32_t>();
        BlockSchedule schedule(sizes);
        for (int k = 0; k < 4; ++k) {
            const int next = schedule.next();
            FUZZ_CHECK(sizes.min <= next && next <= sizes.max);
        }
    } catch (const UsageError& error) {
        FUZZ_CHECK(quotes(error, text));
    }
}

void readParameterSetting(const std::string& text) {
    try {
        const ParameterSetting setting = parseParameterSetting(text);
        FUZZ_CHECK(setting.index >= 0 && setting.value >= 0.0f && setting.value <= 1.0f);
        // The setting keeps the whole text it was parsed from, not just the index and value.
        FUZZ_CHECK(setting.text == text);
    } catch (const UsageError& error) {
        FUZZ_CHECK(quotes(error, text));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    const int reader = data.ConsumeIntegralInRange(0, 2);
    // A word of the command line, which holds no NUL.
    std::string text = data.ConsumeRandomLengthString(64);
    // Cuts at the first NUL: "ab\0cd" becomes "ab". Without this, quotes() would look for bytes
    // past a NUL, which the C string from what() cannot carry, and fail on a correct error.
    text.resize(std::strlen(text.c_str()));
    switch (reader) {
    case 0: readTolerance(data, text); break;
    case 1: readBlockSizes(data, text); break;
    default: readParameterSetting(text); break;
    }
    return 0;
}
