#pragma once

#include "Timing.h"

#include <algorithm>
#include <cstdint>

// The processor core's clock, read off the core itself: a chain of adds,
// each waiting for the one before, takes one cycle each on every x86-64 core
// of the last twenty years. The best of `runs`, a floor that other work on
// the machine can only raise. x86-64 only (GCC's extended asm); 0 elsewhere,
// where no cycles are shown.
inline double CoreClockHz(int runs)
{
#if defined(__x86_64__)
    constexpr std::uint64_t turns = 1'000'000;
    double best = 1e30;
    for (int run = 0; run < runs; ++run) {
        std::uint64_t n = turns, x = 0;
        const auto start = Clock::now();
        asm volatile("1:\n\t"
                     ".rept 16\n\t"
                     "addq $1, %[x]\n\t"
                     ".endr\n\t"
                     "decq %[n]\n\t"
                     "jnz 1b"
                     : [n] "+r"(n), [x] "+r"(x));
        best = std::min(best, Seconds(Clock::now() - start));
    }
    return 16.0 * static_cast<double>(turns) / best;
#else
    (void)runs;
    return 0;
#endif
}
