// What the processor offers and the operating system saves the registers
// for, asked directly rather than through the compiler's feature test.
#pragma once

#include <cpuid.h>

struct Offered {
    bool avx2 = false;
    bool avx512f = false;
};

inline Offered askProcessor() {
    Offered offered;
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & bit_OSXSAVE)) return offered;
    unsigned xcr0, xcr0High;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return offered;
    offered.avx2 = (xcr0 & 0x06) == 0x06 && (ebx & bit_AVX2);       // XMM and YMM state
    offered.avx512f = (xcr0 & 0xE6) == 0xE6 && (ebx & bit_AVX512F); // also mask and ZMM state
    return offered;
}

// The name of the widest clip kernel variant the processor runs.
inline const char* widestOffered() {
    const Offered offered = askProcessor();
    return offered.avx512f ? "avx512f" : offered.avx2 ? "avx2" : "sse2";
}
