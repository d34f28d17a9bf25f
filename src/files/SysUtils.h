#pragma once

#include "Exception.h"

#include <cstddef>
#include <string>
#include <string_view>

// Texts of key files are single-byte: every character is one byte of the
// file it came from, read as Latin-1; messages are UTF-8.

// The UTF-8 of a single-byte text, each byte the character of its code.
std::string Latin1ToUtf8(std::string_view text);

// The message of a line that is not an integer by the key-file syntax,
// "'<line>' is not a valid integer value", the line's bytes as they are.
std::string InvalidIntegerText(std::string_view line);
// The error of line `index` (from 0) of a file, its bytes single-byte
// characters in the message, and as they are in the detail, which keycmp
// shows.
Exception InvalidIntegerError(std::string_view line, std::size_t index);
