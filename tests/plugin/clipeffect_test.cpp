// The clip effect as a host sees it through the loaded library: its record,
// its entries and every text it hands out, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/hostedeffect.h"
#include "host/hostrecorder.h"
#include "tests/clipexamples.h"
#include "tests/plugin/recordfields.h"
#include <clipfx/opcodes.h>

namespace {
class ClipEffectTest : public ::testing::Test {
protected:
    // What a text opcode leaves in a buffer of guard bytes.
    std::string written(VstInt32 opcode, VstInt32 index = 0, VstIntPtr* answer = nullptr) {
        std::string buffer(bufferSize, guard);
        const VstIntPtr result = effect.dispatch(opcode, index, 0, buffer.data());
        if (answer) *answer = result;
        return buffer;
    }

    // The buffer after a copy of text with limit n: the text, zeros up to and
    // including index n, and the guard bytes untouched beyond.
    static std::string copied(const std::string& text, std::size_t limit) {
        // copied("Pre Clip Gain", 8) is "Pre Clip", a zero at index 8 and 71 guard bytes;
        // copied("Short", 24) is the five letters, 20 zeros and 55 guard bytes.
        std::string buffer = text.substr(0, limit);
        buffer.resize(limit + 1, '\0');
        buffer.resize(bufferSize, guard);
        return buffer;
    }
    static std::string untouched() { return std::string(bufferSize, guard); }

    // Has to exceed the largest limit plus its zero, 65 for the 64-character texts, or no guard
    // bytes would be left to check.
    static constexpr std::size_t bufferSize = 80;
    // Must not be zero, or padding could not be told from bytes that were never written.
    static constexpr char guard = '\x5A';
    // Members are destroyed in reverse order, so the effect goes while the library and the
    // recorder still exist. Keep this order.
    PluginLibrary library{CLIPFX_PATH};
    HostRecorder recorder;
    HostedEffect effect{library.entry(), recorder};
};

TEST_F(ClipEffectTest, TheRecordAsTheClipEffectLeavesIt) {
    expectRecordFields(recordAsEntered(library.entry()),
                       {1, 3, 2, 2, effFlagsCanReplacing, 0x43524150});
}

TEST_F(ClipEffectTest, ParametersThroughTheRecord) {
    for (VstInt32 index = 0; index < 3; ++index) EXPECT_EQ(effect.getParameter(index), 0.1f);
    effect.setParameter(1, 0.25f);
    // Index 3 is one past the last parameter: the set changes none of the three, and reading it
    // back gives 0 rather than the 0.5.
    effect.setParameter(3, 0.5f);
    EXPECT_EQ(effect.getParameter(0), 0.1f);
    EXPECT_EQ(effect.getParameter(1), 0.25f);
    EXPECT_EQ(effect.getParameter(2), 0.1f);
    EXPECT_EQ(effect.getParameter(3), 0.0f);
}

TEST_F(ClipEffectTest, ReplacingEntryGivesTheWorkedExamplesInPlace) {
    float left[5], right[5];
    // Works on copies because the call overwrites its inputs: the same channel pointers serve as
    // inputs and outputs.
    std::memcpy(left, exampleInputs, sizeof left);
    std::memcpy(right, exampleInputs, sizeof right);
    float* channels[] = {left, right};
    effect.processReplacing(channels, channels, 5);
    // Compares bits rather than values, so a zero of the wrong sign would fail.
    EXPECT_EQ(std::memcmp(left, exampleOutputs, sizeof left), 0);
    EXPECT_EQ(std::memcmp(right, exampleOutputs, sizeof right), 0);
}

TEST_F(ClipEffectTest, AccumulatingEntryLeavesTheOutputsUntouched) {
    // The outputs start at values that show any write: adding the input would make the left one
    // 3.5, replacing it 0.5.
    std::vector<float> inL(8, 0.5f), inR(8, -0.5f), outL(8, 3.0f), outR(8, -3.0f);
    float* inputs[] = {inL.data(), inR.data()};
    float* outputs[] = {outL.data(), outR.data()};
    effect.process(inputs, outputs, 8);
    EXPECT_EQ(outL, std::vector<float>(8, 3.0f));
    EXPECT_EQ(outR, std::vector<float>(8, -3.0f));
}

TEST_F(ClipEffectTest, FixedTextsByteForByte) {
    // A name or display asked for an index out of range leaves the buffer alone, while the label
    // ignores its index and answers 7 like 0. Only the effect, vendor and product texts answer 1;
    // the others answer 0 even when they write.
    const struct Case {
        VstInt32 opcode;
        VstInt32 index;
        std::string expected;
        VstIntPtr answer;
    } cases[] = {
        {effGetProgramName, 0, copied("Vellumdrak", 24), 0},
        {effGetParamName, 0, copied("Pre Clip Gain", 8), 0},
        {effGetParamName, 1, copied("Clip Value", 8), 0},
        {effGetParamName, 2, copied("Post Clip Gain", 8), 0},
        {effGetParamName, 3, untouched(), 0},
        {effGetParamName, -1, untouched(), 0},
        {effGetParamLabel, 0, copied("some value", 8), 0},
        {effGetParamLabel, 7, copied("some value", 8), 0},
        {effGetParamDisplay, 3, untouched(), 0},
        {effGetEffectName, 0, copied("Effect Name goes here", 32), 1},
        {effGetVendorString, 0, copied("Halvardine", 64), 1},
        {effGetProductString, 0, copied("test product string", 64), 1},
    };
    for (const Case& c : cases) {
        VstIntPtr answer = -1;
        EXPECT_EQ(written(c.opcode, c.index, &answer), c.expected)
            << "opcode " << c.opcode << ", index " << c.index;
        EXPECT_EQ(answer, c.answer) << "opcode " << c.opcode << ", index " << c.index;
    }
    EXPECT_EQ(effect.dispatch(effGetVendorVersion), 1000);
}

TEST_F(ClipEffectTest, ProgramNameKeepsAtMostTwentyFourCharacters) {
    // The order matters: the empty name follows a full one and the short name an empty one, so
    // characters left over from the name before would show. The first name has 30 characters and
    // is cut after the "x".
    const struct Case {
        std::string name;
        std::string expected;
    } cases[] = {
        {"abcdefghijklmnopqrstuvwxyz0123", copied("abcdefghijklmnopqrstuvwx", 24)},
        {"", copied("", 24)},
        {"Short", copied("Short", 24)},
    };
    for (const Case& c : cases) {
        // The opcode takes a pointer to writable characters, so it gets a copy of the const row.
        std::string name = c.name;
        effect.dispatch(effSetProgramName, 0, 0, name.data());
        EXPECT_EQ(written(effGetProgramName), c.expected) << '"' << c.name << '"';
    }
}

TEST_F(ClipEffectTest, ProgramNameIsNotOfferedByIndex) {
    VstIntPtr answer = -1;
    written(effGetProgramNameIndexed, 0, &answer);
    EXPECT_EQ(answer, 0);
}

// The numbers come from the decibel and float display helpers.
TEST_F(ClipEffectTest, ParameterDisplaysInDecibels) {
    // The numbers fill all eight characters, with the zero at index 8. Parameter 0 at -0.5 reads
    // 13.97940, which is 20 * log10(5), and not the "-oo" it shows at 0.0, so the negative value
    // is not clamped to zero on its way in.
    const struct Case {
        VstInt32 index;
        float value;
        std::string text;
    } cases[] = {
        {0, 0.1f, "-oo"},       {1, 0.1f, "-oo"},       {2, 0.1f, "-oo"},       {0, 0.0f, "-oo"},
        {1, 20.0f, "20.00000"}, {2, 20.0f, "20.00000"}, {0, -0.5f, "13.97940"},
    };
    for (const Case& c : cases) {
        effect.setParameter(c.index, c.value);
        EXPECT_EQ(written(effGetParamDisplay, c.index), copied(c.text, 8))
            << "parameter " << c.index << " at " << c.value;
    }
}
} // namespace
