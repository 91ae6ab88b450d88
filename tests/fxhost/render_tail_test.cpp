// fxhost render after the input ends: an effect that rings on is rendered
// while it sounds, up to the cap; one that falls silent ends with its input;
// a reported delay is dropped from the start on request, which makes a
// delayed effect render as the undelayed one does.
#include <gtest/gtest.h>

#include "tests/fxhost/fxhostrun.h"
#include "tests/fxhost/wavfiles.h"

namespace {
// The demo signal: 3 seconds at 44100 Hz, full scale at its end.
constexpr long long kDemoFrames = 3 * 44100;

struct TailCase {
    std::string plugin;
    std::vector<std::string> options;
    long long frames;
    const char* says; // in the line after the summary, or "" for no such line
};

TEST(RenderTailTest, TheRenderGoesOnWhileTheEffectSounds) {
    const TailCase cases[] = {
        {CLIPFX_PATH, {}, kDemoFrames, ""},
        {comparedFixture("endless"),
         {"--tail-max", "0.25"},
         kDemoFrames + 11025,
         "tail 11025 frames (0.250 s) past the input, 0 reported; latency 0 frames\n"},
        {comparedFixture("endless"), {"--no-tail"}, kDemoFrames, ""},
        {comparedFixture("latency"),
         {},
         kDemoFrames + 64,
         "tail 64 frames (0.001 s) past the input, 0 reported; latency 64 frames\n"},
        {comparedFixture("latency"),
         {"--compensate"},
         kDemoFrames,
         "tail 0 frames (0.000 s) past the input, 0 reported; latency 64 frames, compensated\n"},
    };
    ScratchFolder folder;
    const std::string out = folder.file("out.wav");
    for (const TailCase& c : cases) {
        std::vector<std::string> arguments = {"render", c.plugin, out};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const FxhostRun run = runFxhost(arguments);
        SCOPED_TRACE(c.plugin + " " + (c.options.empty() ? "" : c.options.front()));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(readAudio(out).frames(), c.frames);
        const std::size_t second = run.out.find('\n') + 1;
        EXPECT_EQ(run.out.substr(second), c.says);
    }
}

TEST(RenderTailTest, ACompensatedDelayRendersAsTheUndelayedEffect) {
    ScratchFolder folder;
    const std::string delayed = folder.file("delayed.wav");
    const std::string undelayed = folder.file("undelayed.wav");
    ASSERT_EQ(runFxhost({"render", comparedFixture("latency"), delayed, "--compensate"}).status, 0);
    ASSERT_EQ(runFxhost({"render", comparedFixture("base"), undelayed}).status, 0);
    EXPECT_TRUE(readAudio(delayed).samples == readAudio(undelayed).samples);
}
} // namespace
