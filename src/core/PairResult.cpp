#include "PairResult.h"

#include "AffineMaps.h"

#include <algorithm>

PairResult ResultFromMapCounts(const MapCounts& counts, bool withTies)
{
    return ResultFromCounts(counts, KeyLength, withTies);
}

PairResult ResultFromCounts(std::span<const std::uint16_t> counts, std::size_t size, bool withTies)
{
    PairResult result;
    // A block's largest count, which the compiler finds a vector at a time,
    // tells whether any of its rows beats the best so far.
    constexpr std::size_t Block = 64;
    for (std::size_t block = 0; block < counts.size() && result.bestCount != size; block += Block) {
        const std::size_t end = std::min(block + Block, counts.size());
        std::uint16_t largest = 0;
        for (std::size_t n = block; n < end; ++n)
            largest = std::max(largest, counts[n]);
        if (largest <= result.bestCount)
            continue;
        for (std::size_t n = block; n < end; ++n) {
            // Strictly greater, as the search's walk has it: a tie goes to
            // the row met first.
            if (counts[n] <= result.bestCount)
                continue;
            result.bestCount = counts[n];
            result.row = static_cast<PermIndex>(n);
            result.progress.push_back({0, result.row, result.bestCount});
            if (result.bestCount == size)
                break;
        }
    }
    if (withTies && result.bestCount != 0)
        for (std::size_t n = 0; n < counts.size(); ++n)
            if (counts[n] == result.bestCount)
                result.ties.push_back(static_cast<PermIndex>(n));
    return result;
}

PairResult ComparePair(const TKeyTable& key1, const TKeyTable& key2, bool withTies)
{
    MapCounts counts;
    CountMaps(key1, key2, CheaperCountMethod(key1, key2), counts);
    return ResultFromMapCounts(counts, withTies);
}

PairResult CompareKeys(const SymbolKey& key1, const SymbolKey& key2, bool withTies)
{
    const std::optional<TKeyTable> whole1 = WholeKey(key1), whole2 = WholeKey(key2);
    if (whole1 && whole2)
        return ComparePair(*whole1, *whole2, withTies);
    const AffineMaps& maps = AffineMaps::OfSize(key1.size);
    MapCounts counts;
    const std::span<std::uint16_t> rows(counts.data(), maps.rows());
    CountMapsByVotes(key1, key2, rows);
    PairResult result = ResultFromCounts(rows, key1.size, withTies);
    std::uint16_t known = 0;
    for (std::size_t i = 0; i < key1.size; ++i)
        known = static_cast<std::uint16_t>(known + (key1.known[i] && key2.known[maps.position(result.row, i)]));
    result.known = known;
    return result;
}
