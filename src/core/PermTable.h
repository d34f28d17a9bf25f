#pragma once

#include "KeyTable.h"

#include <cstddef>
#include <cstdint>

// Every re-indexing of a key by an affine map of its positions:
// row n holds key[(Start + i * Step) mod 256] at entry i, where the low byte
// of n is the start and its high byte h gives the odd step 2h + 1.
inline constexpr std::size_t PermRowCount = 32768;
using PermIndex = std::uint16_t;
using TPermRow = std::uint8_t[KeyLength];
using TPermTable = TPermRow[PermRowCount];

// The tables are large static arrays, reserved for the whole run. On ELF
// systems this alignment lets them sit on whole huge pages; PE/COFF caps the
// alignment of static data at 8192 bytes, and Windows gives no huge pages
// without a privilege, so there a page, which still keeps every row on its
// own cache lines.
#ifdef _WIN32
inline constexpr std::size_t PermTableAlignment = 4096;
#else
inline constexpr std::size_t PermTableAlignment = std::size_t{2} << 20;
#endif

constexpr std::uint8_t PermStart(PermIndex row) { return static_cast<std::uint8_t>(row & 0xFF); }
constexpr std::uint8_t PermStep(PermIndex row) { return static_cast<std::uint8_t>(((row >> 8) << 1) | 1); }

void BuildPermTable(const TKeyTable& key, TPermTable& table);
// One row of that table alone.
void BuildPermRow(const TKeyTable& key, PermIndex row, TPermRow& out);

// Asks the kernel to back a static table with huge pages, which saves the
// first-touch cost of thousands of small pages. Only a hint: it may do nothing.
void AdviseHugePages(void* table, std::size_t bytes);
