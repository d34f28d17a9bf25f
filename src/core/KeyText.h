#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// How file contents become the text of a view: single-byte characters taken
// as they are, the text ending at the first NUL byte, and CR LF, a lone LF
// and a lone CR each ending one line.

// The part of a file's bytes that is its text: all of it before the first
// NUL byte, if any.
std::string_view TextOfFile(std::string_view bytes);

// The text with every line end (CR LF, LF or CR) as one '\n'.
std::string NormaliseLineBreaks(std::string_view text);

// The first `count` lines of a text whose line ends are '\n', each without
// its end; a text that ends with a line end has an empty line after it, as a
// view shows one.
std::vector<std::string_view> FirstLines(std::string_view text, std::size_t count);

// A line is handed to the integer conversion with at most this many
// characters, however long it is in the view.
inline constexpr std::size_t MaxLineLength = 4096;
