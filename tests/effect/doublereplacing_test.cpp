// The double-precision path: a sign split that writes within its block and
// leaves no stale element.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "effect/test.h"
#include "tests/floatbits.h"

namespace {
// Feeds small stereo blocks to processDoubleReplacing and compares both outputs with a separate
// model of the split. Block owns the samples and their guards, run hands its channel arrays to a
// fresh effect, and expectSplit rebuilds the wanted outputs from the input block, which therefore
// has to survive the run unchanged. In-place runs overwrite their input, so they are compared with
// literal values or with the result of a separate-buffer run. The random trials use fixed seeds,
// so a failing trial can be repeated.
constexpr double doubleNan = std::numeric_limits<double>::quiet_NaN();
// Prefills outputs and guards. It differs from the 0.0 used as padding, so an element the split
// should have zeroed but skipped shows up.
constexpr double stale = 7.0;
constexpr std::size_t guard = 4;

// Two channels of a block followed by guard elements no write may reach.
struct Block {
    // frames is declared before the vectors, so it is initialised from leftSamples.size() before
    // leftSamples is moved from. Both channels need the same length: the resize would cut a longer
    // right channel and fill a shorter one with stale values.
    Block(std::vector<double> leftSamples, std::vector<double> rightSamples)
        : frames(leftSamples.size()), left(std::move(leftSamples)), right(std::move(rightSamples)) {
        left.resize(frames + guard, stale);
        right.resize(frames + guard, stale);
    }
    explicit Block(std::size_t frames)
        : Block(std::vector<double>(frames, stale), std::vector<double>(frames, stale)) {}

    // The pointers are set anew on each call, so a copied Block never hands out the addresses of
    // its source. For run(in, in) both arguments are this same array, which makes the call in
    // place.
    double** channels() {
        pointers[0] = left.data();
        pointers[1] = right.data();
        return pointers;
    }
    std::vector<double> leftBlock() const { return {left.begin(), left.begin() + frames}; }
    std::vector<double> rightBlock() const { return {right.begin(), right.begin() + frames}; }
    bool guardsIntact() const {
        for (std::size_t k = frames; k < frames + guard; ++k) {
            if (left[k] != stale || right[k] != stale) return false;
        }
        return true;
    }

    std::size_t frames;
    std::vector<double> left, right;
    double* pointers[2];
};

// What the split must give: each output holds, in order, the samples routed
// to it (those compared >= 0.0 to the left, the others to the right), each
// stored as 0.0 + sample, cut to the block's length, then zeros.
void expectSplit(const Block& in, const Block& out) {
    std::vector<double> left, right;
    // Within a frame the left sample goes first. This order decides which samples survive the cut
    // when an output receives more than the block holds.
    for (std::size_t k = 0; k < in.frames; ++k) {
        for (double sample : {in.left[k], in.right[k]}) {
            (sample >= 0.0 ? left : right).push_back(0.0 + sample);
        }
    }
    // resize either cuts or pads: with three frames and six positive samples, left shrinks from
    // six to three and right grows from empty to three zeros.
    left.resize(in.frames, 0.0);
    right.resize(in.frames, 0.0);
    // Comparing bits tells 0.0 from -0.0 and lets a NaN match itself, neither of which == on
    // doubles would do.
    EXPECT_EQ(bitsOf(out.leftBlock()), bitsOf(left));
    EXPECT_EQ(bitsOf(out.rightBlock()), bitsOf(right));
    EXPECT_TRUE(out.guardsIntact());
}

void run(Block& in, Block& out) {
    ::Test(nullptr).processDoubleReplacing(in.channels(), out.channels(),
                                           static_cast<VstInt32>(in.frames));
}

TEST(ClipDoubleTest, TheExampleInSeparateBuffersAndInPlace) {
    // Frame 0 sends 0.5 left and -1.0 right; frame 1 sends 2.0 left and -0.25 right, so each
    // sample crosses or stays by sign, not by channel.
    Block in({0.5, -0.25}, {-1.0, 2.0});
    Block out(2);
    run(in, out);
    EXPECT_EQ(out.leftBlock(), (std::vector<double>{0.5, 2.0}));
    EXPECT_EQ(out.rightBlock(), (std::vector<double>{-1.0, -0.25}));
    EXPECT_TRUE(out.guardsIntact());

    run(in, in);
    EXPECT_EQ(in.leftBlock(), (std::vector<double>{0.5, 2.0}));
    EXPECT_EQ(in.rightBlock(), (std::vector<double>{-1.0, -0.25}));
    EXPECT_TRUE(in.guardsIntact());
}

TEST(ClipDoubleTest, NegativeZeroArrivesLeftAsPositiveZeroAndNanGoesRight) {
    Block in({-0.0, doubleNan}, {doubleNan, -0.0});
    Block out(2);
    run(in, out);
    // Checked by bits because -0.0 == 0.0 holds; the sum 0.0 + -0.0 is what turns the sign
    // positive.
    EXPECT_EQ(bitsOf(out.left[0]), bitsOf(0.0));
    EXPECT_EQ(bitsOf(out.left[1]), bitsOf(0.0));
    EXPECT_TRUE(std::isnan(out.right[0]));
    EXPECT_TRUE(std::isnan(out.right[1]));
}

TEST(ClipDoubleTest, SplitsKeepWithinTheBlockAndLeaveNothingStale) {
    const struct Case {
        const char* what;
        std::vector<double> left, right;
    } cases[] = {
        {"everything to the left: the rest dropped, the right all zeros",
         {1.0, 2.0, 3.0},
         {4.0, 5.0, 6.0}},
        {"everything to the right", {-1.0, -2.0, -3.0}, {-4.0, -5.0, -6.0}},
        {"both samples of a frame to one output, then the other",
         {1.0, -2.0, 3.0, -4.0},
         {5.0, -6.0, 7.0, -8.0}},
        {"one frame", {-1.0}, {-2.0}},
    };
    // In the third case frame 0 puts 1.0 and 5.0 on the left and frame 1 puts -2.0 and -6.0 on the
    // right, so the outputs advance unevenly yet both end exactly full: 1, 5, 3, 7 and -2, -6, -4,
    // -8.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Block in(c.left, c.right);
        Block out(c.left.size());
        run(in, out);
        expectSplit(in, out);
    }
}

TEST(ClipDoubleTest, RandomBlocksMatchTheSplit) {
    std::mt19937 engine(7);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int trial = 0; trial < 200; ++trial) {
        const std::size_t frames = 1 + engine() % 40;
        // A bias towards one sign makes one output run ahead of the other.
        const double bias = value(engine);
        std::vector<double> left(frames), right(frames);
        for (std::size_t k = 0; k < frames; ++k) {
            left[k] = value(engine) + bias;
            switch (engine() % 16) {
            case 0: right[k] = -0.0; break;
            case 1: right[k] = doubleNan; break;
            default: right[k] = value(engine) + bias; break;
            }
        }
        Block in(left, right);
        Block out(frames);
        run(in, out);
        expectSplit(in, out);
    }
}

TEST(ClipDoubleTest, InPlaceMatchesSeparateBuffersWhileEachFrameFeedsBothOutputs) {
    std::mt19937 engine(11);
    std::uniform_real_distribution<double> magnitude(0.0, 1.0);
    for (int trial = 0; trial < 50; ++trial) {
        const std::size_t frames = 1 + engine() % 40;
        std::vector<double> left(frames), right(frames);
        for (std::size_t k = 0; k < frames; ++k) {
            // One sample of every frame to each output, on either channel.
            const bool leftIsPositive = engine() % 2;
            // The negative sample lies at or below -1.0, so it can never be a zero that would go
            // left. Each output thus gains exactly one element per frame, and no write lands on a
            // frame still to be read.
            left[k] = leftIsPositive ? magnitude(engine) : -1.0 - magnitude(engine);
            right[k] = leftIsPositive ? -1.0 - magnitude(engine) : magnitude(engine);
        }
        Block separateIn(left, right);
        Block separateOut(frames);
        run(separateIn, separateOut);
        Block inPlace(left, right);
        run(inPlace, inPlace);
        EXPECT_EQ(inPlace.leftBlock(), separateOut.leftBlock());
        EXPECT_EQ(inPlace.rightBlock(), separateOut.rightBlock());
        EXPECT_TRUE(inPlace.guardsIntact());
    }
}

TEST(ClipDoubleTest, NoFramesLeaveEveryOutputUntouched) {
    for (VstInt32 frames : {0, -1}) {
        Block in({1.0, -1.0}, {1.0, -1.0});
        Block out(2);
        ::Test(nullptr).processDoubleReplacing(in.channels(), out.channels(), frames);
        // The whole vectors are compared, guards included, so neither samples nor padding zeros
        // may be written for a count of zero or less.
        EXPECT_EQ(out.left, std::vector<double>(2 + guard, stale)) << frames;
        EXPECT_EQ(out.right, std::vector<double>(2 + guard, stale)) << frames;
    }
}
} // namespace
