// A shell library through fxhost: info lists the plug-ins it holds, and each
// opens as LIBRARY:ID, a plug-in of its own that renders as itself.
#include <gtest/gtest.h>

#include <random>
#include <sndfile.h>

#include "tests/fxhost/fxhostrun.h"
#include "tests/fxhost/wavfiles.h"

namespace {
const std::string kShell = FIXTURES_DIR "/shell.so";

struct Held {
    std::string id;
    std::string code;
    std::string name;
    float gain;
};

// Each id is its code's four characters read as one big-endian 32-bit number: 'ShHf' is
// 0x53684866, which is 1399343206. Change the two together.
const Held kHeld[] = {
    {"1399343206", "'ShHf'", "Half", 0.5f},
    {"1399345525", "'ShQu'", "Quarter", 0.25f},
    {"1399343470", "'ShIn'", "Inverter", -1.0f},
};

TEST(ShellTest, InfoListsWhatTheShellHolds) {
    const FxhostRun run = runFxhost({"info", kShell});
    ASSERT_EQ(run.status, 0) << run.err;
    // The heading and the lines are searched for as one string, so the plug-ins must follow it
    // directly and in the order of kHeld.
    std::string listed = "\nshell plug-ins (open each as " + kShell + ":ID)\n";
    for (const Held& held : kHeld) listed += held.id + "  " + held.code + " " + held.name + "\n";
    EXPECT_NE(run.out.find(listed), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("category           10 (shell)\n"), std::string::npos) << run.out;
}

TEST(ShellTest, EachHeldPluginOpensAsAPluginOfItsOwn) {
    ScratchFolder folder;
    // The file holds floats, so writing the input does not round it, which the exact comparison
    // below relies on.
    Audio input{2, 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT, {}};
    // A fixed seed gives the same noise in every run: 2000 samples, which are 1000 frames of two
    // channels.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    while (input.samples.size() < 2 * 1000) input.samples.push_back(sample(random));
    writeAudio(folder.file("in.wav"), input);
    for (const Held& held : kHeld) {
        const std::string plugin = kShell + ":" + held.id;
        SCOPED_TRACE(plugin);
        const FxhostRun info = runFxhost({"info", plugin});
        ASSERT_EQ(info.status, 0) << info.err;
        EXPECT_NE(info.out.find("effect name        " + held.name + "\n"), std::string::npos);
        EXPECT_NE(info.out.find("unique ID          " + held.code + " " + held.id + "\n"),
                  std::string::npos);
        const FxhostRun render =
            runFxhost({"render", plugin, folder.file("in.wav"), folder.file("out.wav")});
        ASSERT_EQ(render.status, 0) << render.err;
        const Audio output = readAudio(folder.file("out.wav"));
        // Equal sizes are asserted first, as the loop indexes the output by the input's length.
        ASSERT_EQ(output.samples.size(), input.samples.size());
        for (std::size_t k = 0; k < input.samples.size(); ++k) {
            // Exact equality can be asked for because the gains 0.5, 0.25 and -1 change only the
            // exponent or the sign of these samples.
            ASSERT_EQ(output.samples[k], held.gain * input.samples[k]) << "sample " << k;
        }
    }
}
} // namespace
