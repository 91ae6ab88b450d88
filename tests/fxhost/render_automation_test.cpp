// fxhost render with parameters that move and blocks that vary: automation
// lands where hosts deliver it, sample for sample as the clip effect's
// arithmetic gives it; files it cannot use are refused before anything is
// rendered; the effects that do not depend on their block sizes give the
// same output in blocks of every size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sndfile.h>

#include "tests/floatbits.h"
#include "tests/fxhost/clipmodel.h"
#include "tests/fxhost/fxhostrun.h"
#include "tests/fxhost/wavfiles.h"

namespace {
constexpr float kPre = 0.5f;
constexpr float kClip = 0.4f; // where the clip value starts
constexpr float kPost = 0.5f;
constexpr int kFrames = 12000;

// Stereo noise well past the clip level, so that every block shows its clip value.
Audio noise() {
    Audio audio{2, 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT, {}};
    std::mt19937 random(11);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    while (audio.samples.size() < 2 * kFrames) audio.samples.push_back(sample(random));
    return audio;
}

// A ramp of the clip value from 0.2 at frame 0 to 0.8 at frame 10000.
float ramp(long long frame) {
    if (frame >= 10000) return 0.8f;
    const double along = static_cast<double>(frame) / 10000.0;
    return static_cast<float>(0.2f + (static_cast<double>(0.8f) - 0.2f) * along);
}

struct AutomationCase {
    const char* name;
    const char* file;
    std::vector<std::string> options;
    // The clip value that frame is rendered with.
    std::function<float(long long frame)> clipAt;
};

const AutomationCase kCases[] = {
    // A line is sampled on each block's first frame; the block that holds
    // its end point starts at that point's value.
    {"ramp",
     "0 1 0.2 line\n10000 1 0.8\n",
     {"--block", "512"},
     [](long long frame) {
         const long long start = frame / 512 * 512;
         return start + 512 > 10000 ? 0.8f : ramp(start);
     }},
    // A step inside a block lands on its first frame...
    {"step",
     "# 0.1 s is frame 4410\n\n0.1s \"Clip Val\" 0.3\n",
     {"--block", "512"},
     [](long long frame) { return frame < 4096 ? kClip : 0.3f; }},
    // ...or on its own frame, the block split there.
    {"split_step",
     "4410 \"Clip Val\" 0.3 step\n",
     {"--block", "512", "--split-blocks"},
     [](long long frame) { return frame < 4410 ? kClip : 0.3f; }},
    {"split_ramp",
     "10000 1 0.8\n0 1 0.2 line\n",
     {"--block", "4096", "--split-blocks"},
     [](long long frame) {
         const long long start = frame >= 10000 ? 10000 : frame / 4096 * 4096;
         return ramp(start);
     }},
};

class RenderAutomationTest : public ::testing::TestWithParam<AutomationCase> {
protected:
    ScratchFolder folder;
    const std::string in = folder.file("in.wav");
    const std::string out = folder.file("out.wav");
    const std::string automation = folder.file("automation.txt");

    void writeAutomation(const std::string& text) const { std::ofstream(automation) << text; }
};

TEST_P(RenderAutomationTest, TheOutputIsTheEffectsArithmeticAtTheValueEachBlockWasGiven) {
    const AutomationCase& c = GetParam();
    const Audio input = noise();
    writeAudio(in, input);
    writeAutomation(c.file);
    std::vector<std::string> arguments = {
        "render",  CLIPFX_PATH, in,        out,     "--param",      "0=0.5",
        "--param", "1=0.4",     "--param", "2=0.5", "--automation", automation};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const FxhostRun run = runFxhost(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const Audio output = readAudio(out);
    ASSERT_EQ(output.frames(), kFrames);
    for (long long frame = 0; frame < kFrames; ++frame) {
        for (int channel = 0; channel < 2; ++channel) {
            const float expected = clipped(input.at(frame, channel), kPre, c.clipAt(frame), kPost);
            ASSERT_EQ(bitsOf(output.at(frame, channel)), bitsOf(expected))
                << "frame " << frame << " channel " << channel;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Points, RenderAutomationTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* file; // "" for none at all
    int status;
    const char* says;
};

TEST_F(RenderAutomationTest, AFileItCannotUseIsRefusedBeforeAnythingIsRendered) {
    const RefusedCase cases[] = {
        {"0 1 0.5\n0 9 0.5\n", 2, "automation line 2: the plug-in has 3 parameters (0 to 2)"},
        {"0 \"Clip\" 0.5\n", 2, "automation line 1: the plug-in has no parameter named \"Clip\""},
        {"0 1 1.5\n", 2, "automation.txt:1: \"1.5\" is no value from 0 to 1"},
        {"\n-3 1 0.5\n", 2, "automation.txt:2: \"-3\" is no time"},
        {"0.5 1 0.5\n", 2, "automation.txt:1: \"0.5\" is no time"},
        {"0 1\n", 2, "automation.txt:1: a point needs TIME PARAMETER VALUE [step|line]"},
        {"0 1 0.5 curve\n", 2, "automation.txt:1: \"curve\" is no shape"},
        {"0 1 0.5 line 7\n", 2, "automation.txt:1: \"7\" follows the point"},
        {"", 4, "cannot read the automation file"},
    };
    writeAudio(in, noise());
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove(automation);
        if (*c.file != '\0') writeAutomation(c.file);
        const FxhostRun run =
            runFxhost({"render", CLIPFX_PATH, in, out, "--automation", automation});
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

// Effects whose output does not depend on how the host cuts the blocks give
// the same bits in blocks of any size.
TEST(RenderBlockSizesTest, RandomSizesGiveTheOutputOfEvenBlocks) {
    ScratchFolder folder;
    for (const std::string& plugin :
         {std::string(CLIPFX_PATH), std::string(FIXTURES_DIR "/compared_base.so"),
          std::string(FIXTURES_DIR "/compared_latency.so")}) {
        SCOPED_TRACE(plugin);
        const std::string even = folder.file("even.wav");
        const std::string random = folder.file("random.wav");
        const FxhostRun evenRun = runFxhost({"render", plugin, even, "--param", "0=0.9"});
        ASSERT_EQ(evenRun.status, 0) << evenRun.err;
        const FxhostRun randomRun = runFxhost({"render", plugin, random, "--param", "0=0.9",
                                               "--block-sizes", "random:1-700", "--seed", "9"});
        ASSERT_EQ(randomRun.status, 0) << randomRun.err;
        EXPECT_EQ(readAudio(even).samples.size(), readAudio(random).samples.size());
        EXPECT_TRUE(readAudio(even).samples == readAudio(random).samples);
    }
}

TEST(RenderBlockSizesTest, SizesItCannotUseAreUsageErrors) {
    ScratchFolder folder;
    for (const char* sizes :
         {"random:0-10", "random:10-5", "random:5", "0", "many", "random:1-2x"}) {
        const FxhostRun run =
            runFxhost({"render", CLIPFX_PATH, folder.file("out.wav"), "--block-sizes", sizes});
        EXPECT_EQ(run.status, 2) << sizes;
        EXPECT_NE(run.err.find("neither N nor random:MIN-MAX"), std::string::npos) << run.err;
    }
    EXPECT_TRUE(folder.names().empty());
}
} // namespace
