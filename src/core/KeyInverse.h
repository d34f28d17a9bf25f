#pragma once

#include "SymbolKey.h"

#include <cstddef>
#include <optional>

// The inverse of a key that is a permutation: with the key's symbols in
// ascending order s_0 < s_1 < ..., entry r of the inverse is s_j where entry
// j of the key is s_r. For a key of the integers 0..size-1 that is
// inv[key[j]] = j; for a keyed alphabet of A to Z, the alphabet's other
// form. A key with an entry not known, or a symbol twice, has none.
struct KeyInverse {
    std::optional<SymbolKey> inverse;
    // Without an inverse: the first position not known, if that came first;
    // otherwise the first symbol met twice, at positions `first` and `second`.
    std::optional<std::size_t> unknownAt;
    std::size_t first = 0;
    std::size_t second = 0;
};

KeyInverse InvertKey(const SymbolKey& key);
