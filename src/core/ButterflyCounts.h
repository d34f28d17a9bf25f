#pragma once

#include "KeyTable.h"
#include "MapCounts.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The count of every map by butterflies over the bits of the step
// (ButterflyCountsBody.h): 7 levels of 128 additions of 256-lane byte
// histograms, from leaves of byte compares, whatever the keys.
//
// One path for each vector width, chosen at run time by the processor's own
// check, so that one portable binary runs it on any processor of its
// architecture: Portable (16-byte vectors of the architecture's baseline,
// SSE2 on x86-64, NEON on arm64), and on x86-64 Avx2 (32 bytes) and Avx512
// (64 bytes, AVX-512 BW and VBMI, whose byte permutes rotate the histograms;
// a processor with AVX-512 but not VBMI takes Avx2).
enum class ButterflyPath : std::uint8_t { Portable, Avx2, Avx512 };

const char* ButterflyPathName(ButterflyPath path);
// The paths this processor runs, Portable first and the fastest last.
std::vector<ButterflyPath> AvailableButterflyPaths();
ButterflyPath FastestButterflyPath();

// Every map's count modulo 256, in MapCounts' row order, and each step's
// largest count, exact: the last pass takes them while its lanes are in
// registers, and a result reads only the steps whose largest can make a line
// or a tie (ResultFromButterflyCounts). A count of 256 wraps to 0; it lies
// only in a step whose largest is 256 (StepCounts).
struct ButterflyCounts {
    std::array<std::uint8_t, PermRowCount> modulo256;
    // Entry h: the largest of rows 256 h up to 256 h + 255, the 256 starts
    // of step 2h + 1.
    std::array<std::uint16_t, PermRowCount / KeyLength> maxima;
};

// Throws std::invalid_argument for a path this processor cannot run.
void CountByButterflies(const TKeyTable& key1, const TKeyTable& key2, ButterflyPath path, ButterflyCounts& counts);

// The exact counts of step h's 256 starts, rows 256 h up to 256 h + 255, from
// the butterflies' counts of these keys.
void StepCounts(const ButterflyCounts& counts, const TKeyTable& key1, const TKeyTable& key2, std::size_t step,
                std::uint16_t* to);

// The same counts as CountMaps by any method, every one exact.
void CountByButterflies(const TKeyTable& key1, const TKeyTable& key2, ButterflyPath path, MapCounts& counts);
