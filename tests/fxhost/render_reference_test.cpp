// fxhost render --expect through the clip effect: a kept reference passes, a
// render a tenth of a decibel louder fails where and by as much as the two
// files differ, --update writes a reference that then passes, a reference of
// another rate or length is a difference, and the errors write nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sndfile.h>

#include "tests/fxhost/fxhostrun.h"
#include "tests/fxhost/wavfiles.h"

namespace {
// The demo signal at 8000 Hz through the clip effect as it starts, in 16 bits.
const std::string kReference = REFERENCES_DIR "/clipfx-demo-8000.wav";

// The post-gain, parameter 2 (a linear gain from its initial 0.1), moved up
// by 0.1 dB.
std::string louder() {
    // 0.1 dB is a factor of 10^(0.1/20), about 1.01158, so the setting reads "2=0.10115795", well
    // within the buffer.
    char setting[32];
    std::snprintf(setting, sizeof setting, "2=%.8f", 0.1 * std::pow(10.0, 0.1 / 20.0));
    return setting;
}

bool exists(const std::string& path) { return std::filesystem::exists(path); }

// What the test makes of the two files: the first place of the largest
// difference, render minus reference there, and how many samples differ by
// more than the peak (by anything, for a peak of 0).
struct Difference {
    long long frame = 0;
    int channel = 0;
    double by = 0.0;
    long long exceeding = 0;
};

// Walks the render's frames and channels and reads the reference at the same places, so the caller
// must first make sure that the reference is as long. With two equal files the result stays all
// zeros.
Difference differenceOf(const Audio& render, const Audio& reference, double peak) {
    Difference found;
    double largest = 0.0;
    for (long long frame = 0; frame < render.frames(); ++frame) {
        for (int channel = 0; channel < render.channels; ++channel) {
            const double by = static_cast<double>(render.at(frame, channel)) -
                              static_cast<double>(reference.at(frame, channel));
            // Strictly more: a sample that is off by exactly the peak is still within it.
            if (std::fabs(by) > peak) ++found.exceeding;
            // Strict as well, so that of several equally large differences the earliest frame
            // stays, and the lower channel within a frame.
            if (std::fabs(by) > largest) {
                largest = std::fabs(by);
                // The assignment replaces all four fields, so the count so far has to be handed
                // back in.
                found = {frame, channel, by, found.exceeding};
            }
        }
    }
    return found;
}

// The report of a difference read back: the count and the tolerance of its
// first line, the largest difference of its second.
struct Report {
    long long exceeding = 0;
    // What follows "samples differ" on the first line, leading space included, such as " by more
    // than -80dBFS".
    std::string beyond;
    double by = 0.0;
    double decibels = 0.0;
    double seconds = 0.0;
    long long frame = 0;
    // As printed, counted from 1, where Difference counts from 0.
    int channel = 0;
};

// Finds the two lines by their fixed wording and scans the numbers out of them. If either wording
// is absent the report stays at its defaults, and the caller's comparisons then fail instead of
// this function.
Report reportOf(const std::string& printed) {
    Report report;
    const std::size_t first = printed.find(" differs from ");
    const std::size_t second = printed.find("  largest difference ");
    if (first == std::string::npos || second == std::string::npos) return report;
    // The search starts at the wording found above, so a colon earlier in the output is not taken
    // for the one before the count.
    const std::size_t count = printed.find(": ", first);
    long long total = 0;
    char rest[64] = "";
    // %63[ leaves room for the terminator in rest and, unlike %s, does not skip the space in
    // front. ": 12 of 16000 samples differ by more than -80dBFS" gives 12 and " by more than
    // -80dBFS".
    std::sscanf(printed.c_str() + count, ": %lld of %lld samples differ%63[^\n]", &report.exceeding,
                &total, rest);
    report.beyond = rest;
    // sscanf stops at the first part that does not match; the fields after it keep their zeros.
    std::sscanf(printed.c_str() + second,
                "  largest difference %lf (%lf dBFS) at %lf s, frame %lld, channel %d", &report.by,
                &report.decibels, &report.seconds, &report.frame, &report.channel);
    return report;
}

class RenderReferenceTest : public ::testing::Test {
protected:
    // The demo signal at 8000 Hz into OUT, with the options.
    FxhostRun renderDemo(const std::vector<std::string>& options) const {
        // The rate is the one kReference was made at. The status is left to the caller, since many
        // of these runs are meant to fail.
        std::vector<std::string> arguments{"render", CLIPFX_PATH, out, "--sample-rate", "8000"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return runFxhost(arguments);
    }

    // Has to come before the two paths, which are built from it as the members are set up in
    // order.
    ScratchFolder folder;
    const std::string out = folder.file("out.wav");
    const std::string diff = folder.file("out.diff.wav");
};

TEST_F(RenderReferenceTest, AKeptReferencePassesBitForBit) {
    // The reference holds 16-bit samples, so the render has to be rounded to the same grid to
    // match bit for bit.
    const FxhostRun run = renderDemo({"--format", "16", "--expect", kReference});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find(out + " matches " + kReference + " bit for bit\n"), std::string::npos)
        << run.out;
    EXPECT_TRUE(exists(out));
    EXPECT_FALSE(exists(diff));
}

// Checks the report against a second calculation: the test reads both files itself, finds the
// largest difference and the count, and compares them with the printed text and with the diff
// file.
TEST_F(RenderReferenceTest, ARenderATenthOfADecibelLouderFailsWhereTheFilesDiffer) {
    const Audio reference = readAudio(kReference);
    // The largest difference is some 6 steps of 16 bits (-75 dBFS). The
    // failing tolerances come first, so that a pass finds a diff file of the
    // run before it to remove.
    const struct {
        // The option as typed, and beside it the same limit as a linear amplitude. Six 16-bit
        // steps are about 1.83e-4, which lies above 1e-4 (-80 dBFS) and 5/32768 (1.53e-4) but
        // below 3.16e-4 (-70 dB) and 0.001. An empty tolerance adds no option and asks for equal
        // bits.
        std::vector<std::string> tolerance;
        double peak;
        bool passes;
    } cases[] = {
        {{}, 0.0, false},
        {{"--tolerance", "-80dBFS"}, 1e-4, false},
        {{"--tolerance", "5@16bit"}, 5.0 / 32768, false},
        {{"--tolerance", "-70dB"}, std::pow(10.0, -70.0 / 20), true},
        {{"--tolerance", "0.001"}, 0.001, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.tolerance));
        std::vector<std::string> options{"--format", "16",       "--param",
                                         louder(),   "--expect", kReference};
        options.insert(options.end(), c.tolerance.begin(), c.tolerance.end());
        const FxhostRun run = renderDemo(options);
        // Status 1 stands for a difference, apart from the 2 and 4 of the error cases further
        // down.
        ASSERT_EQ(run.status, c.passes ? 0 : 1) << run.out << run.err;
        // The render is written even when the comparison fails, so it can be read in both
        // outcomes.
        const Audio render = readAudio(out);
        ASSERT_EQ(render.frames(), reference.frames());
        const Difference expected = differenceOf(render, reference, c.peak);
        // A difference of zero would leave nothing to compare, and the logarithm below needs a
        // value above zero.
        ASSERT_NE(expected.by, 0.0);
        if (c.passes) {
            // The message repeats the tolerance as it was typed. The passing rows all have one, so
            // index 1 exists.
            EXPECT_NE(run.out.find(out + " matches " + kReference + " within " + c.tolerance[1]),
                      std::string::npos)
                << run.out;
            EXPECT_FALSE(exists(diff)) << "the diff file of the run before is left";
            continue;
        }
        const Report report = reportOf(run.out);
        EXPECT_EQ(report.exceeding, expected.exceeding) << run.out;
        EXPECT_EQ(report.beyond,
                  c.tolerance.empty() ? " (bit for bit)" : " by more than " + c.tolerance[1]);
        EXPECT_EQ(report.frame, expected.frame) << run.out;
        EXPECT_EQ(report.channel, expected.channel + 1) << run.out;
        // Relative to the size of the difference, because the printed figure has a limited number
        // of digits.
        EXPECT_NEAR(report.by, expected.by, 1e-5 * std::fabs(expected.by)) << run.out;
        // Leaves room for a level rounded to one decimal, which can be off by 0.05.
        EXPECT_NEAR(report.decibels, 20.0 * std::log10(std::fabs(expected.by)), 0.051);
        // A frame lasts 125 microseconds at 8000 Hz, so the time of a neighbouring frame would
        // fail.
        EXPECT_NEAR(report.seconds, expected.frame / 8000.0, 1e-6);
        EXPECT_NE(run.out.find("the render minus the reference is in " + diff), std::string::npos);
        const Audio difference = readAudio(diff);
        EXPECT_EQ(difference.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        ASSERT_EQ(difference.samples.size(), render.samples.size());
        for (std::size_t k = 0; k < render.samples.size(); ++k) {
            // The diff file holds the plain float subtraction for each sample, also where the
            // difference is within the tolerance.
            ASSERT_EQ(difference.samples[k], render.samples[k] - reference.samples[k]) << k;
        }
    }
}

TEST_F(RenderReferenceTest, UpdateWritesAReferenceThatThenPasses) {
    const std::string ref = folder.file("ref.wav");
    { std::ofstream(diff) << "a difference of an earlier run\n"; }
    const FxhostRun update = renderDemo({"--format", "24", "--expect", ref, "--update"});
    ASSERT_EQ(update.status, 0) << update.err;
    EXPECT_NE(update.out.find("wrote the reference " + ref), std::string::npos) << update.out;
    // The stale file put there above must go, since it no longer belongs to this reference.
    EXPECT_FALSE(exists(diff));
    const Audio written = readAudio(ref);
    EXPECT_EQ(written.format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    // The reference holds the same samples as the output of the run that wrote it.
    EXPECT_EQ(written.samples, readAudio(out).samples);

    // The same render without --update, so this time the reference is read and compared.
    const FxhostRun check = renderDemo({"--format", "24", "--expect", ref});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("bit for bit"), std::string::npos) << check.out;
    // The float render is not what the 24-bit reference holds.
    EXPECT_EQ(renderDemo({"--expect", ref}).status, 1);
}

TEST_F(RenderReferenceTest, AnotherRateOrLengthIsADifference) {
    // Calls runFxhost directly because renderDemo sets the rate to 8000 itself.
    const FxhostRun rate = runFxhost({"render", CLIPFX_PATH, out, "--sample-rate", "4000",
                                      "--format", "16", "--expect", kReference});
    EXPECT_EQ(rate.status, 1) << rate.err;
    EXPECT_NE(rate.out.find("2 channels at 4000 Hz against 2 channels at 8000 Hz"),
              std::string::npos)
        << rate.out;
    EXPECT_TRUE(exists(out));
    EXPECT_FALSE(exists(diff)) << "no difference of another rate";

    Audio input{1, 8000, SF_FORMAT_WAV | SF_FORMAT_FLOAT, std::vector<float>(1000, 0.5f)};
    const std::string in = folder.file("in.wav");
    const std::string ref = folder.file("ref.wav");
    // The input is first written with 900 frames to make the reference, then overwritten with 1000
    // under the same name, so that the two renders differ in length alone.
    writeAudio(in, {1, 8000, SF_FORMAT_WAV | SF_FORMAT_FLOAT, std::vector<float>(900, 0.5f)});
    ASSERT_EQ(runFxhost({"render", CLIPFX_PATH, in, out, "--expect", ref, "--update"}).status, 0);
    writeAudio(in, input);
    const FxhostRun longer = runFxhost({"render", CLIPFX_PATH, in, out, "--expect", ref});
    EXPECT_EQ(longer.status, 1) << longer.err;
    EXPECT_NE(longer.out.find("the render has 1000 frames, the reference 900"), std::string::npos)
        << longer.out;
    const Audio render = readAudio(out);
    const Audio difference = readAudio(diff);
    // The diff file is as long as the longer of the two, here the render.
    ASSERT_EQ(difference.frames(), 1000);
    for (long long frame = 0; frame < 1000; ++frame) {
        // Past its end the reference counts as silence: frame 899 gives 0, and frame 900 gives the
        // render's own sample.
        const float expected = frame < 900 ? 0.0f : render.at(frame, 0);
        ASSERT_EQ(difference.at(frame, 0), expected) << frame;
    }
}

TEST_F(RenderReferenceTest, ErrorsAreClearAndWriteNothing) {
    const std::string text = folder.file("text.wav");
    { std::ofstream(text) << "not audio\n"; }
    const struct {
        const char* name;
        // OUT and DIFF stand for the fixture's two paths and are replaced in the loop below.
        std::vector<std::string> options;
        // 2 for a command line that cannot be used, 4 for a file that cannot be read or written.
        int status;
        std::string message;
    } cases[] = {
        {"--update alone", {"--update"}, 2, "--update requires --expect"},
        {"--tolerance alone", {"--tolerance", "1@16bit"}, 2, "--tolerance requires --expect"},
        {"a bad tolerance",
         {"--expect", kReference, "--tolerance", "-96"},
         2,
         "--tolerance -96: expected a level in dBFS"},
        {"dither in 24 bits", {"--format", "24", "--dither"}, 2, "--dither applies to --format 16"},
        {"dither of floats", {"--dither"}, 2, "--dither applies to --format 16"},
        {"an unknown format", {"--format", "8"}, 2, "--format"},
        {"the reference is the output", {"--expect", "OUT"}, 2, "is the output file"},
        {"the reference is the diff file",
         {"--expect", "DIFF", "--update"},
         2,
         "is where the difference from"},
        {"a missing reference",
         {"--expect", folder.file("none.wav")},
         4,
         "reference file not found: " + folder.file("none.wav")},
        {"an unreadable reference", {"--expect", text}, 4, "cannot read " + text},
        {"a reference in a missing folder",
         {"--expect", folder.file("no/ref.wav"), "--update"},
         4,
         "cannot write"},
    };
    // Taken after text.wav was written, so the list is not empty. It is compared after each case,
    // and an output, diff or reference file that a failed run left would show up.
    const std::vector<std::string> before = folder.names();
    for (const auto& c : cases) {
        std::vector<std::string> options;
        for (const std::string& word : c.options) {
            // A word is replaced if it is exactly OUT or DIFF; the others pass through unchanged.
            options.push_back(word == "OUT" ? out : word == "DIFF" ? diff : word);
        }
        const FxhostRun run = renderDemo(options);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        // A part of the message is enough here, so the wording around it may change.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(folder.names(), before) << c.name << " left a file behind";
    }
}
} // namespace
