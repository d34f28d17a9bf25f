#pragma once

#include "ButterflyCounts.h"
#include "KeyTable.h"
#include "MapCounts.h"
#include "PermTable.h"
#include "SymbolKey.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// What the compare operation finds for two keys, as the window reports it.
struct ProgressLine {
    std::uint16_t p1;
    std::uint16_t p2;
    std::uint16_t count;
    friend bool operator==(const ProgressLine&, const ProgressLine&) = default;
};

struct PairResult {
    // The window's progress lines, in order: each pair that beat every pair
    // before it.
    std::vector<ProgressLine> progress;
    // The best count, and the row of the first table that reached it.
    std::uint16_t bestCount = 0;
    std::uint16_t bestP1 = 0;
    // The row of the second table in the last progress line, 0 without one:
    // key1[i] = key2[(PermStart(row) + i * PermStep(row)) mod 256] holds at
    // exactly bestCount positions i.
    PermIndex row = 0;
    // The positions where both keys are known under that row's map: every
    // position of full keys.
    std::uint16_t known = KeyLength;
    // Where asked for, every row of the second table that reaches bestCount
    // against row bestP1 of the first, in row order; none when bestCount is
    // 0, which every row reaches.
    std::vector<PermIndex> ties;
    friend bool operator==(const PairResult&, const PairResult&) = default;
};

// The compare operation's result from the counts of row 0 of the first
// table, key 1 itself, against every row of the second: the search reaches
// its best count while the first table's row is 0, so the lines of that row,
// up to the first full agreement, are all it reports.
PairResult ResultFromMapCounts(const MapCounts& counts, bool withTies);
// The same from the butterflies' counts of these keys, reading only the
// steps whose largest count can make a line or a tie.
PairResult ResultFromButterflyCounts(const ButterflyCounts& counts, const TKeyTable& key1, const TKeyTable& key2,
                                     bool withTies);
// The same from the counts of keys of `size` entries (AffineMaps.h), whose
// full agreement is `size`; `known` is left for the caller.
PairResult ResultFromCounts(std::span<const std::uint16_t> counts, std::size_t size, bool withTies);

// Counts every map the cheaper way for these keys and takes the result from
// them.
PairResult ComparePair(const TKeyTable& key1, const TKeyTable& key2, bool withTies);

// The same for keys of any size with entries not known: the count is of the
// positions where both are known and agree, and `known` is taken under the
// best map. Full 256-entry keys are compared as ComparePair compares them;
// all others by the votes.
PairResult CompareKeys(const SymbolKey& key1, const SymbolKey& key2, bool withTies);
