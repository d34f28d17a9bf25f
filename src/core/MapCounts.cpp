#include "MapCounts.h"

#include "ButterflyCounts.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::size_t StepCount = PermRowCount / KeyLength;

void CountByVotes(const TKeyTable& key1, const TKeyTable& key2, MapCounts& counts)
{
    // The positions of each value in key 2.
    std::array<std::uint16_t, 257> first{};
    for (const std::uint8_t v : key2)
        ++first[v + 1u];
    for (std::size_t v = 0; v < 256; ++v)
        first[v + 1] = static_cast<std::uint16_t>(first[v + 1] + first[v]);
    std::array<std::uint8_t, KeyLength> positions;
    std::array<std::uint16_t, 256> next = {};
    std::copy(first.begin(), first.end() - 1, next.begin());
    for (std::size_t j = 0; j < KeyLength; ++j)
        positions[next[key2[j]]++] = static_cast<std::uint8_t>(j);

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

} // namespace

std::size_t EqualPairs(const TKeyTable& key1, const TKeyTable& key2)
{
    std::array<std::size_t, 256> histogram1{}, histogram2{};
    for (std::size_t i = 0; i < KeyLength; ++i) {
        ++histogram1[key1[i]];
        ++histogram2[key2[i]];
    }
    std::size_t pairs = 0;
    for (std::size_t v = 0; v < 256; ++v)
        pairs += histogram1[v] * histogram2[v];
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
    return EqualPairs(key1, key2) <= votesUpTo ? CountMethod::Votes : CountMethod::Butterflies;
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
