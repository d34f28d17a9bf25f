// The butterfly count with 64-byte vectors, built with flags of its own (src/core/CMakeLists.txt).
#include "ButterflyPaths.h"

#define BUTTERFLY_NAMESPACE avx512
#define BUTTERFLY_VECTOR_BYTES 64
#define BUTTERFLY_ROTATES_BY_PERMUTE 1
#include "ButterflyCountsBody.h"
