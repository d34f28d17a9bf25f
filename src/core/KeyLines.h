#pragma once

#include "KeyTable.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// What the first 256 lines of a key's view make of the key: all of it, when
// every one of them is an integer, or else nothing, and which line is the
// first that is not one. Entry i is the low 8 bits of line i's integer.
struct KeyFromLines {
    std::optional<TKeyTable> key;
    // Only meaningful without a key.
    std::size_t firstBadLine = 0;
};

// `lineAt(i)` gives line i as the view hands it out: without its break, at
// most MaxLineLength characters, and empty past the last line.
KeyFromLines ReadKeyFromLines(const std::function<std::string(std::size_t)>& lineAt);
