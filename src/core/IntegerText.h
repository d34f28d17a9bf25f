#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Reads a whole line of a key file as a 32-bit integer. Accepted: leading
// spaces (code 32 only), then either an optional sign and decimal digits in
// the signed 32-bit range, or a hex prefix ($, x, X, 0x, 0X) and at most
// eight significant hex digits read as a signed 32-bit pattern. Anything
// else, a trailing blank included, gives no value.
std::optional<std::int32_t> ParseInteger(std::string_view text);
