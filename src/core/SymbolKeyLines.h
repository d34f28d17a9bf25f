#pragma once

#include "SymbolKey.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// What a key file's lines make of a key of `size` entries, as keycmp reads
// one (the window reads its keys by KeyLines.h alone):
// - one line of `size` symbols, each character one entry, when the first
//   line is neither an integer nor "?" and no second line follows (an empty
//   one counts as none): a letter alphabet such as a keyed A to Z;
// - otherwise `size` lines, each an integer, whose value is taken mod size
//   (for 256 its low byte, as the window takes it), or "?".
// A "?" line, or a "?" among the symbols, is an entry not known. A key must
// know one entry at least.
struct SymbolKeyFromLines {
    enum Fault { None, NotAnInteger, WrongLength, NothingKnown };

    std::optional<SymbolKey> key;
    Fault fault = None;
    // NotAnInteger: the first line that is neither an integer nor "?".
    std::size_t badLine = 0;
};

// `lineAt(i)` gives line i as KeyLines.h has it. For 256, a first line
// whose length is not 256 is read as an integer line, as the window reads
// it: one line of letters is a key of 256 only when it has 256 of them.
SymbolKeyFromLines ReadSymbolKeyFromLines(const std::function<std::string(std::size_t)>& lineAt, std::size_t size);

// The line of symbols a key of letters is written as, "?" where not known.
std::string SymbolLine(const SymbolKey& key);
