#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// Two positions in a batch's list of keys: the pair's first key and its
// second.
struct KeyPair {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    friend bool operator==(const KeyPair&, const KeyPair&) = default;
};

// A run of pairs or of keys by their numbers, from begin up to, not
// including, end.
struct Span {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    bool contains(std::uint64_t n) const { return begin <= n && n < end; }
    friend bool operator==(const Span&, const Span&) = default;
};

// The K-th of N slices of a batch (--shard K/N), K from 1.
struct Shard {
    std::uint64_t index = 1;
    std::uint64_t count = 1;
};

// "K/N" with 1 <= K <= N, in decimal digits alone; nothing otherwise.
std::optional<Shard> ParseShard(std::string_view text);

// A batch's pairs, numbered 0, 1, ... in the order keycmp writes them, from
// the number of keys alone, so that a slice of them is the same pairs on
// every machine whatever its files hold.
class BatchPairs {
public:
    // Each of the first `first` keys against each of the `second` keys after
    // them, first key by first key, each against the second set in its
    // order. KEY1 against each KEY2 is the first set of one key.
    static BatchPairs TwoSets(std::uint64_t first, std::uint64_t second);
    // Every pair i < j of `keys` keys, each once: the first with each later
    // one, then the second, ...
    static BatchPairs AllPairs(std::uint64_t keys);

    std::uint64_t size() const;
    KeyPair at(std::uint64_t index) const;
    // The pair after this one, in order.
    KeyPair after(KeyPair pair) const;
    // Spans that hold the positions of every key the pairs of a span name:
    // as first keys, and as second keys (for pairs of more than one first
    // key, every second key those first keys can meet).
    std::array<Span, 2> keysOf(Span pairs) const;

private:
    BatchPairs(bool all, std::uint64_t first, std::uint64_t second) : all_(all), first_(first), second_(second) {}
    // The pairs before first key i, for AllPairs.
    std::uint64_t rowStart(std::uint64_t i) const;

    bool all_;
    std::uint64_t first_;
    std::uint64_t second_;
};

// The pairs of slice K of N: whole runs in order, so that the slices joined
// in order K = 1..N are one run's pairs, each in exactly one slice, and the
// first (pairs mod N) slices one pair more than the others.
Span ShardPairs(std::uint64_t pairs, Shard shard);
