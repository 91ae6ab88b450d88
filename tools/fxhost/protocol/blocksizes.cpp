/*
 * Parses a block size text into a smallest and a largest size, through one strict number reader
 * for both forms. Any text that fails ends in one UsageError; the seed keeps its default.
 */
#include "fxhost/protocol/blocksizes.h"

#include <charconv>

#include "fxhost/protocol/usageerror.h"

namespace {
// A whole number from 1 to limit that takes all of text.
bool readSize(std::string_view text, int limit, int& size) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, size);
    // Stopping short of the end rejects "512x"; a number too large for int comes back as an error.
    return error == std::errc{} && stop == end && size >= 1 && size <= limit;
}
} // namespace

BlockSizes parseBlockSizes(const std::string& text, int limit) {
    const std::string_view random = "random:";
    BlockSizes sizes;
    bool valid = false;
    if (text.compare(0, random.size(), random) == 0) {
        const std::string_view range = std::string_view(text).substr(random.size());
        const std::size_t dash = range.find('-');
        // "random:64-512" gives 64 and 512. The sizes are compared last, once both are read.
        valid = dash != std::string_view::npos &&
                readSize(range.substr(0, dash), limit, sizes.min) &&
                readSize(range.substr(dash + 1), limit, sizes.max) && sizes.min <= sizes.max;
    } else {
        valid = readSize(text, limit, sizes.min);
        // Equal sizes make BlockSchedule return this size without drawing.
        sizes.max = sizes.min;
    }
    if (!valid) {
        throw UsageError("block sizes \"" + text +
                         "\" are neither N nor random:MIN-MAX, sizes "
                         "from 1 to " +
                         std::to_string(limit) + " frames");
    }
    return sizes;
}
