// Parameters changed on one thread while another processes: the writer is
// seen to change settings in the middle of blocks, and still every block is
// processed with one setting for all its frames on both channels.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <chrono>
#include <thread>
#include <vector>

#include "effect/test.h"
#include "tests/effect/literalclip.h"

namespace {
// Long enough that one channel of a block spans many writes.
constexpr VstInt32 frames = 4096;
// Blocks during which at least one whole write happened; a reading per
// channel meets a write between its two readings in most of them.
constexpr int requiredOverlaps = 100;
// Far beyond what the overlaps take even when both threads share one core.
constexpr auto timeLimit = std::chrono::seconds(20);

// Two values for each parameter; a block may see any of the eight
// combinations, but only one of them for all its frames and both channels.
constexpr float values[3][2] = {{0.1f, 0.7f}, {0.1f, 0.05f}, {0.1f, 2.0f}};
constexpr int combinations = 8;

// The first sample stays below both clip levels at both pre-gains and the
// second clips at both, so the first two frames tell every combination apart;
// a ramp over full scale follows.
std::vector<float> input() {
    std::vector<float> samples{0.01f, 1.0f};
    for (VstInt32 k = 2; k < frames; ++k) samples.push_back(-1.0f + 2.0f * k / (frames - 1));
    return samples;
}

// The block each combination gives, from the literal path.
std::array<std::vector<float>, combinations> expectedBlocks(std::vector<float> in) {
    std::array<std::vector<float>, combinations> blocks;
    for (int combination = 0; combination < combinations; ++combination) {
        ClipParameters parameters;
        parameters.preClipGain = values[0][combination & 1];
        parameters.clipValue = values[1][(combination >> 1) & 1];
        parameters.postClipGain = values[2][(combination >> 2) & 1];
        std::vector<float> right(frames);
        blocks[combination].resize(frames);
        float* inputs[] = {in.data(), in.data()};
        float* outputs[] = {blocks[combination].data(), right.data()};
        literalProcessReplacing(parameters, inputs, outputs, frames);
    }
    return blocks;
}

// The combination both channels show in every frame, or -1 when there is none.
int settingOf(const std::array<std::vector<float>, combinations>& expected,
              const std::vector<float>& left, const std::vector<float>& right) {
    if (left != right) return -1;
    const auto match = std::find(expected.begin(), expected.end(), left);
    return match == expected.end() ? -1 : static_cast<int>(match - expected.begin());
}

TEST(ClipConcurrencyTest, EveryBlockSeesOneSettingWhileAnotherThreadWrites) {
    ::Test effect(nullptr);
    std::vector<float> inL = input(), inR = input();
    const auto expected = expectedBlocks(inL);
    for (int a = 0; a < combinations; ++a) {
        for (int b = a + 1; b < combinations; ++b) ASSERT_NE(expected[a], expected[b]);
    }

    // Each write changes one parameter to its other value; the count is
    // published after the write.
    std::atomic<bool> done{false};
    std::atomic<unsigned> writes{0};
    std::thread writer([&] {
        for (unsigned n = 0; !done.load(std::memory_order_relaxed); ++n) {
            effect.setParameter(static_cast<VstInt32>(n % 3), values[n % 3][(n / 3) % 2]);
            writes.store(n + 1);
            effect.getParameter(static_cast<VstInt32>((n + 1) % 3));
        }
    });

    std::vector<float> outL(frames), outR(frames);
    float* inputs[] = {inL.data(), inR.data()};
    float* outputs[] = {outL.data(), outR.data()};
    int blocks = 0, overlaps = 0, inconsistent = 0;
    std::bitset<combinations> seen;
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    while (overlaps < requiredOverlaps && inconsistent == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        const unsigned before = writes.load();
        effect.processReplacing(inputs, outputs, frames);
        const unsigned after = writes.load();
        // Write number `before` may have begun before the block; the next
        // one began and ended within it.
        overlaps += after - before >= 2;
        ++blocks;
        const int setting = settingOf(expected, outL, outR);
        if (setting < 0) {
            ++inconsistent;
        } else {
            seen.set(static_cast<std::size_t>(setting));
        }
    }
    done = true;
    writer.join();
    ASSERT_EQ(inconsistent, 0) << "in " << blocks << " blocks, " << overlaps
                               << " of them overlapping writes";
    EXPECT_GE(overlaps, requiredOverlaps) << "in " << blocks << " blocks";
    EXPECT_GT(seen.count(), 1u) << "the blocks all saw one setting";
}
} // namespace
