#pragma once

#include "KeyTable.h"
#include "SymbolKey.h"

#include <cstddef>
#include <filesystem>
#include <string>

// A key file read as the window loads one: the text its view takes, and the
// key from that text's first 256 lines, with the window's own messages.

// The most text a view holds, in characters: far above any key file or
// result list, and small enough that even a single wrapped line of that
// length loads in about a second.
inline constexpr std::size_t ViewCapacity = 1024 * 1024;

// The text a view takes from a file: up to its first NUL byte, every line
// break one '\n'. Raises "Cannot open file <path>" or, above the view's
// capacity, "Text exceeds memo capacity".
std::string ReadViewText(const std::filesystem::path& path);
// The same from standard input, read to its end; its messages name "-".
std::string ReadViewTextOfStandardInput();

// The key from the first 256 lines of a view's text, as the window takes it
// from the view after a load. Raises "'<line>' is not a valid integer value"
// for the first line that is not an integer, with that line's number and
// bytes in its detail.
TKeyTable KeyOfViewText(const std::string& text);

// A file named on keycmp's command line, read to its end whatever it is
// (InputFile.h); "-" is standard input. The messages' detail gives the
// system's reason where the file cannot be opened or read.
TKeyTable ReadKeyFile(const std::filesystem::path& path);

// A key file as keycmp reads it, of `size` entries, "?" for an entry not
// known, or one line of letters (SymbolKeyLines.h). Raises the messages of
// ReadKeyFile, and for a line of letters of another length "'<line>' holds
// <n> symbols, not <size>", for a key of no known entry "No entry of the key
// is known".
SymbolKey ReadSymbolKeyFile(const std::filesystem::path& path, std::size_t size);

// The inverse of a key (KeyInverse.h). Raises, for a key that has none,
// which line (or which character of a line of letters) is not known, or
// which value stands on two of them.
SymbolKey InverseOfKey(const SymbolKey& key);
