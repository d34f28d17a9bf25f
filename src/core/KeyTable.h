#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// A key: one byte value for each of the positions 0..255.
inline constexpr std::size_t KeyLength = 256;
using TKeyTable = std::array<std::uint8_t, KeyLength>;
