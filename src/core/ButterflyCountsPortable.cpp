// The butterfly count with 16-byte vectors, in the architecture's baseline instructions.
#include "ButterflyPaths.h"

#define BUTTERFLY_NAMESPACE portable
#define BUTTERFLY_VECTOR_BYTES 16
#include "ButterflyCountsBody.h"
