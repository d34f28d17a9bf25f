/*
 * Maps the number of a pair to the two key positions it stands for, and cuts a batch's numbers
 * into slices, by arithmetic on the counts of keys. One class serves both kinds of batch: all_
 * picks the triangle i < j of one list or the rectangle of two sets, whose second keys are
 * numbered on from first_. at() works a pair out from its number, after() steps to the next
 * without that search, and keysOf() calls at() on both ends of a span.
 */
#include "BatchPairs.h"

#include <charconv>

std::optional<Shard> ParseShard(std::string_view text)
{
    const auto slash = text.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    // from_chars takes no sign and no blank, and the whole of each side
    // must be its number.
    const auto number = [](std::string_view digits) -> std::optional<std::uint64_t> {
        std::uint64_t n = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
            return std::nullopt;
        return n;
    };
    const auto index = number(text.substr(0, slash));
    const auto count = number(text.substr(slash + 1));
    // 1 <= index <= count also rules out a count of 0, by which ShardPairs would divide.
    if (!index || !count || *index < 1 || *index > *count)
        return std::nullopt;
    return Shard{*index, *count};
}

BatchPairs BatchPairs::TwoSets(std::uint64_t first, std::uint64_t second)
{
    return BatchPairs(false, first, second);
}

BatchPairs BatchPairs::AllPairs(std::uint64_t keys)
{
    return BatchPairs(true, keys, keys);
}

// Rows have n - 1, n - 2, ... pairs; i (n - 1) stays within 64 bits for any
// list of keys that fits in memory.
std::uint64_t BatchPairs::rowStart(std::uint64_t i) const
{
    // With 4 keys the rows start at 0, 3 and 5, and i = 3 gives 6, the total.
    return i * (first_ - 1) - i * (i - 1) / 2;
}

std::uint64_t BatchPairs::size() const
{
    // The last key has no later one, so its row start is the total; below 2 keys there is no pair,
    // and with none first_ - 1 would wrap.
    if (all_)
        return first_ < 2 ? 0 : rowStart(first_ - 1);
    return first_ * second_;
}

KeyPair BatchPairs::at(std::uint64_t index) const
{
    if (!all_)
        return {index / second_, first_ + index % second_};
    // The last row that starts at or before the index.
    std::uint64_t low = 0;
    // The index must be below size(), which is where row first_ - 1 starts, so low's row starts at
    // or before the index and high's after it throughout. With 4 keys, index 4 narrows to low = 1,
    // whose row starts at 3, and gives {1, 3}.
    std::uint64_t high = first_ - 1;
    while (high - low > 1) {
        const std::uint64_t middle = low + (high - low) / 2;
        (rowStart(middle) <= index ? low : high) = middle;
    }
    return {low, low + 1 + (index - rowStart(low))};
}

KeyPair BatchPairs::after(KeyPair pair) const
{
    if (!all_)
        return pair.second + 1 < first_ + second_ ? KeyPair{pair.first, pair.second + 1} : KeyPair{pair.first + 1, first_};
    return pair.second + 1 < first_ ? KeyPair{pair.first, pair.second + 1} : KeyPair{pair.first + 1, pair.first + 2};
}

std::array<Span, 2> BatchPairs::keysOf(Span pairs) const
{
    // An empty span has no last pair, and end - 1 could wrap.
    if (pairs.begin >= pairs.end)
        return {};
    const KeyPair front = at(pairs.begin);
    const KeyPair back = at(pairs.end - 1);
    const Span firsts{front.first, back.first + 1};
    if (front.first == back.first)
        return {firsts, Span{front.second, back.second + 1}};
    return {firsts, all_ ? Span{front.first + 1, first_} : Span{first_, first_ + second_}};
}

Span ShardPairs(std::uint64_t pairs, Shard shard)
{
    const std::uint64_t each = pairs / shard.count;
    const std::uint64_t longer = pairs % shard.count;
    // The first `longer` slices take one pair more: 10 pairs in 4 slices start at 0, 3, 6 and 8.
    const auto start = [&](std::uint64_t k) { return k * each + (k < longer ? k : longer); };
    return {start(shard.index - 1), start(shard.index)};
}
