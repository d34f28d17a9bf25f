#pragma once

// Entry points of the butterfly count's paths, one for each vector width,
// each compiled with its own instruction-set flags (ButterflyCountsBody.h).
// Each writes every map's count modulo 256, in row order, and each step's
// largest count, exact. Only declarations live here, so that nothing compiled with wider
// instructions is inlined into a caller on a plainer processor.

#include <cstdint>

namespace keycore_butterfly {
namespace portable {
void CountMaps(const std::uint8_t* key1, const std::uint8_t* key2, std::uint8_t* counts, std::uint16_t* stepMaxima);
}
// Built on x86-64 only.
namespace avx2 {
void CountMaps(const std::uint8_t* key1, const std::uint8_t* key2, std::uint8_t* counts, std::uint16_t* stepMaxima);
}
namespace avx512 {
void CountMaps(const std::uint8_t* key1, const std::uint8_t* key2, std::uint8_t* counts, std::uint16_t* stepMaxima);
}
} // namespace keycore_butterfly
