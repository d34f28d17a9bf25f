#pragma once

#include "Exception.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Integers to and from decimal text. Texts are single-byte: every character
// is one byte of the file it came from.
QString IntToStr(std::int64_t value);

// The message of a line that is not an integer by the key-file syntax,
// "'<line>' is not a valid integer value", the line's bytes as they are.
std::string InvalidIntegerText(std::string_view line);
// The error of such a line as the window's view gives it, each character
// one byte.
Exception InvalidIntegerError(const QString& line);
// The same for line `index` (from 0) of a file, whose bytes keycmp shows.
Exception InvalidIntegerError(std::string_view line, std::size_t index);
