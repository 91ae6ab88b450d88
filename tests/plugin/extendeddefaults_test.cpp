// The extended defaults the clip effect keeps, as a host sees them through
// the loaded library, and its switching on, which asks the host nothing.
#include <gtest/gtest.h>

#include <cstdint>

#include "host/hostedeffect.h"
#include "host/hostrecorder.h"
#include <clipfx/opcodes.h>

namespace {
class ExtendedDefaultsTest : public ::testing::Test {
protected:
    PluginLibrary library{CLIPFX_PATH};
};

TEST_F(ExtendedDefaultsTest, OpcodesTheClipEffectLeavesToTheFramework) {
    HostRecorder recorder;
    HostedEffect effect(library.entry(), recorder);
    char record[64] = {};
    // One instance answers all rows in turn, with a zeroed 64-byte buffer as the pointer.
    // effSetTotalSampleToProcess hands its value back, here -5, and the opcodes 80 and -1 fall
    // through to 0.
    const struct {
        VstInt32 opcode;
        VstIntPtr value;
        VstIntPtr answer;
    } cases[] = {
        {effGetVstVersion, 0, 2400},
        {effGetCurrentMidiProgram, 0, -1},
        {effGetNumProgramCategories, 0, 0},
        {effCanBeAutomated, 0, 1},
        {effGetPlugCategory, 0, kPlugCategUnknown},
        {effCanDo, 0, 0},
        {effGetTailSize, 0, 0},
        {effSetTotalSampleToProcess, -5, -5},
        {effEditKeyDown, 0x41, 0},
        {effEditGetRect, 0, 0},
        {effIdentify, 0, 0x4E764566},
        {80, 0, 0},
        {-1, 0, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << "opcode " << row.opcode);
        EXPECT_EQ(effect.dispatch(row.opcode, 0, row.value, record), row.answer);
    }
    // The -1 has to fill the full width of a pointer: widened from 32 bits without its sign, it
    // would arrive as 0xFFFFFFFF on a 64-bit host.
    EXPECT_EQ(static_cast<std::uintptr_t>(effect.dispatch(effGetCurrentMidiProgram, 0, 0, record)),
              UINTPTR_MAX);
}

TEST_F(ExtendedDefaultsTest, SwitchingOnAsksTheHostNothing) {
    HostRecorder recorder;
    HostedEffect effect(library.entry(), recorder);
    // Counted after construction, because the entry itself has already asked the host its version.
    const std::size_t created = recorder.calls().size();
    EXPECT_EQ(effect.dispatch(effMainsChanged, 0, 1), 0);
    EXPECT_EQ(effect.dispatch(effMainsChanged, 0, 0), 0);
    // Switched on a second time after being off, so that a question asked only on a restart would
    // be counted too.
    EXPECT_EQ(effect.dispatch(effMainsChanged, 0, 1), 0);
    EXPECT_EQ(recorder.calls().size(), created);
}
} // namespace
