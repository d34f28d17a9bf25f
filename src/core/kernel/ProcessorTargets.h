#pragma once

#include <cstdint>

namespace keykernel {

// The Highway targets this processor runs, as Highway's HWY_* bits, by the
// kernel's own check of the processor rather than Highway's library: the
// kernel uses Highway's headers alone, so that no program that links it
// loads libhwy, whose start-up costs every start of keycmp about 5 ms. The
// check asks what Highway's own asks (ProcessorTargets.cpp), and
// tests/kernel holds the two equal. HWY_EMU128 and HWY_SCALAR, the
// portable fallbacks, are always among them.
std::int64_t ProcessorTargets();

// The targets the check asks about. A later Highway knows more (Debian 13's
// adds SSE2 and AVX3_ZEN4 on x86-64); those the kernel leaves out, as on a
// processor without them, so that it never runs a target it did not check.
std::int64_t CheckedTargets();

// Leaves `targets` out of ProcessorTargets(), as on a processor without
// them, so that a test or a benchmark sees what such a processor would; 0
// brings them all back. Not for use while a search runs.
void LeaveOutTargets(std::int64_t targets);

} // namespace keykernel
