#pragma once

// Entry points of the per-instruction-set kernels. Only declarations live
// here: the hand-written AVX-512 unit keeps every helper in an anonymous
// namespace, and Highway keeps each target's code in a namespace of its
// own, so no inline function compiled with wider instructions can be picked
// by the linker for a caller that runs on a plainer processor.

#include "RowScan.h"

#include <cstdint>

namespace keykernel {

// Column order, floor and the stop at a full agreement are the same for all
// paths; each path differs only in how it counts.
void ScanRowsReference(const TPermTable& rows, const TPermTable& columns, unsigned first,
                       unsigned count, RowRecords* out);
// The byte-compare kernel for one of the targets Highway compiled it for.
std::int64_t HighwayTargets();
void ScanRowsHighway(std::int64_t target, const TPermTable& rows, const TPermTable& columns,
                     unsigned first, unsigned count, RowRecords* out);

// Built on x86-64 only. The AVX-512 path compares bit planes of the
// columns, built once per search into static storage.
void PrepareAvx512(const TPermTable& columns);
void ScanRowsAvx512(const TPermTable& rows, unsigned first, unsigned count, RowRecords* out);

} // namespace keykernel
