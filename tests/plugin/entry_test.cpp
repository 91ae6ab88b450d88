// The entry and the record, through the built plug-in library as a host
// loads it.
#include <gtest/gtest.h>

#include <cstring>

#include "host/hostedeffect.h"
#include "host/hosterror.h"
#include "host/hostrecorder.h"
#include "tests/fixtures/editorfx.h"
#include "tests/plugin/recordfields.h"
#include <clipfx/opcodes.h>

namespace {
class EntryTest : public ::testing::Test {
protected:
    // Belongs to the fixture, so it outlives the effects, which are locals of the test bodies.
    PluginLibrary library{CLIPFX_PATH};
};

TEST_F(EntryTest, VersionAnsweredZeroGivesNoRecordAfterOneCall) {
    HostRecorder recorder;
    recorder.answer(audioMasterVersion, 0);
    // The constructor of HostedEffect throws when the entry gives no record. The recorder lives
    // outside it, so the call made inside the entry can still be read afterwards.
    EXPECT_THROW(HostedEffect(library.entry(), recorder), PluginLoadError);
    const auto calls = recorder.calls();
    ASSERT_EQ(calls.size(), 1u);
    // The version is asked before any record exists, hence the null effect.
    EXPECT_EQ(calls[0].effect, nullptr);
    EXPECT_EQ(calls[0].opcode, audioMasterVersion);
    EXPECT_EQ(calls[0].index, 0);
    EXPECT_EQ(calls[0].value, 0);
    EXPECT_EQ(calls[0].ptr, nullptr);
    EXPECT_EQ(calls[0].opt, 0.0f);
}

TEST_F(EntryTest, AnyOtherVersionGivesARecordAfterOneCall) {
    // Only zero refuses: 1 is far below 2400 and -1 is negative, yet both get a record, so the
    // entry holds the answer to no minimum.
    for (VstIntPtr version : {1, 2400, -1}) {
        HostRecorder recorder;
        recorder.answer(audioMasterVersion, version);
        HostedEffect effect(library.entry(), recorder);
        EXPECT_EQ(recorder.calls().size(), 1u) << "version " << version;
        const unsigned char magic[] = {0x50, 0x74, 0x73, 0x56};
        EXPECT_EQ(std::memcmp(effect.record(), magic, 4), 0);
    }
}

// Calls the entry directly, as HostedEffect would pass a callback of its own.
TEST_F(EntryTest, NoCallbackGivesNoRecord) { EXPECT_EQ(library.entry()(nullptr), nullptr); }

TEST_F(EntryTest, MainAndVSTPluginMainAreOneFunction) {
    // Comes first because two null answers would also compare equal in the next line.
    ASSERT_NE(library.find("VSTPluginMain"), nullptr);
    EXPECT_EQ(library.find("main"), library.find("VSTPluginMain"));
}

TEST_F(EntryTest, TwoInstancesAreIndependent) {
    HostRecorder recorder;
    HostedEffect first(library.entry(), recorder);
    HostedEffect second(library.entry(), recorder);
    EXPECT_NE(first.record(), second.record());
    EXPECT_NE(first.record()->object, second.record()->object);
    first.setParameter(0, 0.75f);
    EXPECT_EQ(first.getParameter(0), 0.75f);
    // Both instances share one loaded library, so a parameter kept in a global would show up here
    // as 0.75.
    EXPECT_NE(second.getParameter(0), 0.75f);
}

TEST_F(EntryTest, CloseAnswersOne) {
    HostRecorder recorder;
    HostedEffect effect(library.entry(), recorder);
    EXPECT_EQ(effect.close(), 1);
}

TEST(EditorEntryTest, CloseDeletesTheEditorExactlyOnce) {
    PluginLibrary library(EDITORFX_PATH);
    HostRecorder recorder;
    HostedEffect effect(library.entry(), recorder);
    EXPECT_EQ(effect.record()->flags & effFlagsHasEditor, effFlagsHasEditor);
    EXPECT_EQ(effect.close(), 1);
    // The editor tells of its destruction through a vendor-specific host call marked by its index.
    // Each matching call adds 1, so an editor that is never deleted gives 0 and one deleted twice
    // gives 2; both fail.
    int destroyed = 0;
    for (const HostCall& call : recorder.calls()) {
        destroyed += call.opcode == audioMasterVendorSpecific && call.index == kEditorDestroyed;
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(BaseRecordTest, TheRecordAsTheBaseConstructorLeavesIt) {
    PluginLibrary library(EDITORFX_PATH);
    expectRecordFields(recordAsEntered(library.entry()),
                       {1, 1, 1, 2, effFlagsCanReplacing | effFlagsHasEditor, 0x4E6F4566});
}
} // namespace
