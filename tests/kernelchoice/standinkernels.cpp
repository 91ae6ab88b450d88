// Stand-ins for the clip kernel variants: this program links them in place of
// the real ones, so that a test sees which variant the effect's processing
// runs. Each gives the kernel's result through the per-sample path and counts
// its calls.
#include "tests/kernelchoice/standinkernels.h"

#include "effect/clipvariants.h"

StandInCalls standInCalls;

namespace {
void run(const float* in, float* out, std::size_t count, ClipGains gains) noexcept {
    for (std::size_t i = 0; i < count; ++i) out[i] = clipSample(in[i], gains);
}
} // namespace

void clipKernelSse2(const float* in, float* out, std::size_t count, ClipGains gains) noexcept {
    ++standInCalls.sse2;
    run(in, out, count, gains);
}

void clipKernelAvx2(const float* in, float* out, std::size_t count, ClipGains gains) noexcept {
    ++standInCalls.avx2;
    run(in, out, count, gains);
}

void clipKernelAvx512(const float* in, float* out, std::size_t count, ClipGains gains) noexcept {
    ++standInCalls.avx512f;
    run(in, out, count, gains);
}
