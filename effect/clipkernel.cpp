#include "effect/clipkernel.h"

#include "effect/clipvariants.h"

namespace {
// The processor's features are read by whichever call comes first, even one
// made before the library's constructors have run. A wide variant
// counts as supported only where the operating system also saves its
// registers; the compiler's feature test checks that too.
bool always() noexcept { return true; }
bool hasAvx2() noexcept {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
bool hasAvx512() noexcept {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
}
} // namespace

const ClipKernelVariant clipKernelVariants[] = {
    {"avx512f", clipKernelAvx512, hasAvx512},
    {"avx2", clipKernelAvx2, hasAvx2},
    {"sse2", clipKernelSse2, always},
};
const std::size_t clipKernelVariantCount = sizeof clipKernelVariants / sizeof *clipKernelVariants;

const ClipKernelVariant& bestClipKernel() noexcept {
    for (const ClipKernelVariant& variant : clipKernelVariants) {
        if (variant.supported()) return variant;
    }
    return clipKernelVariants[clipKernelVariantCount - 1];
}
