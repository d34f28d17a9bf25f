#include "PairResult.h"

PairResult ResultFromMapCounts(const MapCounts& counts, bool withTies)
{
    PairResult result;
    for (std::size_t n = 0; n < PermRowCount; ++n) {
        // Strictly greater, as the search's walk has it: a tie goes to the
        // row met first.
        if (counts[n] <= result.bestCount)
            continue;
        result.bestCount = counts[n];
        result.row = static_cast<PermIndex>(n);
        result.progress.push_back({0, result.row, result.bestCount});
        if (result.bestCount == KeyLength)
            break;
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
