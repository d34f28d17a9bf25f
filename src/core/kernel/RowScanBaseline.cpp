// Portable fast path: SSE2 only, which every x86-64 processor has. Bytes are
// compared 16 at a time and the matches summed in 8-bit counters (at most 16
// per lane over a row), then folded with psadbw.

#include "ByteCountScan.h"

namespace {

struct Sse2 {
    static __m128i Counts4(const std::uint8_t* r0, const std::uint8_t* r1, const std::uint8_t* r2,
                           const std::uint8_t* r3, const std::uint8_t* column)
    {
        __m128i c0 = _mm_setzero_si128();
        __m128i c1 = c0, c2 = c0, c3 = c0;
        for (unsigned j = 0; j < KeyLength; j += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + j));
            // A match is -1, so subtracting counts it.
            c0 = _mm_sub_epi8(c0, _mm_cmpeq_epi8(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + j))));
            c1 = _mm_sub_epi8(c1, _mm_cmpeq_epi8(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + j))));
            c2 = _mm_sub_epi8(c2, _mm_cmpeq_epi8(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(r2 + j))));
            c3 = _mm_sub_epi8(c3, _mm_cmpeq_epi8(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(r3 + j))));
        }
        const __m128i zero = _mm_setzero_si128();
        // Each psadbw half is at most 128, so two rows share a qword.
        const __m128i x = _mm_or_si128(_mm_sad_epu8(c0, zero), _mm_slli_epi64(_mm_sad_epu8(c1, zero), 32));
        const __m128i y = _mm_or_si128(_mm_sad_epu8(c2, zero), _mm_slli_epi64(_mm_sad_epu8(c3, zero), 32));
        return _mm_add_epi32(_mm_unpacklo_epi64(x, y), _mm_unpackhi_epi64(x, y));
    }
};

} // namespace

namespace keykernel {

void ScanRowsBaseline(const TPermTable& rows, const TPermTable& columns, unsigned first,
                      unsigned count, RowRecords* out)
{
    ScanRowsByteCounts<Sse2>(rows, columns, first, count, out);
}

} // namespace keykernel
