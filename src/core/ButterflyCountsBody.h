// The butterfly count of every map, for one vector width. Included by one
// source a path (ButterflyCounts<PATH>.cpp), each compiled with its own
// instruction-set flags, after it defines BUTTERFLY_NAMESPACE and
// BUTTERFLY_VECTOR_BYTES. Everything here stays in that path's namespace and
// uses no inline function of a library header but the compiler's own
// intrinsics, which are always inlined and never emitted alone, so that the
// linker can never hand a caller on a plainer processor a function compiled
// with wider instructions. No #pragma once: each path includes it once, on
// purpose.
//
// Why it works. The count of the map (start s, odd step t) adds up, over the
// residue classes of the positions i modulo 2^L, the class's own count. The
// class of r holds the positions r + 2^L j, which the map sends to
// s + r t + 2^L j t: its count is a histogram over the 256 values of
// u = s + r t, and it depends on the step only through t mod 2^(8-L). The
// class of r at level L is the classes of r and r + 2^L at level L + 1, the
// second seen from 2^L t further on, and the two steps t and t + 2^(8-L)
// that level L + 1 cannot tell apart differ there by a rotation of 128:
//
//   G[L](r, t)            = G[L+1](r, t) + rotate(G[L+1](r + 2^L, t), 2^L t)
//   G[L](r, t + 2^(8-L))  = G[L+1](r, t) + rotate(G[L+1](r + 2^L, t), 2^L t + 128)
//
// The leaves, level 7, are the 128 pairs of positions r and r + 128, from
// byte compares; level 0 is every map's count. Each level holds 128
// histograms of 256 lanes, the residues and steps it tells apart, so the
// count takes about 7 x 128 additions of 256 bytes whatever the keys.
//
// A level's slot r + 2^L reverse(h), the 7 - L bits of h reversed, holds
// the histogram of residue r and step 2h + 1: then a butterfly's two inputs
// and two outputs have the same slots.
//
// Reads and stores bound the count, so two levels are taken in one pass
// (four histograms in, four out, each output the sum of four inputs rotated,
// since a rotation of a sum is the sum of the rotations), and levels 7 and 6
// come straight from the byte compares: 3 passes store histograms, the last
// one the counts as bytes, which half the stores of 16-bit lanes write (on
// one Zen 5 core they took the AVX-512 path's counts from about 7,100 to
// 6,700 cycles, and the result reads few of them). A pass writes a second set of slots, so that a vector is
// computed, stored and done with while the other set is still read. A
// histogram rotated by any amount is read a vector at a time, either as one
// unaligned read (the slot keeps a copy of its first vector after its 256
// lanes for the reads that wrap) or, with BUTTERFLY_ROTATES_BY_PERMUTE, as a
// permute of two aligned vectors. On one core of an AMD EPYC (Zen 5), the
// fused passes, reading a rotation and its half turn as the same vectors,
// took the AVX-512 path from about 2.5 to 1.7 us a pair against a level a
// pass.
//
// A class at level 1 or above holds at most 128 positions, so its counts fit
// a byte. Level 0's 256 positions fit too except for a full agreement, which
// wraps to 0: a lane of 0 is 256 exactly when position 0 agrees, since every
// other count lies in 0..255. The last pass takes each step's largest count
// on the way, 256 where such a lane is, so that the caller knows which steps
// to make exact (StepCounts in ButterflyCounts.cpp).

#include <cstdint>
#include <cstring>
#ifndef BUTTERFLY_ROTATES_BY_PERMUTE
#define BUTTERFLY_ROTATES_BY_PERMUTE 0
#endif
#if BUTTERFLY_ROTATES_BY_PERMUTE
#include <immintrin.h>
#endif

namespace keycore_butterfly {
namespace BUTTERFLY_NAMESPACE {
namespace {

constexpr unsigned Lanes = 256;
constexpr unsigned VectorBytes = BUTTERFLY_VECTOR_BYTES;
constexpr unsigned Vectors = Lanes / VectorBytes;
constexpr unsigned Slots = 128;

typedef std::uint8_t Bytes __attribute__((vector_size(VectorBytes)));

// Where rotations are read as unaligned vectors, a slot keeps a copy of its
// first vector after its 256 lanes for the reads that wrap.
constexpr unsigned WrapBytes = BUTTERFLY_ROTATES_BY_PERMUTE ? 0 : VectorBytes;

struct alignas(64) Slot {
    std::uint8_t lanes[Lanes + WrapBytes];
};

[[gnu::always_inline]] inline Bytes Load(const std::uint8_t* from)
{
    Bytes v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

[[gnu::always_inline]] inline void Store(std::uint8_t* to, const Bytes& v) { std::memcpy(to, &v, sizeof v); }

#if BUTTERFLY_ROTATES_BY_PERMUTE
// A slot's histogram rotated by some lanes, read a vector at a time as a
// permute of two whole vectors of it (AVX-512 VBMI's vpermt2b), which costs
// fewer reads than a read across two cache lines.
struct Rotated {
    const std::uint8_t* lanes;
    unsigned first, within;

    [[gnu::always_inline]] Rotated(const Slot& slot, unsigned rotation)
        : lanes(slot.lanes), first(rotation & (Lanes - 1) & ~(VectorBytes - 1)), within(rotation & (VectorBytes - 1))
    {
    }
    [[gnu::always_inline]] Bytes operator[](unsigned j) const
    {
        const unsigned at = (first + j * VectorBytes) & (Lanes - 1);
        // Made anew for each vector rather than kept: the compiler finds it
        // is the same, and keeping ten of them costs registers.
        Bytes index;
        for (unsigned lane = 0; lane < VectorBytes; ++lane)
            index[lane] = static_cast<std::uint8_t>(lane + within);
        return (Bytes)_mm512_permutex2var_epi8((__m512i)Load(lanes + at), (__m512i)index,
                                               (__m512i)Load(lanes + ((at + VectorBytes) & (Lanes - 1))));
    }
};

[[gnu::always_inline]] inline void StoreVector(Slot& slot, unsigned j, const Bytes& v) { Store(slot.lanes + j * VectorBytes, v); }
#else
// A slot's histogram rotated by some lanes, read a vector at a time: one
// read each, through the copy of the first vector where it wraps.
struct Rotated {
    const std::uint8_t* lanes;
    unsigned rotation;

    [[gnu::always_inline]] Rotated(const Slot& slot, unsigned by) : lanes(slot.lanes), rotation(by) {}
    [[gnu::always_inline]] Bytes operator[](unsigned j) const
    {
        return Load(lanes + ((rotation + j * VectorBytes) & (Lanes - 1)));
    }
};

// Vector j of a slot's histogram, and the copy of its first.
[[gnu::always_inline]] inline void StoreVector(Slot& slot, unsigned j, const Bytes& v)
{
    Store(slot.lanes + j * VectorBytes, v);
    if (j == 0)
        Store(slot.lanes + Lanes, v);
}
#endif

// The 7 bits of v in reverse order.
struct ReversedBytes {
    std::uint8_t of[Slots];
    constexpr ReversedBytes() : of()
    {
        for (unsigned v = 0; v < Slots; ++v)
            for (unsigned b = 0; b < 7; ++b)
                of[v] = static_cast<std::uint8_t>(of[v] | (((v >> b) & 1u) << (6 - b)));
    }
};
constexpr ReversedBytes Reversed7;

// The last `bits` bits of v, v below 2^bits, in reverse order.
[[gnu::always_inline]] inline unsigned Reversed(unsigned v, unsigned bits) { return Reversed7.of[v] >> (7 - bits); }

// Level 6, straight from the compares: residue r below 64 holds positions
// r, r + 64, r + 128 and r + 192, which the steps 1 and 3 (mod 4) send 64,
// 128 and 192 lanes on, and 192, 128 and 64 (slots r and r + 64).
[[gnu::noinline]] void FirstLevels(const std::uint8_t* key1, const std::uint8_t* key2, Slot* __restrict out)
{
    constexpr unsigned Quarter = Lanes / 4;
    for (unsigned r = 0; r < Quarter; ++r) {
        const std::uint8_t a0 = key1[r], a1 = key1[r + Quarter], a2 = key1[r + 2 * Quarter], a3 = key1[r + 3 * Quarter];
        for (unsigned j = 0; j < Vectors; ++j) {
            const auto at = [&](unsigned shift) { return Load(key2 + ((j * VectorBytes + shift) & (Lanes - 1))); };
            const Bytes b0 = at(0), b1 = at(Quarter), b2 = at(2 * Quarter), b3 = at(3 * Quarter);
            // A compare gives -1 where it holds.
            const Bytes both = (Bytes)(b0 == a0) + (Bytes)(b2 == a2);
            StoreVector(out[r], j, -(both + (Bytes)(b1 == a1) + (Bytes)(b3 == a3)));
            StoreVector(out[r + Quarter], j, -(both + (Bytes)(b3 == a1) + (Bytes)(b1 == a3)));
        }
    }
}

// Levels `level` and level - 1 from level + 1 (level 5, 3 or 1): for each
// group of four slots, emit(slot, j, vector) gets vector j of each output.
template <class Emit>
[[gnu::always_inline]] inline void TwoLevels(unsigned level, const Slot* __restrict in, Emit emit)
{
    const unsigned near = 1u << (level - 1), far = 1u << level;
    const unsigned stepBits = 6 - level;
    for (unsigned r = 0; r < near; ++r)
        for (unsigned q = 0; q < (1u << stepBits); ++q) {
            const unsigned base = r + (q << (level + 1));
            const Slot &p0 = in[base], &p1 = in[base + near], &p2 = in[base + far], &p3 = in[base + far + near];
            // Level `level` adds p2 to p0 and p3 to p1, rotated by a and by
            // a + 128; level - 1 adds the second sums to the first, rotated by
            // c0 and c0 + 128, or c1 and c1 + 128 (their steps' two halves).
            const unsigned a = (2 * Reversed(q, stepBits) + 1) << level;
            const unsigned c0 = (2 * Reversed(2 * q, stepBits + 1) + 1) << (level - 1);
            const unsigned c1 = (2 * Reversed(2 * q + 1, stepBits + 1) + 1) << (level - 1);
            // A rotation by 128 more is the same vectors, half of them on.
            const Rotated p2a(p2, a), p1a(p1, c0), p1b(p1, c1), p3a(p3, a + c0), p3b(p3, a + c1);
#pragma GCC unroll 16
            for (unsigned j = 0; j < Vectors; ++j) {
                const unsigned k = (j + Vectors / 2) % Vectors;
                const Bytes own = Load(p0.lanes + j * VectorBytes);
                const Bytes first = own + p2a[j], second = own + p2a[k];
                emit(base, j, first + p1a[j] + p3a[j]);
                emit(base + near, j, first + p1a[k] + p3a[k]);
                emit(base + far, j, second + p1b[j] + p3b[k]);
                emit(base + far + near, j, second + p1b[k] + p3b[j]);
            }
        }
}

[[gnu::noinline]] void MiddleLevels(unsigned level, const Slot* __restrict in, Slot* __restrict out)
{
    TwoLevels(level, in, [out](unsigned slot, unsigned j, const Bytes& v) { StoreVector(out[slot], j, v); });
}

typedef std::uint8_t Bytes16 __attribute__((vector_size(16)));

[[gnu::always_inline]] inline Bytes16 Larger(const Bytes16& a, const Bytes16& b) { return a > b ? a : b; }

// The larger of the 16-byte pieces of `Width` bytes, lane by lane.
template <unsigned Width>
[[gnu::always_inline]] inline Bytes16 FoldedTo16(const std::uint8_t* lanes)
{
    if constexpr (Width == 16) {
        Bytes16 v;
        std::memcpy(&v, lanes, sizeof v);
        return v;
    } else {
        return Larger(FoldedTo16<Width / 2>(lanes), FoldedTo16<Width / 2>(lanes + Width / 2));
    }
}

// The largest of a vector's lanes: folded to 16 bytes, then onto itself
// shifted by 8, 4, 2 and 1 lanes, all in registers.
[[gnu::always_inline]] inline std::uint8_t LargestLane(const Bytes& v)
{
    std::uint8_t lanes[VectorBytes];
    std::memcpy(lanes, &v, sizeof lanes);
    Bytes16 m = FoldedTo16<VectorBytes>(lanes);
    m = Larger(m, __builtin_shufflevector(m, m, 8, 9, 10, 11, 12, 13, 14, 15, 8, 9, 10, 11, 12, 13, 14, 15));
    m = Larger(m, __builtin_shufflevector(m, m, 4, 5, 6, 7, 4, 5, 6, 7, 4, 5, 6, 7, 4, 5, 6, 7));
    m = Larger(m, __builtin_shufflevector(m, m, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3));
    m = Larger(m, __builtin_shufflevector(m, m, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1));
    return m[0];
}

// Levels 1 and 0, straight into the counts modulo 256: level 0's slot s is
// the step 2 reverse(s) + 1, row reverse(s). Each step's largest count is
// taken on the way, while its lanes are still in registers; where a full
// agreement may be, a lane of 0 is 256 where position 0 agrees (`agrees`:
// 1 where key2[start] is key1[0]), and makes its step's largest 256.
template <bool MayAgreeFully>
[[gnu::noinline]] void LastLevels(const std::uint8_t* key1, const std::uint8_t* key2, const Slot* __restrict in,
                                  std::uint8_t* __restrict counts, std::uint16_t* __restrict stepMaxima)
{
    Bytes agrees[Vectors];
    for (unsigned j = 0; j < Vectors; ++j)
        agrees[j] = (Bytes)(Load(key2 + j * VectorBytes) == key1[0]) & 1;
    // The four slots of a butterfly group, slot & 3 at level 1: the lanes'
    // largest so far, and where a full agreement lies.
    Bytes largest[4], full[4];
    TwoLevels(1, in, [&](unsigned slot, unsigned j, const Bytes& v) {
        const unsigned row = Reversed(slot, 7);
        Store(counts + row * Lanes + j * VectorBytes, v);
        Bytes& most = largest[slot & 3];
        most = j == 0 ? v : (most > v ? most : v);
        if (MayAgreeFully) {
            const Bytes high = (Bytes)(v == 0) & agrees[j];
            full[slot & 3] = j == 0 ? high : (full[slot & 3] | high);
        }
        if (j == Vectors - 1)
            stepMaxima[row] = MayAgreeFully && LargestLane(full[slot & 3]) != 0 ? Lanes : LargestLane(most);
    });
}

// A full agreement maps each key onto the other, so both hold each value
// equally often: then the sums of their values and of their squares agree,
// which two keys without it seldom share.
bool MayAgreeFully(const std::uint8_t* key1, const std::uint8_t* key2)
{
    std::uint32_t sum = 0, squares = 0;
    for (unsigned i = 0; i < Lanes; ++i) {
        const std::uint32_t v1 = key1[i], v2 = key2[i];
        sum += v1 - v2;
        squares += v1 * v1 - v2 * v2;
    }
    return sum == 0 && squares == 0;
}

} // namespace

// The passes are functions of their own (noinline above): inlined into one,
// GCC 12 allocated their registers so that the AVX-512 path took a third
// longer.
void CountMaps(const std::uint8_t* key1, const std::uint8_t* key2, std::uint8_t* counts, std::uint16_t* stepMaxima)
{
    // The second set of slots starts 7 slots past the first's end, no
    // multiple of 4096 bytes from it, so that a store to one slot and a read
    // of the same slot of the other set do not look alike to the processor's
    // memory disambiguation, which compares an address's low 12 bits first.
    Slot slots[2 * Slots + 7];
    Slot *const first = slots, *const second = slots + Slots + 7;
    FirstLevels(key1, key2, first);
    MiddleLevels(5, first, second);
    MiddleLevels(3, second, first);
    if (MayAgreeFully(key1, key2))
        LastLevels<true>(key1, key2, first, counts, stepMaxima);
    else
        LastLevels<false>(key1, key2, first, counts, stepMaxima);
}

} // namespace BUTTERFLY_NAMESPACE
} // namespace keycore_butterfly
