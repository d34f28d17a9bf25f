#pragma once

#include "KeyTable.h"
#include "PermTable.h"
#include "SymbolKey.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// For two keys, the count of every row of the second key's permutation
// table against the first key itself: entry n is the number of positions i
// with key1[i] = key2[(Start + i * Step) mod 256], Start and Step those of
// row n (PermStart, PermStep). Row 0 of the first key's table is the key,
// and every other row of it meets the same counts in another order (the
// maps compose and undo one another), so these are all the counts the
// search over both tables can reach.
using MapCounts = std::array<std::uint16_t, PermRowCount>;

// Three ways to the same counts, whose costs differ with the keys:
// - Votes: each pair of positions i, j with key1[i] = key2[j] adds one to
//   the one start of each odd step that takes i to j: 128 additions a pair
//   of equal values, about 32768 for keys whose values rarely repeat;
// - Sweep: every step and position compared against all 256 starts at once,
//   the same 8 M byte compares whatever the keys;
// - Butterflies: every step's counts from histograms over the step's bits,
//   about 230 k byte additions whatever the keys, on the widest vectors the
//   processor has (ButterflyCounts.h).
enum class CountMethod : std::uint8_t { Votes, Sweep, Butterflies };

// How many pairs of positions hold equal values: the votes' number, by
// which the cheaper way is chosen. Counting stops once the number passes
// `stopAbove`, with a number above it, where only that matters.
std::size_t EqualPairs(const TKeyTable& key1, const TKeyTable& key2, std::size_t stopAbove = SIZE_MAX);

// The cheaper way for these keys, from how many pairs of positions hold
// equal values.
CountMethod CheaperCountMethod(const TKeyTable& key1, const TKeyTable& key2);

void CountMaps(const TKeyTable& key1, const TKeyTable& key2, CountMethod method, MapCounts& counts);

// The votes for keys of any size with entries not known: entry r of
// `counts`, which holds AffineMaps::OfSize(key1.size).rows() entries, is the
// number of positions i where key 1 and entry (start + i * step) mod size of
// key 2, row r's map (AffineMaps.h), are both known and agree. For 256 the
// rows are those of MapCounts.
void CountMapsByVotes(const SymbolKey& key1, const SymbolKey& key2, std::span<std::uint16_t> counts);
