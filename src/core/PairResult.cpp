#include "PairResult.h"

#include "AffineMaps.h"
#include "ButterflyCounts.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// The first of the counts from `from` up to `end` above `best`, `end` if
// none: 16 at a time, which the architecture's baseline vectors compare at
// once (as signed 16-bit lanes, which every count up to 256 fits).
const std::uint16_t* FirstAbove(const std::uint16_t* from, const std::uint16_t* end, std::uint16_t best)
{
    typedef std::int16_t Lanes __attribute__((vector_size(16)));
    constexpr std::size_t Chunk = 2 * sizeof(Lanes) / sizeof(std::uint16_t);
    const Lanes bar = Lanes{} + static_cast<std::int16_t>(best);
    for (; end - from >= static_cast<std::ptrdiff_t>(Chunk); from += Chunk) {
        Lanes low, high;
        std::memcpy(&low, from, sizeof low);
        std::memcpy(&high, from + Chunk / 2, sizeof high);
        const Lanes above = (low > bar) | (high > bar);
        std::uint64_t halves[2];
        std::memcpy(halves, &above, sizeof halves);
        if (halves[0] | halves[1])
            break;
    }
    while (from != end && *from <= best)
        ++from;
    return from;
}

// The result from `size` counts by blocks of `block`, `largest` the largest
// count of each, in row order: a block whose largest does not beat the best
// so far holds no line, and one whose largest is not the best no tie.
// blockCounts(b) gives block b's counts, read before it is asked again.
template <class BlockCounts>
PairResult ResultFromBlocks(std::size_t size, std::size_t full, bool withTies, std::span<const std::uint16_t> largest,
                            std::size_t block, BlockCounts blockCounts)
{
    PairResult result;
    const auto blockEnd = [&](std::size_t b) { return std::min(block, size - b * block); };
    // The blocks that beat the best so far are found as the rows in them are.
    const std::uint16_t* const last = largest.data() + largest.size();
    for (const std::uint16_t* top = largest.data();
         result.bestCount != full && (top = FirstAbove(top, last, result.bestCount)) != last; ++top) {
        const std::size_t b = static_cast<std::size_t>(top - largest.data());
        const std::uint16_t* const first = blockCounts(b);
        const std::uint16_t* const end = first + blockEnd(b);
        // Strictly greater, as the search's walk has it: a tie goes to the
        // row met first.
        for (const std::uint16_t* at = first;
             result.bestCount != full && (at = FirstAbove(at, end, result.bestCount)) != end; ++at) {
            result.bestCount = *at;
            result.row = static_cast<PermIndex>(b * block + static_cast<std::size_t>(at - first));
            result.progress.push_back({0, result.row, result.bestCount});
        }
    }
    if (withTies && result.bestCount != 0)
        for (std::size_t b = 0; b < largest.size(); ++b)
            if (largest[b] == result.bestCount) {
                const std::uint16_t* const first = blockCounts(b);
                for (std::size_t k = 0; k < blockEnd(b); ++k)
                    if (first[k] == result.bestCount)
                        result.ties.push_back(static_cast<PermIndex>(b * block + k));
            }
    return result;
}

} // namespace

PairResult ResultFromMapCounts(const MapCounts& counts, bool withTies)
{
    return ResultFromCounts(counts, KeyLength, withTies);
}

PairResult ResultFromButterflyCounts(const ButterflyCounts& counts, const TKeyTable& key1, const TKeyTable& key2,
                                     bool withTies)
{
    std::uint16_t step[KeyLength];
    return ResultFromBlocks(PermRowCount, KeyLength, withTies, counts.maxima, KeyLength, [&](std::size_t h) {
        StepCounts(counts, key1, key2, h, step);
        return static_cast<const std::uint16_t*>(step);
    });
}

PairResult ResultFromCounts(std::span<const std::uint16_t> counts, std::size_t size, bool withTies)
{
    // Blocks' largest counts, which the compiler finds a vector at a time.
    constexpr std::size_t Block = 64;
    std::array<std::uint16_t, PermRowCount / Block> largest{};
    const std::size_t blocks = (counts.size() + Block - 1) / Block;
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t end = std::min((b + 1) * Block, counts.size());
        std::uint16_t most = 0;
        for (std::size_t n = b * Block; n < end; ++n)
            most = std::max(most, counts[n]);
        largest[b] = most;
    }
    return ResultFromBlocks(counts.size(), size, withTies, std::span(largest).first(blocks), Block,
                            [&](std::size_t b) { return counts.data() + b * Block; });
}

PairResult ComparePair(const TKeyTable& key1, const TKeyTable& key2, bool withTies)
{
    const CountMethod method = CheaperCountMethod(key1, key2);
    if (method == CountMethod::Butterflies) {
        ButterflyCounts counts;
        CountByButterflies(key1, key2, FastestButterflyPath(), counts);
        return ResultFromButterflyCounts(counts, key1, key2, withTies);
    }
    MapCounts counts;
    CountMaps(key1, key2, method, counts);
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
