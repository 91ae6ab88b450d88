// fxhost render --format and --dither through the clip effect: 16- and
// 24-bit files hold the float render rounded to their grid and clipped at
// full scale; dither moves a sample by at most a step, and one seed gives
// the same file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sndfile.h>

#include "tests/fxhost/fxhostrun.h"
#include "tests/fxhost/wavfiles.h"

namespace {
// The whole file, header included, read in binary so that no byte is translated. A file that
// cannot be opened gives an empty string.
std::string bytesOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class RenderFormatTest : public ::testing::Test {
protected:
    // The demo signal at 8000 Hz with every parameter at 1, so that the
    // output goes up to 1.5, past full scale.
    Audio renderDemo(const std::string& path, const std::vector<std::string>& options) const {
        std::vector<std::string> arguments{"render", CLIPFX_PATH, path,  "--sample-rate",
                                           "8000",   "--param",   "0=1", "--param",
                                           "1=1",    "--param",   "2=1"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const FxhostRun run = runFxhost(arguments);
        // An ASSERT_ macro needs a function that returns void, so a failed run is recorded here
        // and the reading goes on.
        EXPECT_EQ(run.status, 0) << run.err;
        return readAudio(path);
    }

    // Declared before rendered, whose initializer already writes into it; members are set up in
    // this order. GoogleTest builds the fixture anew for each test, so each has its own float
    // render.
    ScratchFolder folder;
    const Audio rendered = renderDemo(folder.file("float.wav"), {});
};

TEST_F(RenderFormatTest, PcmFilesHoldTheFloatRenderOnTheirGrid) {
    ASSERT_EQ(rendered.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    // Without a sample past full scale the clamp below would go untested.
    ASSERT_GT(*std::max_element(rendered.samples.begin(), rendered.samples.end()), 1.0f);
    // steps is the number of grid steps from 0 to full scale: 2^15 for 16 bits, 2^23 for 24.
    const struct {
        const char* format;
        int code;
        double steps;
    } cases[] = {{"16", SF_FORMAT_PCM_16, 32768.0}, {"24", SF_FORMAT_PCM_24, 8388608.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const Audio written = renderDemo(folder.file("pcm.wav"), {"--format", c.format});
        EXPECT_EQ(written.format, SF_FORMAT_WAV | c.code);
        ASSERT_EQ(written.samples.size(), rendered.samples.size());
        for (std::size_t k = 0; k < rendered.samples.size(); ++k) {
            // Rounds first, then clamps to the range of a signed word, which reaches one step less
            // upwards. In 16 bits 1.5 becomes 49152, is held at 32767 and reads back as
            // 32767/32768.
            const double word =
                std::clamp(std::nearbyint(rendered.samples[k] * c.steps), -c.steps, c.steps - 1);
            // Exact equality is fair: a word of up to 24 bits fits a float's significand, and
            // dividing by a power of two loses nothing.
            ASSERT_EQ(written.samples[k], static_cast<float>(word / c.steps))
                << "sample " << k << " of " << rendered.samples[k];
        }
    }
}

TEST_F(RenderFormatTest, DitherIsWithinAStepAndTheSameForOneSeed) {
    const std::string first = folder.file("first.wav");
    const std::string second = folder.file("second.wav");
    const Audio dithered = renderDemo(first, {"--format", "16", "--dither"});
    ASSERT_EQ(dithered.samples.size(), rendered.samples.size());
    long long moved = 0;
    for (std::size_t k = 0; k < rendered.samples.size(); ++k) {
        // The word that the 16-bit file would hold without dither.
        const double plain =
            std::clamp(std::nearbyint(rendered.samples[k] * 32768.0), -32768.0, 32767.0);
        const double word = dithered.samples[k] * 32768.0;
        ASSERT_LE(std::fabs(word - plain), 1.0) << "sample " << k;
        if (word != plain) ++moved;
    }
    // A dither that did nothing would pass the bound above, so some sample must have moved.
    EXPECT_GT(moved, 0);
    renderDemo(second, {"--format", "16", "--dither"});
    EXPECT_EQ(bytesOf(first), bytesOf(second)) << "the default seed gave another file";
    // Overwrites the second file; the first is still the one made with the default seed.
    renderDemo(second, {"--format", "16", "--dither", "--seed", "2"});
    EXPECT_NE(bytesOf(first), bytesOf(second)) << "another seed gave the same file";
}
} // namespace
