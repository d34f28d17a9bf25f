/*
 * Inverts a key by ranking its distinct symbols through a table of positions, or reports what
 * first prevents it.
 */
#include "KeyInverse.h"

#include <array>
#include <cstdint>

KeyInverse InvertKey(const SymbolKey& key)
{
    constexpr std::size_t Unseen = KeyLength;
    std::array<std::size_t, 256> positionOf;
    positionOf.fill(Unseen);
    for (std::size_t j = 0; j < key.size; ++j) {
        if (!key.known[j])
            return {std::nullopt, j};
        std::size_t& seen = positionOf[key.values[j]];
        if (seen != Unseen)
            return {std::nullopt, std::nullopt, seen, j};
        seen = j;
    }
    // The symbols in ascending order, and each one's rank among them.
    std::array<std::uint8_t, KeyLength> ascending;
    std::array<std::uint8_t, 256> rank;
    std::size_t r = 0;
    for (std::size_t v = 0; v < 256; ++v)
        if (positionOf[v] != Unseen) {
            ascending[r] = static_cast<std::uint8_t>(v);
            rank[v] = static_cast<std::uint8_t>(r++);
        }
    SymbolKey inverse = key;
    // No symbol repeats, so the ranks fill entries 0 to size - 1 once each. For C A B they are 2,
    // 0, 1, which puts A, B, C there: the inverse is B C A.
    for (std::size_t j = 0; j < key.size; ++j)
        inverse.values[rank[key.values[j]]] = ascending[j];
    return {inverse, std::nullopt};
}
