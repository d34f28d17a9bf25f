#include "PairResult.h"

#include "AffineMaps.h"

#include <algorithm>
#include <bitset>
#include <optional>
#include <utility>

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

namespace {

// Two keys of 256 entries whose every map counts as the pair's: an entry
// not known agrees with nothing, and neither does a value that the other
// key's known entries never hold, so each key's unknown entries take one
// such value, a different one for each key. None where no such values are
// left; then one key knows 255 values or more, each of the other's entries
// meets one or two of them, and the votes are cheap anyway.
std::optional<std::pair<TKeyTable, TKeyTable>> WholeKeysCountingAlike(const SymbolKey& key1, const SymbolKey& key2)
{
    std::bitset<256> values1, values2;
    for (std::size_t i = 0; i < KeyLength; ++i) {
        values1[key1.values[i]] = values1[key1.values[i]] || key1.known[i];
        values2[key2.values[i]] = values2[key2.values[i]] || key2.known[i];
    }
    const auto freeValue = [](const std::bitset<256>& taken) -> std::optional<std::uint8_t> {
        for (std::size_t v = 0; v < 256; ++v)
            if (!taken[v])
                return static_cast<std::uint8_t>(v);
        return std::nullopt;
    };
    const std::optional<std::uint8_t> fill1 = freeValue(values2);
    if (fill1)
        values1[*fill1] = true;
    const std::optional<std::uint8_t> fill2 = freeValue(values1);
    if ((!fill1 && !key1.full()) || (!fill2 && !key2.full()))
        return std::nullopt;
    std::pair<TKeyTable, TKeyTable> whole{key1.values, key2.values};
    for (std::size_t i = 0; i < KeyLength; ++i) {
        if (!key1.known[i])
            whole.first[i] = *fill1;
        if (!key2.known[i])
            whole.second[i] = *fill2;
    }
    return whole;
}

} // namespace

PairResult CompareKeys(const SymbolKey& key1, const SymbolKey& key2, bool withTies)
{
    const AffineMaps& maps = AffineMaps::OfSize(key1.size);
    PairResult result;
    if (const std::optional<TKeyTable> whole1 = WholeKey(key1), whole2 = WholeKey(key2); whole1 && whole2)
        return ComparePair(*whole1, *whole2, withTies);
    if (const auto whole = key1.size == KeyLength ? WholeKeysCountingAlike(key1, key2) : std::nullopt) {
        // Counted as whole keys are, the cheaper way for them.
        result = ComparePair(whole->first, whole->second, withTies);
    } else {
        MapCounts counts;
        const std::span<std::uint16_t> rows(counts.data(), maps.rows());
        CountMapsByVotes(key1, key2, rows);
        result = ResultFromCounts(rows, key1.size, withTies);
    }
    std::uint16_t known = 0;
    for (std::size_t i = 0; i < key1.size; ++i)
        known = static_cast<std::uint16_t>(known + (key1.known[i] && key2.known[maps.position(result.row, i)]));
    result.known = known;
    return result;
}
