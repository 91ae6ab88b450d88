// The input and output channels a check hands to the plug-in's processing
// entries, each guarded before its block and far past it, so that a plug-in
// that writes past its block, even as if the block were many times as long,
// writes into the guard and not into fxhost's memory, and the check can say
// which channel it wrote and how far. The guards hold a tiny finite value,
// so a plug-in that reads on past its block reads audio, as from a host's
// buffer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fxhost/checks/checkfailure.h"
#include "fxhost/checks/guarded.h"
#include <clipfx/aeffect.h>

template <typename Sample> class GuardedAudio {
public:
    // Guard elements past each block: more than any block a host sends.
    static constexpr std::size_t kRoom = 65536;

    GuardedAudio(VstInt32 inputs, VstInt32 outputs, VstInt32 frames)
        : in(static_cast<std::size_t>(inputs), channel(frames, Sample(0))),
          out(static_cast<std::size_t>(outputs), channel(frames, Sample(0))) {
        for (auto& c : in) inPointers.push_back(c.data());
        for (auto& c : out) outPointers.push_back(c.data());
    }

    // Makes every block frames long, at most as long as at the start, and
    // moves its guards to its end.
    void resize(VstInt32 frames) noexcept {
        for (auto& c : in) c.resize(static_cast<std::size_t>(frames));
        for (auto& c : out) c.resize(static_cast<std::size_t>(frames));
    }

    Sample** inputs() noexcept { return inPointers.data(); }
    Sample** outputs() noexcept { return outPointers.data(); }
    // The samples each buffer holds from its start: the block and the guard
    // after it.
    std::size_t capacity() const noexcept {
        return in.empty() ? (out.empty() ? 0 : out.front().capacity()) : in.front().capacity();
    }
    std::vector<Guarded<Sample>>& inputChannels() noexcept { return in; }
    std::vector<Guarded<Sample>>& outputChannels() noexcept { return out; }

    // How much of each guard requireInside looks at: the elements next to
    // each block, where a write past it begins, or all of them.
    enum class Extent { near, everywhere };

    // Throws, the call first ("processReplacing, block of 256 frames, after
    // setParameter(3)"), where the plug-in wrote outside a block: which input
    // or output, and how far before or past it. A write past a block is a
    // CallFault, which a replay looks for too.
    void requireInside(const std::string& call, Extent extent = Extent::near) const {
        trespass(call, "output", out, extent);
        trespass(call, "input", in, extent);
    }

private:
    static Guarded<Sample> channel(VstInt32 frames, Sample fill) {
        return Guarded<Sample>(static_cast<std::size_t>(frames), fill, guardValue(), kRoom);
    }

    // A tiny normal number, which no processing of the checks' signals gives.
    static Sample guardValue() noexcept {
        Sample value;
        if constexpr (sizeof(Sample) == 4) {
            const std::uint32_t bits = 0x1A5A5A5Au;
            std::memcpy(&value, &bits, sizeof value);
        } else {
            const std::uint64_t bits = 0x3A5A5A5A5A5A5A5Aull;
            std::memcpy(&value, &bits, sizeof value);
        }
        return value;
    }

    static std::string samples(std::size_t count) {
        return std::to_string(count) + (count == 1 ? " sample" : " samples");
    }

    static void trespass(const std::string& call, const char* side,
                         const std::vector<Guarded<Sample>>& channels, Extent extent) {
        for (std::size_t c = 0; c < channels.size(); ++c) {
            if (extent == Extent::near && channels[c].nearGuardsIntact()) continue;
            const std::string where =
                call + ": " + side + " " + std::to_string(c) + " was written ";
            if (const std::size_t past = channels[c].writtenPast(); past > 0) {
                throw CallFault(where + (past == kRoom ? "at least " : "") + samples(past) +
                                " past the block of " + std::to_string(channels[c].size()) +
                                " frames");
            }
            if (const std::size_t before = channels[c].writtenBefore(); before > 0) {
                throw CheckFailure(where + samples(before) + " before the block");
            }
        }
    }

    std::vector<Guarded<Sample>> in;
    std::vector<Guarded<Sample>> out;
    std::vector<Sample*> inPointers;
    std::vector<Sample*> outPointers;
};
