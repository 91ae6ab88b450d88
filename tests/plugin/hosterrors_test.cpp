// The host side's errors: each failure to load or start a plug-in is named.
#include <gtest/gtest.h>

#include "host/hostedeffect.h"
#include "host/hosterror.h"
#include "host/hostrecorder.h"
#include <clipfx/opcodes.h>

namespace {
// An entry that builds nothing: HostedEffect has to turn the null into an error of its own.
AEffect* VSTCALLBACK noRecord(audioMasterCallback) { return nullptr; }

// Static, because wrongMagic hands out its address and the record must outlive that call.
AEffect wrongMagicRecord{};
AEffect* VSTCALLBACK wrongMagic(audioMasterCallback) { return &wrongMagicRecord; }

// Only HostError and types derived from it are turned into text; anything else escapes and fails
// the test. "no error" matches none of the expected messages, so an action that throws nothing
// fails the comparison too.
template <typename F> std::string errorOf(F&& action) {
    try {
        action();
    } catch (const HostError& error) {
        return error.what();
    }
    return "no error";
}

TEST(HostErrorsTest, EachFailureIsReportedClearly) {
    EXPECT_EQ(errorOf([] { PluginLibrary("/no/such/plugin.so"); }),
              "plug-in library not found: /no/such/plugin.so");
    HostRecorder recorder;
    EXPECT_EQ(errorOf([&recorder] { HostedEffect(noRecord, recorder); }),
              "the plug-in's entry answered no effect record");
    // The magic is 0 until here; the message must quote this number in hexadecimal.
    wrongMagicRecord.magic = 0x12345678;
    EXPECT_EQ(errorOf([&recorder] { HostedEffect(wrongMagic, recorder); }),
              "the effect record's magic is 0x12345678, not 'VstP'");
}
} // namespace
