// The byte-compare path, written once and compiled by Highway for every
// instruction set it serves: SSSE3, SSE4, AVX2 and AVX-512 on x86-64, NEON,
// SVE and SVE2 on arm64, and a one-lane fallback for processors with none
// of them. foreach_target.h compiles this file once per target, each time
// into a namespace of its own with that target's instruction flags, so no
// inline function compiled for a wider processor can reach a caller on a
// plainer one.
//
// A row of the first table is compared with four columns at a time, from a
// tile of columns that stays in L1; with AVX2 the row stays in registers
// meanwhile, so that each compare loads only its 32 bytes of a column.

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

constexpr unsigned StepColumns = 4;
// The counts of a row against four columns travel in one 64-bit word, a
// 16-bit field per column (column i at bit 16 i): a count is at most 256, so
// a field can take 0x7FFF - best and still not carry into the next, and its
// top bit is set exactly when the count beats that best.
constexpr std::uint64_t FieldTops = 0x8000800080008000ull;

std::uint64_t BarOf(unsigned best) { return (0x7FFFu - best) * 0x0001000100010001ull; }

#if HWY_TARGET == HWY_AVX2

// AVX2's 8 vectors of a row take half of x86-64's 16 vector registers, and
// stay there from one step of columns to the next: each compare then loads
// only its column, 8 loads a pair where reading the row too took 10.
struct HeldRow {
    hn::Vec<hn::Full256<std::uint8_t>> v[KeyLength / 32];
};

HeldRow Hold(const std::uint8_t* row)
{
    const hn::Full256<std::uint8_t> d;
    HeldRow held;
    for (std::size_t k = 0; k < KeyLength / 32; ++k) {
        held.v[k] = hn::LoadU(d, row + 32 * k);
        // Short of registers, GCC would rather fold the row's loads into
        // the compares, and so load the row again at every step; a value
        // out of an asm statement it can only keep.
        asm("" : "+x"(held.v[k].raw));
    }
    return held;
}

template <class D>
HWY_INLINE hn::Vec<D> RowVector(D, const HeldRow& row, std::size_t j)
{
    return row.v[j / 32];
}

#else

// Narrower vectors need all the registers for one row, and wider ones
// leave the loads idle: the row is read where it is compared.
using HeldRow = const std::uint8_t*;
HeldRow Hold(const std::uint8_t* row) { return row; }

template <class D>
HWY_INLINE hn::Vec<D> RowVector(D d, HeldRow row, std::size_t j)
{
    return hn::LoadU(d, row + j);
}

#endif

#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3

// AVX-512 compares into mask registers, and turning a mask back into a
// vector to subtract it takes the same port as the compare: counting the
// mask's bits on the scalar side is faster there.
HWY_INLINE std::uint64_t Counts4(const HeldRow& row, const std::uint8_t* column)
{
    const hn::ScalableTag<std::uint8_t> d;
    const std::size_t lanes = hn::Lanes(d);
    std::uint64_t c0 = 0, c1 = 0, c2 = 0, c3 = 0;
    for (std::size_t j = 0; j < KeyLength; j += lanes) {
        const auto v = RowVector(d, row, j);
        c0 += hn::CountTrue(d, hn::Eq(v, hn::LoadU(d, column + j)));
        c1 += hn::CountTrue(d, hn::Eq(v, hn::LoadU(d, column + KeyLength + j)));
        c2 += hn::CountTrue(d, hn::Eq(v, hn::LoadU(d, column + 2 * KeyLength + j)));
        c3 += hn::CountTrue(d, hn::Eq(v, hn::LoadU(d, column + 3 * KeyLength + j)));
    }
    return c0 | c1 << 16 | c2 << 32 | c3 << 48;
}

#else

// A match is all ones, -1, so subtracting it counts it in an 8-bit lane.
HWY_INLINE std::uint64_t Counts4(const HeldRow& row, const std::uint8_t* column)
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
        // Unrolled, the loads take their offsets from the instruction, and
        // the loop's own count and branch go.
        HWY_UNROLL(16)
        for (std::size_t j = start; j < start + pass; j += lanes) {
            const auto v = RowVector(d, row, j);
            c0 = hn::Sub(c0, hn::VecFromMask(d, hn::Eq(v, hn::LoadU(d, column + j))));
            c1 = hn::Sub(c1, hn::VecFromMask(d, hn::Eq(v, hn::LoadU(d, column + KeyLength + j))));
            c2 = hn::Sub(c2, hn::VecFromMask(d, hn::Eq(v, hn::LoadU(d, column + 2 * KeyLength + j))));
            c3 = hn::Sub(c3, hn::VecFromMask(d, hn::Eq(v, hn::LoadU(d, column + 3 * KeyLength + j))));
        }
        // A count is at most 256, so the four columns share the 64-bit lanes
        // in 16-bit fields, and one sum over the lanes adds up all four.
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
    // A tile of columns fits in L1 beside the stack, so every compare reads
    // its column there; each tile is read from L2 or memory once for a whole
    // block of rows, which sits in L2.
    constexpr unsigned BlockRows = 128;
    constexpr unsigned TileColumns = 64;
    static_assert(PermRowCount % TileColumns == 0 && TileColumns % StepColumns == 0);
    constexpr unsigned Full = KeyLength;

    for (unsigned blockFirst = 0; blockFirst < count; blockFirst += BlockRows) {
        const unsigned blockCount = count - blockFirst < BlockRows ? count - blockFirst : BlockRows;
        // A best of 256 can never be beaten: a row is done at its first full
        // agreement.
        std::uint16_t best[BlockRows];
        for (unsigned r = 0; r < blockCount; ++r) {
            best[r] = 0;
            out[blockFirst + r].size = 0;
        }

        for (unsigned tile = 0; tile < PermRowCount; tile += TileColumns) {
            for (unsigned r = 0; r < blockCount; ++r) {
                if (best[r] == Full)
                    continue;
                const auto row = Hold(rows[first + blockFirst + r]);
                RowRecords& records = out[blockFirst + r];
                std::uint64_t bar = BarOf(best[r]);
                for (unsigned column = tile; column < tile + TileColumns; column += StepColumns) {
                    const std::uint64_t counts = Counts4(row, columns[column]);
                    if (((counts + bar) & FieldTops) == 0) [[likely]]
                        continue;
                    // The four columns in order, each against the best the
                    // one before it left.
                    for (unsigned i = 0; i < StepColumns && best[r] != Full; ++i) {
                        const auto common = static_cast<std::uint16_t>(counts >> (16 * i) & 0xFFFF);
                        if (common <= best[r])
                            continue;
                        records.items[records.size++] = {static_cast<std::uint16_t>(column + i), common};
                        best[r] = common;
                    }
                    if (best[r] == Full)
                        break;
                    bar = BarOf(best[r]);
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

// Highway's HWY_EXPORT table without its first entry, which asks Highway's
// library for the processor's targets: a scanner names its own target, so
// that every target this processor runs can be tested and timed side by
// side, each on its own thread, and the kernel checks the processor itself
// (ProcessorTargets.h). One entry for each target compiled here, in
// Highway's order, then the fallback.
using ScanFunction = decltype(&HWY_STATIC_DISPATCH(ScanRowsHighway));
#if (HWY_TARGETS & (HWY_TARGETS - 1)) == 0
const ScanFunction ScanTable[] = {&HWY_STATIC_DISPATCH(ScanRowsHighway)};
std::size_t ScanIndex(std::int64_t) { return 0; }
#else
const ScanFunction ScanTable[] = {HWY_CHOOSE_TARGET_LIST(ScanRowsHighway), HWY_CHOOSE_FALLBACK(ScanRowsHighway)};
// Highway's own index of a target in its table, less the first entry.
std::size_t ScanIndex(std::int64_t target)
{
    hwy::ChosenTarget pinned;
    pinned.Update(target);
    return pinned.GetIndex() - 1;
}
#endif

std::int64_t HighwayTargets() { return HWY_TARGETS; }

void ScanRowsHighway(std::int64_t target, const TPermTable& rows, const TPermTable& columns, unsigned first,
                     unsigned count, RowRecords* out)
{
    ScanTable[ScanIndex(target)](rows, columns, first, count, out);
}

} // namespace keykernel

#endif
