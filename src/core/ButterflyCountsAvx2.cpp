// The butterfly count with 32-byte vectors, built with flags of its own (src/core/CMakeLists.txt).
#include "ButterflyPaths.h"

#define BUTTERFLY_NAMESPACE avx2
#define BUTTERFLY_VECTOR_BYTES 32
#include "ButterflyCountsBody.h"
