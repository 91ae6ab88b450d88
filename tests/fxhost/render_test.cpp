// fxhost render through the clip effect: every output sample against the
// effect's arithmetic, mono and demo input, and the errors that write nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <regex>
#include <sndfile.h>

#include "tests/clipexamples.h"
#include "tests/floatbits.h"
#include "tests/fxhost/clipmodel.h"
#include "tests/fxhost/fxhostrun.h"
#include "tests/fxhost/wavfiles.h"

namespace {
// Equal bit for bit, or both NaN.
::testing::AssertionResult sameSample(float actual, float expected) {
    // Comparing the bits tells 0.0 from -0.0, which == would treat as equal, so a lost sign fails.
    // NaN gets its own test because its sign and payload bits may differ between the model and the
    // rendered file.
    if (bitsOf(actual) == bitsOf(expected) || (std::isnan(actual) && std::isnan(expected))) {
        return ::testing::AssertionSuccess();
    }
    // hexfloat prints the exact value, so two floats that differ in the last bit do not look alike
    // in the message.
    return ::testing::AssertionFailure() << std::hexfloat << actual << " instead of " << expected;
}

// A stereo float file: the worked values of the clip stage on the left and
// their negatives on the right, special values, then noise beyond full scale.
Audio stereoInput() {
    // Each value is also inserted negated on the right, so both infinities and both zeros pass
    // through each channel.
    const float specials[] = {0.0f,
                              -0.0f,
                              1.0f,
                              -1.0f,
                              1e-30f,
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity()};
    // The samples are interleaved, so each pair inserted below is one frame, left first.
    Audio audio{2, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT, {}};
    // The worked values must stay first: InitialParametersGiveTheWorkedOutputs compares frames 0
    // to 4 of the render with exampleOutputs.
    for (std::uint32_t bits : exampleInputs) {
        audio.samples.insert(audio.samples.end(), {floatOf(bits), -floatOf(bits)});
    }
    for (float value : specials) audio.samples.insert(audio.samples.end(), {value, -value});
    // A fixed seed keeps the noise the same from run to run, so a failing frame can be found
    // again. The loop below fills up to 3001 frames, a count that blocks of 7 do not divide.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-2.0f, 2.0f);
    while (audio.samples.size() < 2 * 3001) audio.samples.push_back(noise(random));
    return audio;
}

// The largest magnitude among the finite samples.
float peakOf(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float sample : samples) {
        // Without this test one infinite sample would make the peak infinite. A signal with no
        // finite sample gives 0.
        if (std::isfinite(sample)) peak = std::max(peak, std::fabs(sample));
    }
    return peak;
}

// A peak as the summary shows it: four decimals from 0.001 to below 10000,
// else five significant digits; and decibels to one decimal (-inf for
// silence); each within a little over half its last digit.
void expectLevel(const char* which, float shown, double shownDecibels, float peak) {
    // Zero counts as a decimal figure, since a tolerance relative to it would be zero.
    const bool decimals = peak == 0.0f || (peak >= 1e-3f && peak < 1e4f);
    // Five significant digits are off by at most half a unit of the fifth, which is never more
    // than 0.5e-4 of the value. For example 12345.678 may be shown as 12346, off by 0.32, where
    // 0.63 is allowed.
    EXPECT_NEAR(shown, peak, decimals ? 0.51e-4 : 0.51e-4 * peak) << which;
    // The logarithm of zero is not finite, so silence is checked by sign and infinity instead of
    // by distance.
    if (peak == 0.0f) {
        EXPECT_TRUE(std::isinf(shownDecibels) && shownDecibels < 0)
            << which << ": " << shownDecibels;
    } else {
        // A peak of 0.25 is -12.04 dB; shown as -12.0 it is 0.04 off and passes.
        EXPECT_NEAR(shownDecibels, 20.0 * std::log10(peak), 0.051) << which;
    }
}

// render's one line against the files: the frames, channels and rate of the
// output, both peaks, and a realtime factor that is a positive number. Without
// an input file (the demo signal) its peak is not checked.
void expectSummary(const std::string& printed, const std::string& outputPath, const Audio* input,
                   const Audio& output) {
    SCOPED_TRACE(printed);
    // A failed ASSERT here leaves only this helper, and the calling test goes on. The 2 is the
    // length of the ": " after the path.
    ASSERT_EQ(printed.compare(0, outputPath.size() + 2, outputPath + ": "), 0);
    long long frames = 0;
    int channels = 0, rate = 0;
    // Scanning starts behind the path, so blanks or percent signs in a folder name cannot upset
    // the format. The result 3 means that all three numbers were read.
    ASSERT_EQ(std::sscanf(printed.c_str() + outputPath.size(),
                          ": %lld frames, %d channels at %d Hz", &frames, &channels, &rate),
              3);
    const std::size_t peaks = printed.find("; peak in ");
    ASSERT_NE(peaks, std::string::npos);
    // Readable: no figure longer than 10 characters, none cut off.
    const std::regex levels("; peak in ([^ ]{1,10}) \\(([^ ]{1,6}) dBFS\\), "
                            "peak out ([^ ]{1,10}) \\(([^ ]{1,6}) dBFS\\); ");
    // The limits are tight: the largest float in five digits, 3.4028e+38, takes 10 characters, and
    // the smallest subnormal, at -897.1 dB, takes 6.
    EXPECT_TRUE(std::regex_search(printed.begin() + peaks, printed.end(), levels));
    float peakIn = 0, peakOut = 0;
    double peakInDecibels = 0, peakOutDecibels = 0, audioSeconds = 0, seconds = 0, realtime = 0;
    // %lf also reads "-inf", which is how the level of silence arrives here.
    ASSERT_EQ(std::sscanf(printed.c_str() + peaks,
                          "; peak in %f (%lf dBFS), peak out %f (%lf dBFS); %lf s of audio in "
                          "%lf s (%lfx realtime)\n",
                          &peakIn, &peakInDecibels, &peakOut, &peakOutDecibels, &audioSeconds,
                          &seconds, &realtime),
              7);
    EXPECT_EQ(frames, output.frames());
    EXPECT_EQ(channels, output.channels);
    EXPECT_EQ(rate, output.sampleRate);
    if (input) expectLevel("peak in", peakIn, peakInDecibels, peakOf(input->samples));
    expectLevel("peak out", peakOut, peakOutDecibels, peakOf(output.samples));
    // The margin suits seconds rounded to two decimals: 1000 frames at 22050 Hz last 0.0454 s, and
    // 0.05 would still pass.
    EXPECT_NEAR(audioSeconds, static_cast<double>(output.frames()) / output.sampleRate, 0.005);
    // The factor depends on how fast the machine is, so no particular value can be expected.
    EXPECT_TRUE(std::isfinite(realtime) && realtime > 0) << realtime;
}

// The options go to the command line as they stand; pre, clip and post are the values the effect
// should then hold, and they feed the model. A parameter that the options leave out is expected at
// 0.1.
struct RenderCase {
    std::vector<std::string> options;
    float pre, clip, post;
};

// googletest builds a new fixture object for each test, so each one starts with its own folder.
// The folder must stay declared before the two paths, because members are initialised in order of
// declaration and both paths are made from it.
class RenderTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    const std::string in = folder.file("in.wav");
    const std::string out = folder.file("out.wav");
};

TEST_F(RenderTest, EveryOutputSampleIsTheEffectsArithmetic) {
    const Audio input = stereoInput();
    writeAudio(in, input);
    // Besides the values, the cases vary the form of the options and the block size. With 3001
    // frames, blocks of 7 leave a rest of 5 and a block of 4096 is longer than the file. The last
    // case sets parameter 0 twice and expects the later value, 0.9.
    const RenderCase cases[] = {
        {{}, 0.1f, 0.1f, 0.1f},
        {{"--param", "0=1", "--param", "1=0.5", "--param", "2=0.75", "--block", "7"},
         1.0f,
         0.5f,
         0.75f},
        {{"--param=1=0", "--block", "1"}, 0.1f, 0.0f, 0.1f},
        {{"--param", "0=0.3", "--param", "0=0.9", "--block", "4096"}, 0.9f, 0.1f, 0.1f},
    };
    for (const RenderCase& c : cases) {
        std::vector<std::string> arguments{"render", CLIPFX_PATH, in, out};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const FxhostRun run = runFxhost(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        const Audio output = readAudio(out);
        EXPECT_EQ(output.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        EXPECT_EQ(output.sampleRate, input.sampleRate);
        // This and the frame count are fatal when wrong, because the loop below reads two channels
        // and as many frames as the input has.
        ASSERT_EQ(output.channels, 2);
        ASSERT_EQ(output.frames(), input.frames());
        expectSummary(run.out, out, &input, output);
        for (long long k = 0; k < input.frames(); ++k) {
            for (int channel = 0; channel < 2; ++channel) {
                // ASSERT stops at the first wrong sample; EXPECT could print thousands of messages
                // for one fault.
                ASSERT_TRUE(sameSample(output.at(k, channel),
                                       clipped(input.at(k, channel), c.pre, c.clip, c.post)))
                    << "frame " << k << ", channel " << channel << ", options "
                    << ::testing::PrintToString(c.options);
            }
        }
    }
}

// Here the expected bits are stored values and not the result of clipped(), so an error shared by
// the model and the effect would still show.
TEST_F(RenderTest, InitialParametersGiveTheWorkedOutputs) {
    writeAudio(in, stereoInput());
    ASSERT_EQ(runFxhost({"render", CLIPFX_PATH, in, out}).status, 0);
    const Audio output = readAudio(out);
    for (long long k = 0; k < 5; ++k) {
        EXPECT_EQ(bitsOf(output.at(k, 0)), exampleOutputs[k]) << "frame " << k;
        // The right input is the negated left one and the effect is expected to be symmetric, so
        // the right output is the negated left output, bit for bit.
        EXPECT_EQ(bitsOf(output.at(k, 1)), bitsOf(-floatOf(exampleOutputs[k]))) << "frame " << k;
    }
}

TEST_F(RenderTest, AMonoFileFeedsBothInputs) {
    Audio input{1, 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16, {}};
    std::mt19937 random(3);
    std::uniform_int_distribution<int> pcm(-32768, 32767);
    // Each value is a whole multiple of 1/32768, from -1 to 32767/32768, which a 16-bit file can
    // hold exactly. The expected output is computed from these floats, so they must survive the
    // file unrounded.
    for (int k = 0; k < 1000; ++k)
        input.samples.push_back(static_cast<float>(pcm(random)) / 32768.0f);
    writeAudio(in, input);
    const FxhostRun run = runFxhost({"render", CLIPFX_PATH, in, out, "--param", "0=0.5"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Audio output = readAudio(out);
    EXPECT_EQ(output.sampleRate, 22050);
    ASSERT_EQ(output.channels, 2);
    ASSERT_EQ(output.frames(), 1000);
    expectSummary(run.out, out, &input, output);
    for (long long k = 0; k < output.frames(); ++k) {
        const float expected = clipped(input.at(k, 0), 0.5f, 0.1f, 0.1f);
        ASSERT_TRUE(sameSample(output.at(k, 0), expected)) << "frame " << k;
        ASSERT_TRUE(sameSample(output.at(k, 1), expected)) << "frame " << k;
    }
}

TEST_F(RenderTest, WithoutAnInputTheDemoSignalRisesToTheClipLevel) {
    const FxhostRun run = runFxhost({"render", CLIPFX_PATH, out, "--sample-rate", "8000"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Audio output = readAudio(out);
    EXPECT_EQ(output.sampleRate, 8000);
    ASSERT_EQ(output.channels, 2);
    // Three seconds at 8000 Hz, with no tail added.
    ASSERT_EQ(output.frames(), 24000);
    expectSummary(run.out, out, nullptr, output);
    // Silent at the start; clipped to 0.1 x 0.1 x 1.5 once the sine is loud.
    const float ceiling = clipped(1.0f, 0.1f, 0.1f, 0.1f);
    EXPECT_EQ(output.at(0, 0), 0.0f);
    float peak = 0.0f;
    for (float sample : output.samples) {
        // The magnitude bounds both half-waves, and a NaN sample fails as well, since it compares
        // false.
        ASSERT_LE(std::fabs(sample), ceiling);
        // The signed maximum is enough here: the equality after the loop asks that the positive
        // half-wave reach the ceiling exactly.
        peak = std::max(peak, sample);
    }
    EXPECT_EQ(peak, ceiling);
}

TEST_F(RenderTest, ThePeaksStayReadableAtAnyLevel) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        std::vector<float> samples;
    } cases[] = {
        {"the largest float", {std::numeric_limits<float>::max(), -1.0f}},
        {"huge", {-3e38f, 0.5f}},
        {"just above the decimals", {12345.678f}},
        {"full scale", {1.0f, -1.0f}},
        {"just below the decimals", {0.00099f}},
        {"tiny", {1e-30f}},
        {"the smallest subnormal", {-std::numeric_limits<float>::denorm_min()}},
        {"silence", {0.0f, -0.0f}},
        {"infinite and NaN samples beside 0.25",
         {infinity, -infinity, std::numeric_limits<float>::quiet_NaN(), 0.25f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A second of audio, so that the realtime factor is a plain number too.
        Audio input{1, 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT, c.samples};
        // The added samples are zeros, so the peak remains that of the listed ones.
        input.samples.resize(44100);
        writeAudio(in, input);
        const FxhostRun run = runFxhost({"render", CLIPFX_PATH, in, out, "--param", "0=1"});
        ASSERT_EQ(run.status, 0) << run.err;
        expectSummary(run.out, out, &input, readAudio(out));
    }
}

// The message need only occur somewhere in what fxhost writes to standard error, so it holds just
// the telling part.
struct ErrorCase {
    const char* name;
    std::vector<std::string> arguments; // "IN" and "OUT" stand for the scratch files
    const char* message;
};

TEST_F(RenderTest, ErrorsAreClearAndWriteNothing) {
    // The input is valid, so that a case using "IN" fails for its own reason and not because of
    // the file.
    writeAudio(in, {1, 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT, std::vector<float>(100, 0.5f)});
    const std::string text = folder.file("text.wav");
    { std::ofstream(text) << "not audio\n"; }
    const std::string surround = folder.file("surround.wav");
    // 300 samples make 100 frames of three channels.
    writeAudio(surround, {3, 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT, std::vector<float>(300)});
    const ErrorCase cases[] = {
        {"unreadable input", {"render", CLIPFX_PATH, text, "OUT"}, "cannot read"},
        {"missing input",
         {"render", CLIPFX_PATH, folder.file("none.wav"), "OUT"},
         "audio file not found"},
        {"three channels", {"render", CLIPFX_PATH, surround, "OUT"}, "has 3 channels"},
        {"index past the last",
         {"render", CLIPFX_PATH, "IN", "OUT", "--param", "3=0.5"},
         "--param 3=0.5: the plug-in has 3 parameters (0 to 2)"},
        {"negative index",
         {"render", CLIPFX_PATH, "IN", "OUT", "--param", "-1=0.5"},
         "the index must be a whole number"},
        {"value not a number",
         {"render", CLIPFX_PATH, "IN", "OUT", "--param", "0=loud"},
         "the value must be a number from 0 to 1"},
        {"value above 1",
         {"render", CLIPFX_PATH, "IN", "OUT", "--param", "0=1.5"},
         "the value must be a number from 0 to 1"},
        {"value NaN",
         {"render", CLIPFX_PATH, "IN", "OUT", "--param", "0=nan"},
         "the value must be a number from 0 to 1"},
        {"no equals sign",
         {"render", CLIPFX_PATH, "IN", "OUT", "--param", "0.5"},
         "expected INDEX=VALUE"},
        {"missing plug-in",
         {"render", folder.file("none.so"), "IN", "OUT"},
         "plug-in library not found"},
        {"library without an entry", {"render", NOTAPLUGIN_PATH, "IN", "OUT"}, "is not a plug-in"},
        {"file that is no library", {"render", text, "IN", "OUT"}, "cannot load"},
        {"rate given with a file",
         {"render", CLIPFX_PATH, "IN", "OUT", "--sample-rate", "8000"},
         "--sample-rate applies to the demo signal"},
        {"block of 0", {"render", CLIPFX_PATH, "IN", "OUT", "--block", "0"}, "--block"},
        {"curve with a bad value",
         {"curve", CLIPFX_PATH, "OUT", "--param", "1=2"},
         "the value must be a number from 0 to 1"},
    };
    // Taken after the input files are written and before the first run, so that a name added later
    // was left by a failing command. Such a file stays in the folder and makes the following cases
    // fail too.
    const std::vector<std::string> before = folder.names();
    for (const ErrorCase& c : cases) {
        std::vector<std::string> arguments;
        for (const std::string& word : c.arguments) {
            // Only a whole word is replaced; other arguments pass unchanged.
            arguments.push_back(word == "IN" ? in : word == "OUT" ? out : word);
        }
        const FxhostRun run = runFxhost(arguments);
        EXPECT_NE(run.status, 0) << c.name;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(folder.names(), before) << c.name << " left a file behind";
    }
}

TEST_F(RenderTest, AnOutputFolderThatDoesNotExistIsAClearError) {
    // With no input file the demo signal is rendered, which leaves the output path as the only
    // thing that can fail.
    const FxhostRun run = runFxhost({"render", CLIPFX_PATH, folder.file("no/such/out.wav")});
    EXPECT_EQ(run.status, 4); // a file that cannot be written
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
}
} // namespace
