// AVX2 path: the byte compare of the portable path, 32 bytes at a time
// (at most 8 matches per counter lane over a row). Compiled with -mavx2.

#include "ByteCountScan.h"

#include <immintrin.h>

namespace {

// Counts the byte positions where each of four rows agrees with one column, and plugs that counter
// into the byte-count scan shared through ByteCountScan.h.
struct Avx2 {
    static __m128i Counts4(const std::uint8_t* r0, const std::uint8_t* r1, const std::uint8_t* r2,
                           const std::uint8_t* r3, const std::uint8_t* column)
    {
        __m256i c0 = _mm256_setzero_si256();
        __m256i c1 = c0, c2 = c0, c3 = c0;
        for (unsigned j = 0; j < KeyLength; j += 32) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(column + j));
            // A matching byte compares as 0xFF, which is -1, so subtracting it adds one to that
            // lane.
            c0 = _mm256_sub_epi8(c0, _mm256_cmpeq_epi8(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r0 + j))));
            c1 = _mm256_sub_epi8(c1, _mm256_cmpeq_epi8(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r1 + j))));
            c2 = _mm256_sub_epi8(c2, _mm256_cmpeq_epi8(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r2 + j))));
            c3 = _mm256_sub_epi8(c3, _mm256_cmpeq_epi8(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r3 + j))));
        }
        const __m256i zero = _mm256_setzero_si256();
        // Each sum covers eight lanes of at most 8, so it is at most 64 and leaves the upper 32
        // bits free for the next row's sum.
        const __m256i x = _mm256_or_si256(_mm256_sad_epu8(c0, zero), _mm256_slli_epi64(_mm256_sad_epu8(c1, zero), 32));
        const __m256i y = _mm256_or_si256(_mm256_sad_epu8(c2, zero), _mm256_slli_epi64(_mm256_sad_epu8(c3, zero), 32));
        // Unpacking works within 128-bit halves, so each half now holds r0 to r3 in order; a fully
        // equal row has 128 in each.
        const __m256i z = _mm256_add_epi32(_mm256_unpacklo_epi64(x, y), _mm256_unpackhi_epi64(x, y));
        return _mm_add_epi32(_mm256_castsi256_si128(z), _mm256_extracti128_si256(z, 1));
    }
};

} // namespace

namespace keykernel {

// Needs a processor with AVX2, since the instructions fault elsewhere.
void ScanRowsAvx2(const TPermTable& rows, const TPermTable& columns, unsigned first,
                  unsigned count, RowRecords* out)
{
    ScanRowsByteCounts<Avx2>(rows, columns, first, count, out);
}

} // namespace keykernel
