#include "PairResult.h"

#include <algorithm>

PairResult ResultFromMapCounts(const MapCounts& counts, bool withTies)
{
    PairResult result;
    // A block's largest count, which the compiler finds a vector at a time,
    // tells whether any of its rows beats the best so far.
    constexpr std::size_t Block = 64;
    for (std::size_t block = 0; block < PermRowCount && result.bestCount != KeyLength; block += Block) {
        std::uint16_t largest = 0;
        for (std::size_t n = block; n < block + Block; ++n)
            largest = std::max(largest, counts[n]);
        if (largest <= result.bestCount)
            continue;
        for (std::size_t n = block; n < block + Block; ++n) {
            // Strictly greater, as the search's walk has it: a tie goes to
            // the row met first.
            if (counts[n] <= result.bestCount)
                continue;
            result.bestCount = counts[n];
            result.row = static_cast<PermIndex>(n);
            result.progress.push_back({0, result.row, result.bestCount});
            if (result.bestCount == KeyLength)
                break;
        }
    }
    if (withTies && result.bestCount != 0)
        for (std::size_t n = 0; n < PermRowCount; ++n)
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
