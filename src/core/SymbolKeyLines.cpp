/*
 * Reads a key from lines fetched through a callback, either as one line of symbols or as one
 * integer a line. The first line, and where needed the second, decides the form. Both forms end in
 * Known, which refuses a key with no known entry, and SymbolLine turns a key back into symbols.
 */
#include "SymbolKeyLines.h"

#include "IntegerText.h"

#include <cstdint>

namespace {

constexpr char Unknown = '?';

bool IsUnknown(const std::string& line) { return line.size() == 1 && line[0] == Unknown; }

SymbolKeyFromLines Known(SymbolKey key)
{
    if (key.known.none())
        return {std::nullopt, SymbolKeyFromLines::NothingKnown};
    return {key};
}

SymbolKeyFromLines FromLetters(const std::string& line, std::size_t size)
{
    if (line.size() != size)
        return {std::nullopt, SymbolKeyFromLines::WrongLength};
    SymbolKey key;
    key.size = size;
    key.letters = true;
    for (std::size_t i = 0; i < size; ++i) {
        key.values[i] = static_cast<std::uint8_t>(line[i]);
        key.known[i] = line[i] != Unknown;
    }
    return Known(key);
}

} // namespace

SymbolKeyFromLines ReadSymbolKeyFromLines(const std::function<std::string(std::size_t)>& lineAt, std::size_t size)
{
    const std::string first = lineAt(0);
    // For sizes other than 256 a line of the wrong length still goes to FromLetters, which reports
    // WrongLength.
    if (!IsUnknown(first) && !ParseInteger(first) && lineAt(1).empty() && (size != KeyLength || first.size() == size))
        return FromLetters(first, size);

    SymbolKey key;
    key.size = size;
    // Signed, so that negative values reduce correctly: -1 with size 26 leaves -1, and adding 26
    // makes it 25.
    const auto modulus = static_cast<std::int64_t>(size);
    for (std::size_t i = 0; i < size; ++i) {
        const std::string line = i == 0 ? first : lineAt(i);
        if (IsUnknown(line))
            continue;
        const auto value = ParseInteger(line);
        if (!value)
            return {std::nullopt, SymbolKeyFromLines::NotAnInteger, i};
        // Mod size, never negative: for 256 the low byte of the 32-bit
        // value, as the window takes it.
        key.values[i] = static_cast<std::uint8_t>((*value % modulus + modulus) % modulus);
        key.known[i] = true;
    }
    return Known(key);
}

std::string SymbolLine(const SymbolKey& key)
{
    std::string line;
    for (std::size_t i = 0; i < key.size; ++i)
        line += key.known[i] ? static_cast<char>(key.values[i]) : Unknown;
    return line;
}
