#include "MapCounts.h"

#include "AffineMaps.h"
#include "ButterflyCounts.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::size_t StepCount = PermRowCount / KeyLength;

// The known positions of each value in a key, in position order: those of
// value v are positions[first[v]] up to, not including, positions[first[v + 1]],
// none where first[v + 1] is not above first[v].
struct PositionsByValue {
    PositionsByValue(const std::array<std::uint8_t, KeyLength>& values, std::size_t size,
                     const std::bitset<KeyLength>& known)
    {
        // Only the values up to the highest known one are summed: a key of
        // letters or of a small size holds few of the 256, and a pair of
        // them costs little more than this. Past it, first[] stays 0, which
        // gives every higher value no position.
        std::size_t end = 0;
        for (std::size_t j = 0; j < size; ++j)
            if (known[j]) {
                ++first[values[j] + 1u];
                end = std::max<std::size_t>(end, values[j] + 1u);
            }
        for (std::size_t v = 0; v < end; ++v)
            first[v + 1] = static_cast<std::uint16_t>(first[v + 1] + first[v]);
        std::array<std::uint16_t, 256> next;
        std::copy(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(end), next.begin());
        for (std::size_t j = 0; j < size; ++j)
            if (known[j])
                positions[next[values[j]]++] = static_cast<std::uint8_t>(j);
    }

    std::array<std::uint16_t, 257> first{};
    std::array<std::uint8_t, KeyLength> positions;
};

void CountByVotes(const TKeyTable& key1, const TKeyTable& key2, MapCounts& counts)
{
    static const std::bitset<KeyLength> everyPosition = std::bitset<KeyLength>().set();
    const PositionsByValue byValue(key2, KeyLength, everyPosition);
    const auto& [first, positions] = byValue;

    counts.fill(0);
    // The pairs i, j of equal values, a batch at a time: with step 1 the
    // start that takes i to j is j - i, and each next step, 2 more, lowers it
    // by 2 i (mod 256).
    constexpr std::size_t Batch = 2048;
    std::array<std::uint8_t, Batch> start, fall;
    std::size_t size = 0;
    const auto vote = [&] {
        for (std::size_t h = 0; h < StepCount; ++h) {
            std::uint16_t* const row = counts.data() + h * KeyLength;
            for (std::size_t p = 0; p < size; ++p)
                ++row[start[p]];
            for (std::size_t p = 0; p < size; ++p)
                start[p] = static_cast<std::uint8_t>(start[p] - fall[p]);
        }
        size = 0;
    };
    for (std::size_t i = 0; i < KeyLength; ++i) {
        const std::uint8_t v = key1[i];
        for (std::size_t k = first[v]; k < first[v + 1u]; ++k) {
            start[size] = static_cast<std::uint8_t>(positions[k] - i);
            fall[size] = static_cast<std::uint8_t>(2 * i);
            if (++size == Batch)
                vote();
        }
    }
    vote();
}

void CountBySweep(const TKeyTable& key1, const TKeyTable& key2, MapCounts& counts)
{
    // Key 2 twice over, so that the 256 starts of a shift lie together.
    std::array<std::uint8_t, 2 * KeyLength> twice;
    for (std::size_t j = 0; j < 2 * KeyLength; ++j)
        twice[j] = key2[j & 0xFF];

    for (std::size_t h = 0; h < StepCount; ++h) {
        const std::size_t step = 2 * h + 1;
        // Bytes count up to 255 positions at a time, so that the compiler
        // compares and adds whole vectors of them; a full agreement, 256,
        // needs one more than a byte holds, which the wide counts take.
        std::array<std::uint16_t, KeyLength> wide{};
        for (std::size_t block = 0; block < KeyLength; block += 128) {
            std::array<std::uint8_t, KeyLength> narrow{};
            for (std::size_t i = block; i < block + 128; ++i) {
                const std::uint8_t* const shifted = twice.data() + ((i * step) & 0xFF);
                const std::uint8_t v = key1[i];
                for (std::size_t start = 0; start < KeyLength; ++start)
                    narrow[start] = static_cast<std::uint8_t>(narrow[start] + (shifted[start] == v));
            }
            for (std::size_t start = 0; start < KeyLength; ++start)
                wide[start] = static_cast<std::uint16_t>(wide[start] + narrow[start]);
        }
        for (std::size_t start = 0; start < KeyLength; ++start)
            counts[h * KeyLength + start] = wide[start];
    }
}

// The votes of CountByVotes for any size, where the steps are no longer
// every other number: each step's start for a pair of positions i, j comes
// from a table, j + (-(i * step) mod size), which wraps by itself for 256.
template <bool WrapsAsByte>
void CountVotesOfPairs(const SymbolKey& key1, const SymbolKey& key2, std::span<std::uint16_t> counts)
{
    const std::size_t size = key1.size;
    const AffineMaps& maps = AffineMaps::OfSize(size);
    const PositionsByValue byValue(key2.values, size, key2.known);
    const auto& [first, positions] = byValue;

    std::fill(counts.begin(), counts.end(), std::uint16_t{0});
    constexpr std::size_t Batch = 2048;
    std::array<std::uint8_t, Batch> from, to;
    std::size_t pairs = 0;
    const auto vote = [&] {
        for (std::size_t h = 0; h < maps.steps().size(); ++h) {
            std::uint16_t* const row = counts.data() + h * size;
            const std::uint8_t* const back = maps.backOffsets(h);
            for (std::size_t p = 0; p < pairs; ++p) {
                if constexpr (WrapsAsByte) {
                    ++row[static_cast<std::uint8_t>(to[p] + back[from[p]])];
                } else {
                    // Taken mod size by a mask, not a branch: whether the
                    // sum wraps is a coin toss that a branch mispredicts
                    // half the time, several times the cost of a vote.
                    const std::size_t sum = to[p] + back[from[p]];
                    ++row[sum - (size & (std::size_t{0} - static_cast<std::size_t>(sum >= size)))];
                }
            }
        }
        pairs = 0;
    };
    for (std::size_t i = 0; i < size; ++i) {
        if (!key1.known[i])
            continue;
        const std::uint8_t v = key1.values[i];
        for (std::size_t k = first[v]; k < first[v + 1u]; ++k) {
            from[pairs] = static_cast<std::uint8_t>(i);
            to[pairs] = positions[k];
            if (++pairs == Batch)
                vote();
        }
    }
    vote();
}

} // namespace

void CountMapsByVotes(const SymbolKey& key1, const SymbolKey& key2, std::span<std::uint16_t> counts)
{
    if (key1.size == KeyLength)
        CountVotesOfPairs<true>(key1, key2, counts);
    else
        CountVotesOfPairs<false>(key1, key2, counts);
}

std::size_t EqualPairs(const TKeyTable& key1, const TKeyTable& key2, std::size_t stopAbove)
{
    // Each position of key 2 pairs with every position of key 1 of its
    // value: one histogram and one look-up a position.
    std::array<std::uint16_t, 256> histogram1{};
    for (const std::uint8_t v : key1)
        ++histogram1[v];
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < KeyLength && pairs <= stopAbove; ++i)
        pairs += histogram1[key2[i]];
    return pairs;
}

CountMethod CheaperCountMethod(const TKeyTable& key1, const TKeyTable& key2)
{
    // keycmp_bench on one core of an AMD EPYC (Zen 5), counts and result:
    // the votes take about 2.3 us and 0.06 us for each pair of equal values;
    // the butterflies the same time whatever the keys, about 4 us with
    // AVX-512, 5 us with AVX2 and 7 us on the portable path, so they cost
    // the same near 35, 50 and 100 pairs. Two random keys have about 256;
    // keys that share few values, fewer. The sweep, about 180 us, is never
    // the cheaper any more.
    std::size_t votesUpTo = 0;
    switch (FastestButterflyPath()) {
    case ButterflyPath::Avx512: votesUpTo = 32; break;
    case ButterflyPath::Avx2: votesUpTo = 48; break;
    case ButterflyPath::Portable: votesUpTo = 96; break;
    }
    return EqualPairs(key1, key2, votesUpTo) <= votesUpTo ? CountMethod::Votes : CountMethod::Butterflies;
}

void CountMaps(const TKeyTable& key1, const TKeyTable& key2, CountMethod method, MapCounts& counts)
{
    switch (method) {
    case CountMethod::Votes:
        CountByVotes(key1, key2, counts);
        break;
    case CountMethod::Sweep:
        CountBySweep(key1, key2, counts);
        break;
    case CountMethod::Butterflies:
        CountByButterflies(key1, key2, FastestButterflyPath(), counts);
        break;
    }
}
