#pragma once

#include "KeyTable.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>

// A key as keycmp reads one: `size` entries (2..256), each a symbol or not
// known. Symbols are compared for equality alone: the integers 0..size-1 of
// a key of lines, or the characters of a key written as one line of letters.
struct SymbolKey {
    std::size_t size = KeyLength;
    // Only meaningful where `known` is set.
    std::array<std::uint8_t, KeyLength> values{};
    std::bitset<KeyLength> known;
    // Written as one line of symbols, which --show draws as they were written.
    bool letters = false;

    bool full() const { return known.count() == size; }
};

inline SymbolKey SymbolKeyOf(const TKeyTable& key)
{
    SymbolKey out;
    out.values = key;
    out.known.set();
    return out;
}

// The 256-entry key the window compares, for a key of 256 known entries.
inline std::optional<TKeyTable> WholeKey(const SymbolKey& key)
{
    if (key.size != KeyLength || !key.full())
        return std::nullopt;
    return key.values;
}
