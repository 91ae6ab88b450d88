// The calls each stand-in kernel variant has had (see standinkernels.cpp).
#pragma once

struct StandInCalls {
    int sse2 = 0;
    int avx2 = 0;
    int avx512f = 0;
};

extern StandInCalls standInCalls;
