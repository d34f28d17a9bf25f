// Usage: keycompare_floor_bench [runs]   (x86-64 with AVX2; 100 runs by default)
//
// What the byte-compare search could reach at best on this processor with
// 256-bit vectors, read off the processor itself rather than a data sheet:
// the clock, from a dependent chain of adds (one cycle each on every x86 core
// of the last twenty years); the throughput of vpcmpeqb, vpsubb and 256-bit
// loads from L1 on ymm, alone and as the search mixes them; and bare inner
// loops of a pair, with no record test and every operand in L1, for the ways
// of feeding the compares that the kernel can choose between. Each loop is
// written in assembly, so that the compiler neither drops nor reorders what
// is being timed, and each figure is the best of its runs: a floor, which
// other work on the machine can only raise. Beside them, timed the same way
// on one thread, each of the kernel's paths on a block of rows of two random
// keys' tables, so that their cycles a pair stand next to the floor's.

#include "CoreClock.h"
#include "PermTable.h"
#include "RowScan.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

namespace {

constexpr std::uint64_t Iterations = 1'000'000;
constexpr double PairsOfSearch = 1024.0 * 1024.0 * 1024.0;

// Column bytes the loads read, small enough to stay in L1.
alignas(64) std::uint8_t gL1[4096];

alignas(PermTableAlignment) TPermTable gRows;
alignas(PermTableAlignment) TPermTable gColumns;
// One block of the pipeline's, the rows a worker scans at a time.
constexpr unsigned KernelRows = 128;

template <class Loop>
double BestSeconds(int runs, Loop loop)
{
    double best = 1e30;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        loop();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// Each loop below turns n times through its body, then clears the upper
// halves of the vector registers for whatever SSE code the compiler runs
// next.
#define KEYBENCH_TURNS(body) "1:\n\t" body "decq %[n]\n\tjnz 1b\n\tvzeroupper"
#define KEYBENCH_YMM0_TO_11 "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11"
// The assembler's loop over ymm0 to ymm11, \r in the body standing for the
// number.
#define KEYBENCH_EACH_OF_12(body) ".irp r,0,1,2,3,4,5,6,7,8,9,10,11\n\t" body "\n\t.endr\n\t"

// 12 compares a turn, none waiting for another.
void Compares()
{
    std::uint64_t n = Iterations;
    asm volatile(KEYBENCH_TURNS(KEYBENCH_EACH_OF_12("vpcmpeqb %%ymm14, %%ymm15, %%ymm\\r"))
                 : [n] "+r"(n)
                 :
                 : KEYBENCH_YMM0_TO_11);
}

// 12 subtractions a turn into 12 counters, each a chain of its own.
void Subtractions()
{
    std::uint64_t n = Iterations;
    asm volatile(KEYBENCH_TURNS(KEYBENCH_EACH_OF_12("vpsubb %%ymm15, %%ymm\\r, %%ymm\\r"))
                 : [n] "+r"(n)
                 :
                 : KEYBENCH_YMM0_TO_11);
}

// The search's pattern: a compare, then its match counted, 12 of each a
// turn. The compares share ymm12, which renaming makes as good as 12.
void ComparesAndSubtractions()
{
    std::uint64_t n = Iterations;
    asm volatile(KEYBENCH_TURNS(KEYBENCH_EACH_OF_12("vpcmpeqb %%ymm14, %%ymm15, %%ymm12\n\t"
                                                    "vpsubb %%ymm12, %%ymm\\r, %%ymm\\r"))
                 : [n] "+r"(n)
                 :
                 : KEYBENCH_YMM0_TO_11, "xmm12");
}

// 12 loads of 32 bytes a turn from L1.
void Loads()
{
    std::uint64_t n = Iterations;
    asm volatile(KEYBENCH_TURNS(KEYBENCH_EACH_OF_12("vmovdqu 32*\\r(%[p]), %%ymm\\r"))
                 : [n] "+r"(n)
                 : [p] "r"(gL1)
                 : KEYBENCH_YMM0_TO_11, "memory");
}

// One pair a turn against a row of key 1 held in ymm0-7: the column's 8
// vectors loaded, compared and counted in a counter of the pair's own, then
// the least reduction a count needs, the counter's sum by vpsadbw added to a
// total. Pairs follow each other in a fresh counter, so that out-of-order
// execution overlaps them as the kernel's interleaved pairs do.
void PairRowInRegisters()
{
    std::uint64_t n = Iterations;
    asm volatile(KEYBENCH_TURNS("vpxor %%xmm8, %%xmm8, %%xmm8\n\t"
                 "vpcmpeqb 0(%[p]), %%ymm0, %%ymm12\n\t"
                 "vpsubb %%ymm12, %%ymm8, %%ymm8\n\t"
                 "vpcmpeqb 32(%[p]), %%ymm1, %%ymm13\n\t"
                 "vpsubb %%ymm13, %%ymm8, %%ymm8\n\t"
                 "vpcmpeqb 64(%[p]), %%ymm2, %%ymm12\n\t"
                 "vpsubb %%ymm12, %%ymm8, %%ymm8\n\t"
                 "vpcmpeqb 96(%[p]), %%ymm3, %%ymm13\n\t"
                 "vpsubb %%ymm13, %%ymm8, %%ymm8\n\t"
                 "vpcmpeqb 128(%[p]), %%ymm4, %%ymm12\n\t"
                 "vpsubb %%ymm12, %%ymm8, %%ymm8\n\t"
                 "vpcmpeqb 160(%[p]), %%ymm5, %%ymm13\n\t"
                 "vpsubb %%ymm13, %%ymm8, %%ymm8\n\t"
                 "vpcmpeqb 192(%[p]), %%ymm6, %%ymm12\n\t"
                 "vpsubb %%ymm12, %%ymm8, %%ymm8\n\t"
                 "vpcmpeqb 224(%[p]), %%ymm7, %%ymm13\n\t"
                 "vpsubb %%ymm13, %%ymm8, %%ymm8\n\t"
                 "vpsadbw %%ymm15, %%ymm8, %%ymm12\n\t"
                 "vpaddq %%ymm12, %%ymm14, %%ymm14\n\t")
                 : [n] "+r"(n)
                 : [p] "r"(gL1)
                 : "xmm8", "xmm12", "xmm13", "xmm14", "memory");
}

// One 32-byte slice of eight pairs a turn: four rows of key 1 against two
// columns, 6 loads for 8 compares, each compare counted in a counter of its
// own pair (ymm0-7). A whole pair is 8 turns, and its share of the
// reduction, one vpsadbw and one add, comes on top of that.
void EightPairSlice()
{
    std::uint64_t n = Iterations;
    asm volatile(KEYBENCH_TURNS("vmovdqu 0(%[p]), %%ymm8\n\t"
                 "vmovdqu 256(%[p]), %%ymm9\n\t"
                 "vmovdqu 512(%[p]), %%ymm10\n\t"
                 "vmovdqu 768(%[p]), %%ymm11\n\t"
                 "vmovdqu 1024(%[p]), %%ymm12\n\t"
                 "vmovdqu 1280(%[p]), %%ymm13\n\t"
                 "vpcmpeqb %%ymm8, %%ymm12, %%ymm14\n\t"
                 "vpsubb %%ymm14, %%ymm0, %%ymm0\n\t"
                 "vpcmpeqb %%ymm9, %%ymm12, %%ymm15\n\t"
                 "vpsubb %%ymm15, %%ymm1, %%ymm1\n\t"
                 "vpcmpeqb %%ymm10, %%ymm12, %%ymm14\n\t"
                 "vpsubb %%ymm14, %%ymm2, %%ymm2\n\t"
                 "vpcmpeqb %%ymm11, %%ymm12, %%ymm15\n\t"
                 "vpsubb %%ymm15, %%ymm3, %%ymm3\n\t"
                 "vpcmpeqb %%ymm8, %%ymm13, %%ymm14\n\t"
                 "vpsubb %%ymm14, %%ymm4, %%ymm4\n\t"
                 "vpcmpeqb %%ymm9, %%ymm13, %%ymm15\n\t"
                 "vpsubb %%ymm15, %%ymm5, %%ymm5\n\t"
                 "vpcmpeqb %%ymm10, %%ymm13, %%ymm14\n\t"
                 "vpsubb %%ymm14, %%ymm6, %%ymm6\n\t"
                 "vpcmpeqb %%ymm11, %%ymm13, %%ymm15\n\t"
                 "vpsubb %%ymm15, %%ymm7, %%ymm7\n\t")
                 : [n] "+r"(n)
                 : [p] "r"(gL1)
                 : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10",
                   "xmm11", "xmm12", "xmm13", "xmm14", "xmm15", "memory");
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2")) {
        std::printf("this processor has no AVX2: nothing to measure\n");
        return 0;
    }
    const double n = static_cast<double>(Iterations);
    const double hz = CoreClockHz(runs);
    const auto cycles = [&](void (*loop)(), double perTurn) { return BestSeconds(runs, loop) * hz / (n * perTurn); };

    const double compare = cycles(Compares, 12);
    const double subtract = cycles(Subtractions, 12);
    const double mixed = cycles(ComparesAndSubtractions, 24);
    const double load = cycles(Loads, 12);
    const double rowPair = cycles(PairRowInRegisters, 1);
    // The compares and subtractions share the vector units: a pair's 18
    // vector instructions go at the slower of the two rates.
    const double vector = std::max(compare, subtract);
    // Eight turns make a pair; its reduction's two instructions come on top.
    const double slicePair = cycles(EightPairSlice, 1) + 2 * vector;

    std::printf("best of %d runs, %.0f M turns each; cycles from the clock below\n", runs, n / 1e6);
    std::printf("clock (dependent adds):               %.2f GHz\n", hz / 1e9);
    std::printf("vpcmpeqb ymm:                         %.3f cycles each (%.2f a cycle)\n", compare, 1 / compare);
    std::printf("vpsubb ymm:                           %.3f cycles each (%.2f a cycle)\n", subtract, 1 / subtract);
    std::printf("vpcmpeqb + vpsubb mixed:              %.3f cycles each (%.2f a cycle)\n", mixed, 1 / mixed);
    std::printf("256-bit load from L1:                 %.3f cycles each (%.2f a cycle)\n", load, 1 / load);
    // A pair is 8 compares, 8 subtractions and a vpsadbw and an add: 18
    // vector instructions; it reads 8 vectors against a row in registers,
    // or 6 for 8 slices when four rows meet two columns.
    const double mixBound = 18 * vector;
    std::printf("instruction mix of a pair (18 vector instructions): %.2f cycles; its loads: "
                "%.2f (row in registers), %.2f (four rows, two columns)\n",
                mixBound, 8 * load, 6 * load);
    const auto seconds = [&](double perPair) { return PairsOfSearch * perPair / hz / 2; };
    std::printf("bare pair, row of key 1 in registers: %.2f cycles a pair, full search on 2 cores %.3f s\n", rowPair,
                seconds(rowPair));
    std::printf("bare pair, four rows x two columns:   %.2f cycles a pair, full search on 2 cores %.3f s\n",
                slicePair, seconds(slicePair));
    const double fastest = std::min(rowPair, slicePair);
    std::printf("floor (the faster bare pair): %.2f cycles a pair, %.3f s for the full search on 2 cores\n", fastest,
                seconds(fastest));
    // The kernel's paths, on the tables of two random keys, rows far from
    // the first so that no early improvement stands out.
    TKeyTable key1, key2;
    std::mt19937_64 random(20240601);
    for (auto& v : key1)
        v = static_cast<std::uint8_t>(random());
    for (auto& v : key2)
        v = static_cast<std::uint8_t>(random());
    BuildPermTable(key1, gRows);
    BuildPermTable(key2, gColumns);
    const auto out = std::make_unique<RowRecords[]>(KernelRows);
    for (KernelPath path : AvailableKernelPaths()) {
        if (path.kind == KernelPath::Reference)
            continue;
        RowScanner scanner(gRows, gColumns, path);
        scanner.prepare();
        const double s = BestSeconds(std::max(1, runs / 3), [&] { scanner.scanRows(1024, KernelRows, out.get()); });
        const double perPair = s * hz / (KernelRows * static_cast<double>(PermRowCount));
        std::printf("%-14s %u rows on one thread: %5.2f cycles a pair, %.3f s on 2 cores, x%.2f the floor\n",
                    KernelPathName(path).c_str(), KernelRows, perPair, seconds(perPair), perPair / fastest);
    }
    return 0;
}
