#pragma once

#include "Exception.h"

#include <QString>

#include <cstdint>

// Integers to and from decimal text. Texts are single-byte: every character
// is one byte of the file it came from.
QString IntToStr(std::int64_t value);

// The error of a line that is not an integer by the key-file syntax:
// "'<line>' is not a valid integer value".
Exception InvalidIntegerError(const QString& line);
