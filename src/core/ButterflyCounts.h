#pragma once

#include "KeyTable.h"
#include "MapCounts.h"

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

// The same counts as CountMaps by any method. Throws std::invalid_argument
// for a path this processor cannot run.
void CountByButterflies(const TKeyTable& key1, const TKeyTable& key2, ButterflyPath path, MapCounts& counts);
