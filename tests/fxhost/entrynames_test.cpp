// The host side finds a plug-in's entry under either name: libraries that
// export only main or only VSTPluginMain are loaded by every host.
#include <gtest/gtest.h>

#include "host/hostedeffect.h"
#include "host/hostrecorder.h"
#include <clipfx/opcodes.h>

namespace {
TEST(EntryNamesTest, EitherExportNameAloneGivesARecord) {
    for (const char* name : {"entry_onlyMain", "entry_onlyPluginMain"}) {
        SCOPED_TRACE(name);
        const PluginLibrary library(std::string(FIXTURES_DIR "/") + name + ".so");
        EXPECT_NE(library.find("main") != nullptr, library.find("VSTPluginMain") != nullptr);
        HostRecorder recorder;
        HostedEffect effect(library.entry(), recorder);
        EXPECT_EQ(effect.record()->magic, kEffectMagic);
        EXPECT_EQ(effect.close(), 1);
    }
}
} // namespace
