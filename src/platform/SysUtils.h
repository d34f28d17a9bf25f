#pragma once

#include <QString>

#include <cstdint>

// Integers to and from decimal text. Texts are single-byte: every character
// is one byte of the file it came from.
QString IntToStr(std::int64_t value);

// Converts a whole line by the key-file integer syntax; raises an Exception
// "'<line>' is not a valid integer value" for anything else.
std::int32_t StrToInt(const QString& text);
