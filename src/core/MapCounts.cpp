#include "MapCounts.h"

#include <cstddef>

namespace {

constexpr std::size_t StepCount = PermRowCount / KeyLength;

// How many pairs of positions hold equal values, the votes' number.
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

void CountByVotes(const TKeyTable& key1, const TKeyTable& key2, MapCounts& counts)
{
    // The positions of each value in key 2, in one list sorted by value.
    std::array<std::uint16_t, 257> first{};
    for (const std::uint8_t v : key2)
        ++first[v + 1u];
    for (std::size_t v = 0; v < 256; ++v)
        first[v + 1] = static_cast<std::uint16_t>(first[v + 1] + first[v]);
    std::array<std::uint8_t, KeyLength> positions;
    std::array<std::uint16_t, 256> next{};
    for (std::size_t v = 0; v < 256; ++v)
        next[v] = first[v];
    for (std::size_t j = 0; j < KeyLength; ++j)
        positions[next[key2[j]]++] = static_cast<std::uint8_t>(j);

    counts.fill(0);
    for (std::size_t h = 0; h < StepCount; ++h) {
        const std::size_t step = 2 * h + 1;
        std::uint16_t* const row = counts.data() + h * KeyLength;
        for (std::size_t i = 0; i < KeyLength; ++i) {
            // Start = j - i * step, mod 256: the map of this step that takes
            // position i of key 1 to position j of key 2.
            const std::size_t offset = KeyLength - ((i * step) & 0xFF);
            const std::uint8_t v = key1[i];
            for (std::size_t k = first[v]; k < first[v + 1u]; ++k)
                ++row[(positions[k] + offset) & 0xFF];
        }
    }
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

CountMethod CheaperCountMethod(const TKeyTable& key1, const TKeyTable& key2)
{
    // Measured by keycmp_bench: the votes cost about one addition of the
    // sweep's vectors each... see docs/benchmarks.md.
    constexpr std::size_t sweepPairs = 2048;
    return EqualPairs(key1, key2) <= sweepPairs ? CountMethod::Votes : CountMethod::Sweep;
}

void CountMaps(const TKeyTable& key1, const TKeyTable& key2, CountMethod method, MapCounts& counts)
{
    if (method == CountMethod::Votes)
        CountByVotes(key1, key2, counts);
    else
        CountBySweep(key1, key2, counts);
}
