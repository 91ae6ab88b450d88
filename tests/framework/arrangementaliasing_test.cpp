// A speaker passed as its own source: copying it must not hand overlapping
// buffers to the string routines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/bareeffect.h"

namespace {
// The fixture owns one arrangement and releases it through the effect in TearDown, which runs even
// when an assertion ends the test early, and the test copies an unterminated 64-character name
// onto itself.
class ArrangementAliasingTest : public ::testing::Test {
protected:
    void TearDown() override { effect.deallocateArrangement(&arrangement); }
    BareEffect<AudioEffectX> effect;
    VstSpeakerArrangement* arrangement = nullptr;
};

TEST_F(ArrangementAliasingTest, CopyingASpeakerOntoItselfOnlyCutsItsName) {
    ASSERT_TRUE(effect.allocateArrangement(&arrangement, 1));
    VstSpeakerProperties& speaker = arrangement->speakers[0];
    std::memset(speaker.name, 'n', sizeof speaker.name);
    speaker.type = 3;
    speaker.elevation = 0.25f;
    std::memset(speaker.future, 0x5A, sizeof speaker.future);

    EXPECT_TRUE(effect.copySpeaker(&speaker, &speaker));
    EXPECT_EQ(std::string(speaker.name), std::string(63, 'n'));
    EXPECT_EQ(speaker.type, 3);
    EXPECT_EQ(speaker.elevation, 0.25f);
    // 0x5A fits a signed char, so the comparison holds whichever signedness plain char has.
    for (char byte : speaker.future) EXPECT_EQ(byte, 0x5A);
}
} // namespace
