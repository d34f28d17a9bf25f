#pragma once

// The row/column sweep shared by the byte-compare paths (SSE2 and AVX2).
// Each of those translation units includes this with its own instruction
// flags; everything is in an anonymous namespace so every unit keeps a
// private copy and the linker can never hand the AVX2 one to SSE2 code.

#include "KernelPaths.h"

#include <emmintrin.h>

namespace {

// Isa supplies Counts4(row0..row3, column) -> the four common counts as
// 32-bit lanes of an __m128i.
template <class Isa>
void ScanRowsByteCounts(const TPermTable& rows, const TPermTable& columns, unsigned first,
                        unsigned count, RowRecords* out)
{
    constexpr unsigned SubRows = 4;
    // Rows of a block sit in L1; each tile of columns is read from L2 once
    // per sub-block instead of from memory once per row.
    constexpr unsigned BlockRows = 32;
    constexpr unsigned TileColumns = 512;
    static_assert(PermRowCount % TileColumns == 0);

    for (unsigned blockFirst = 0; blockFirst < count; blockFirst += BlockRows) {
        const unsigned blockCount = count - blockFirst < BlockRows ? count - blockFirst : BlockRows;
        const unsigned subBlocks = (blockCount + SubRows - 1) / SubRows;
        // A best of 256 can never be beaten, which both ends a row at its
        // first full agreement and silences padding lanes.
        alignas(16) std::int32_t best[BlockRows];
        for (unsigned r = 0; r < BlockRows; ++r)
            best[r] = r < blockCount ? 0 : static_cast<std::int32_t>(KeyLength);
        for (unsigned r = 0; r < blockCount; ++r)
            out[blockFirst + r].size = 0;

        for (unsigned tile = 0; tile < PermRowCount; tile += TileColumns) {
            for (unsigned s = 0; s < subBlocks; ++s) {
                std::int32_t* subBest = best + s * SubRows;
                __m128i bar = _mm_load_si128(reinterpret_cast<const __m128i*>(subBest));
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(bar, _mm_set1_epi32(static_cast<int>(KeyLength)))) == 0xFFFF)
                    continue;
                const std::uint8_t* row[SubRows];
                for (unsigned i = 0; i < SubRows; ++i) {
                    // Padding lanes repeat a real row; their best of 256 keeps them silent.
                    const unsigned local = s * SubRows + i < blockCount ? s * SubRows + i : s * SubRows;
                    row[i] = rows[first + blockFirst + local];
                }
                for (unsigned column = tile; column < tile + TileColumns; ++column) {
                    const __m128i common = Isa::Counts4(row[0], row[1], row[2], row[3], columns[column]);
                    const int beats = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(common, bar)));
                    if (beats == 0) [[likely]]
                        continue;
                    alignas(16) std::int32_t lanes[SubRows];
                    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), common);
                    for (unsigned i = 0; i < SubRows; ++i) {
                        if ((beats >> i & 1) == 0)
                            continue;
                        RowRecords& records = out[blockFirst + s * SubRows + i];
                        records.items[records.size++] = {static_cast<std::uint16_t>(column),
                                                         static_cast<std::uint16_t>(lanes[i])};
                        subBest[i] = lanes[i];
                    }
                    bar = _mm_load_si128(reinterpret_cast<const __m128i*>(subBest));
                    if (_mm_movemask_epi8(_mm_cmpeq_epi32(bar, _mm_set1_epi32(static_cast<int>(KeyLength)))) == 0xFFFF)
                        break;
                }
            }
        }
    }
}

} // namespace
