// The 32-bit Windows plug-in called as hosts built with other compilers call
// it, with a stack pointer aligned to 4 bytes only: every kernel variant the
// processor runs, and the record's replacing entry, called from every 4-byte
// offset within a 64-byte line, give the literal path's bits and do not fault
// on a spill that trusts a wider alignment.
#include <gtest/gtest.h>

#if defined(_WIN32) && defined(__i386__)
#include <cmath>
#include <cstring>
#include <vector>

#include "effect/clipkernel.h"
#include "effect/test.h"
#include "tests/effect/literalclip.h"
#include "tests/floatbits.h"

namespace {
// callFromSkewedStack(function, args, argBytes, skew) calls function with the
// argBytes bytes at args (at most 128) as its stack arguments, the stack
// pointer skew bytes past a 64-byte boundary at the call.
__attribute__((naked)) void callFromSkewedStack(const void*, const void*, unsigned, unsigned) {
    __asm__(R"(
        pushl %ebp
        movl %esp, %ebp
        pushl %esi
        pushl %edi
        movl 12(%ebp), %esi
        movl 16(%ebp), %ecx
        andl $-64, %esp
        subl $192, %esp
        addl 20(%ebp), %esp
        movl %esp, %edi
        rep movsb
        call *8(%ebp)
        leal -8(%ebp), %esp
        popl %edi
        popl %esi
        popl %ebp
        ret
    )");
}

constexpr unsigned frames = 75; // reaches every variant's vector loop and its tail
constexpr float preClipGain = 0.3f, clipValue = 0.5f, postClipGain = 0.7f;

// The arguments of a call as the stack holds them: each one at the next
// 4-byte slot.
class StackArguments {
public:
    template <typename T> StackArguments& add(const T& value) {
        std::memcpy(bytes + size, &value, sizeof value);
        size += (sizeof value + 3) / 4 * 4;
        return *this;
    }
    void call(const void* function, unsigned skew) const {
        callFromSkewedStack(function, bytes, size, skew);
    }

private:
    unsigned char bytes[128];
    unsigned size = 0;
};

class SkewedStackTest : public ::testing::Test {
protected:
    SkewedStackTest() : input(frames), expected(frames) {
        for (unsigned k = 0; k < frames; ++k) input[k] = static_cast<float>(3.0 * std::sin(k));
        ClipParameters parameters;
        parameters.preClipGain = preClipGain;
        parameters.clipValue = clipValue;
        parameters.postClipGain = postClipGain;
        std::vector<float> copy = input;
        float* inputs[] = {input.data(), copy.data()};
        float* outputs[] = {expected.data(), copy.data()};
        literalProcessReplacing(parameters, inputs, outputs, frames);
    }

    std::vector<float> input, expected;
};

TEST_F(SkewedStackTest, EveryVariantRunsFromAStackAlignedToFourBytes) {
    const ClipGains gains = clipGains(preClipGain, clipValue, postClipGain);
    for (std::size_t v = 0; v < clipKernelVariantCount; ++v) {
        const ClipKernelVariant& variant = clipKernelVariants[v];
        if (!variant.supported()) continue;
        for (unsigned skew = 4; skew < 64; skew += 4) {
            std::vector<float> output(frames);
            StackArguments()
                .add(input.data())
                .add(output.data())
                .add(std::size_t{frames})
                .add(gains)
                .call(reinterpret_cast<const void*>(variant.run), skew);
            EXPECT_EQ(bitsOf(output), bitsOf(expected)) << variant.name << ", skew " << skew;
        }
    }
}

TEST_F(SkewedStackTest, TheReplacingEntryRunsFromAStackAlignedToFourBytes) {
    ::Test effect(nullptr);
    effect.setParameter(0, preClipGain);
    effect.setParameter(1, clipValue);
    effect.setParameter(2, postClipGain);
    AEffect* record = effect.getAeffect();
    for (unsigned skew = 4; skew < 64; skew += 4) {
        std::vector<float> left = input, right = input;
        float* channels[] = {left.data(), right.data()};
        float** const buffers = channels;
        StackArguments()
            .add(record)
            .add(buffers)
            .add(buffers)
            .add(static_cast<VstInt32>(frames))
            .call(reinterpret_cast<const void*>(record->processReplacing), skew);
        EXPECT_EQ(bitsOf(left), bitsOf(expected)) << "skew " << skew;
        EXPECT_EQ(bitsOf(right), bitsOf(expected)) << "skew " << skew;
    }
}
} // namespace
#endif
