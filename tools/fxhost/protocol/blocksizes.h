// The sizes of the blocks a render hands to the plug-in: one size, or sizes
// drawn from MIN to MAX for each call, as hosts vary them at loop points and
// automation changes. The draw depends on the seed alone, so every target
// renders the same blocks.
#pragma once

#include <cstdint>
#include <random>
#include <string>

// The largest block a render or a check hands to the plug-in.
constexpr int kLargestBlock = 1 << 20;

struct BlockSizes {
    int min = 512;
    int max = 512;
    std::uint32_t seed = 0;
};

inline bool operator==(const BlockSizes& a, const BlockSizes& b) {
    return a.min == b.min && a.max == b.max && a.seed == b.seed;
}

// Reads "N" or "random:MIN-MAX" (1 <= MIN <= MAX <= limit); throws UsageError
// naming the text otherwise.
BlockSizes parseBlockSizes(const std::string& text, int limit);

class BlockSchedule {
public:
    explicit BlockSchedule(const BlockSizes& sizes) : sizes(sizes), random(sizes.seed) {}

    // The size of the next block.
    int next() {
        if (sizes.min == sizes.max) return sizes.min;
        const auto span = static_cast<std::uint32_t>(sizes.max - sizes.min) + 1;
        return sizes.min + static_cast<int>(random() % span);
    }

private:
    BlockSizes sizes;
    std::mt19937 random;
};
