// The byte-compare path, written once and compiled by Highway for every
// instruction set it serves: SSSE3, SSE4, AVX2 and AVX-512 on x86-64, NEON,
// SVE and SVE2 on arm64, and a one-lane fallback for processors with none
// of them. foreach_target.h compiles this file once per target, each time
// into a namespace of its own with that target's instruction flags, so no
// inline function compiled for a wider processor can reach a caller on a
// plainer one.
//
// A column is compared with four rows at once: its bytes are loaded once
// per vector and compared with the same bytes of each row.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "RowScanHighway.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include <hwy/highway.h>

#include "KernelPaths.h"

#include <cstddef>
#include <cstdint>

HWY_BEFORE_NAMESPACE();
namespace keykernel {
namespace HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

constexpr unsigned SubRows = 4;
// The four counts of a sub-block travel in one 64-bit word, a 16-bit field
// per row (row i at bit 16 i): a count is at most 256, so a field can take
// 0x7FFF - best and still not carry into the next, and its top bit is set
// exactly when the count beats that best.
constexpr std::uint64_t FieldTops = 0x8000800080008000ull;
// The bar of four rows that have all reached a full agreement.
constexpr std::uint64_t SilentBar = 0x7EFF7EFF7EFF7EFFull;

std::uint64_t BarOf(const std::uint16_t* best)
{
    std::uint64_t bar = 0;
    for (unsigned i = 0; i < SubRows; ++i)
        bar |= std::uint64_t{0x7FFFu - best[i]} << (16 * i);
    return bar;
}

#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3

// AVX-512 compares into mask registers, and turning a mask back into a
// vector to subtract it takes the same port as the compare: counting the
// mask's bits on the scalar side is faster there.
HWY_INLINE std::uint64_t Counts4(const std::uint8_t* const* row, const std::uint8_t* column)
{
    const hn::ScalableTag<std::uint8_t> d;
    const std::size_t lanes = hn::Lanes(d);
    std::uint64_t c0 = 0, c1 = 0, c2 = 0, c3 = 0;
    for (std::size_t j = 0; j < KeyLength; j += lanes) {
        const auto v = hn::LoadU(d, column + j);
        c0 += hn::CountTrue(d, hn::Eq(v, hn::LoadU(d, row[0] + j)));
        c1 += hn::CountTrue(d, hn::Eq(v, hn::LoadU(d, row[1] + j)));
        c2 += hn::CountTrue(d, hn::Eq(v, hn::LoadU(d, row[2] + j)));
        c3 += hn::CountTrue(d, hn::Eq(v, hn::LoadU(d, row[3] + j)));
    }
    return c0 | c1 << 16 | c2 << 32 | c3 << 48;
}

#else

// A match is all ones, -1, so subtracting it counts it in an 8-bit lane.
HWY_INLINE std::uint64_t Counts4(const std::uint8_t* const* row, const std::uint8_t* column)
{
    const hn::ScalableTag<std::uint8_t> d;
    const hn::Repartition<std::uint64_t, decltype(d)> d64;
    // Highway's vectors are a power of two of at most 256 bytes, so they
    // tile a row. An 8-bit lane holds 255 matches: vectors of two lanes or
    // more sweep the row in one pass, the one-lane fallback in two.
    const std::size_t lanes = hn::Lanes(d);
    const std::size_t pass = lanes >= 2 ? KeyLength : KeyLength / 2;
    auto packed = hn::Zero(d64);
    for (std::size_t start = 0; start < KeyLength; start += pass) {
        auto c0 = hn::Zero(d);
        auto c1 = c0, c2 = c0, c3 = c0;
        // Unrolled, the loads of 16-byte vectors take their offsets from the
        // instruction, and the loop's own count and branch go.
        HWY_UNROLL(16)
        for (std::size_t j = start; j < start + pass; j += lanes) {
            const auto v = hn::LoadU(d, column + j);
            c0 = hn::Sub(c0, hn::VecFromMask(d, hn::Eq(v, hn::LoadU(d, row[0] + j))));
            c1 = hn::Sub(c1, hn::VecFromMask(d, hn::Eq(v, hn::LoadU(d, row[1] + j))));
            c2 = hn::Sub(c2, hn::VecFromMask(d, hn::Eq(v, hn::LoadU(d, row[2] + j))));
            c3 = hn::Sub(c3, hn::VecFromMask(d, hn::Eq(v, hn::LoadU(d, row[3] + j))));
        }
        // A row's count is at most 256, so the four rows share the 64-bit
        // lanes in 16-bit fields, and one sum over the lanes adds up all four.
        packed = hn::Add(packed, hn::Or(hn::Or(hn::SumsOf8(c0), hn::ShiftLeft<16>(hn::SumsOf8(c1))),
                                        hn::Or(hn::ShiftLeft<32>(hn::SumsOf8(c2)), hn::ShiftLeft<48>(hn::SumsOf8(c3)))));
    }
    return hn::GetLane(hn::SumOfLanes(d64, packed));
}

#endif

} // namespace

void ScanRowsHighway(const TPermTable& rows, const TPermTable& columns, unsigned first, unsigned count,
                     RowRecords* out)
{
    // Rows of a block sit in L1; each tile of columns is read from L2 once
    // per sub-block instead of from memory once per row.
    constexpr unsigned BlockRows = 32;
    constexpr unsigned TileColumns = 512;
    static_assert(PermRowCount % TileColumns == 0);
    constexpr std::uint16_t Full = KeyLength;

    for (unsigned blockFirst = 0; blockFirst < count; blockFirst += BlockRows) {
        const unsigned blockCount = count - blockFirst < BlockRows ? count - blockFirst : BlockRows;
        const unsigned subBlocks = (blockCount + SubRows - 1) / SubRows;
        // A best of 256 can never be beaten, which both ends a row at its
        // first full agreement and silences padding rows.
        std::uint16_t best[BlockRows];
        for (unsigned r = 0; r < BlockRows; ++r)
            best[r] = r < blockCount ? 0 : Full;
        for (unsigned r = 0; r < blockCount; ++r)
            out[blockFirst + r].size = 0;

        for (unsigned tile = 0; tile < PermRowCount; tile += TileColumns) {
            for (unsigned s = 0; s < subBlocks; ++s) {
                std::uint16_t* subBest = best + s * SubRows;
                std::uint64_t bar = BarOf(subBest);
                if (bar == SilentBar)
                    continue;
                const std::uint8_t* row[SubRows];
                for (unsigned i = 0; i < SubRows; ++i) {
                    // Padding rows repeat a real row; their best of 256 keeps them silent.
                    const unsigned local = s * SubRows + i < blockCount ? s * SubRows + i : s * SubRows;
                    row[i] = rows[first + blockFirst + local];
                }
                for (unsigned column = tile; column < tile + TileColumns; ++column) {
                    const std::uint64_t counts = Counts4(row, columns[column]);
                    const std::uint64_t beats = (counts + bar) & FieldTops;
                    if (beats == 0) [[likely]]
                        continue;
                    for (unsigned i = 0; i < SubRows; ++i) {
                        if ((beats >> (16 * i + 15) & 1) == 0)
                            continue;
                        const auto common = static_cast<std::uint16_t>(counts >> (16 * i) & 0xFFFF);
                        RowRecords& records = out[blockFirst + s * SubRows + i];
                        records.items[records.size++] = {static_cast<std::uint16_t>(column), common};
                        subBest[i] = common;
                    }
                    bar = BarOf(subBest);
                    if (bar == SilentBar)
                        break;
                }
            }
        }
    }
}

} // namespace HWY_NAMESPACE
} // namespace keykernel
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace keykernel {

HWY_EXPORT(ScanRowsHighway);

std::int64_t HighwayTargets() { return HWY_TARGETS; }

void ScanRowsHighway(std::int64_t target, const TPermTable& rows, const TPermTable& columns, unsigned first,
                     unsigned count, RowRecords* out)
{
    // HWY_DYNAMIC_DISPATCH indexes the table by the processor's best target;
    // a scanner names its own target, so that every target this processor
    // runs can be tested and timed side by side, each on its own thread.
    hwy::ChosenTarget pinned;
    pinned.Update(target);
    HWY_DISPATCH_TABLE(ScanRowsHighway)[pinned.GetIndex()](rows, columns, first, count, out);
}

} // namespace keykernel

#endif
