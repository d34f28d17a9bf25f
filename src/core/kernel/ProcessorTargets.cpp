#include "ProcessorTargets.h"

#include <hwy/targets.h>

#include <atomic>

#if HWY_ARCH_X86
#include <cpuid.h>
#elif HWY_ARCH_ARM_A64 && defined(__linux__)
#include <sys/auxv.h>
#include <sys/prctl.h>
#endif

namespace keykernel {

namespace {

#if HWY_ARCH_X86

bool Bit(std::uint32_t reg, int index) { return (reg >> index & 1u) != 0; }

// Each target needs every feature its code may be compiled with, as
// Highway's own check (hwy/targets.cc) groups them, each group with the one
// below it; AVX needs the system to save the vector registers as well.
std::int64_t X86Targets()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    __cpuid(0, a, b, c, d);
    const unsigned maxLevel = a;
    __cpuid(1, a, b, c, d);
    const bool ssse3 = Bit(d, 25) && Bit(d, 26) && Bit(c, 0) && Bit(c, 9);
    // SSE4.1, SSE4.2, carry-less multiply, AES.
    const bool sse4 = ssse3 && Bit(c, 19) && Bit(c, 20) && Bit(c, 1) && Bit(c, 25);
    const bool osSaves = Bit(c, 27);
    // AVX, FMA, F16C.
    bool avx2 = sse4 && Bit(c, 28) && Bit(c, 12) && Bit(c, 29);
    __cpuid(0x80000001u, a, b, c, d);
    avx2 = avx2 && Bit(c, 5); // LZCNT
    bool avx3 = false, avx3dl = false;
    if (maxLevel >= 7) {
        __cpuid_count(7, 0, a, b, c, d);
        // AVX2, BMI, BMI2.
        avx2 = avx2 && Bit(b, 5) && Bit(b, 3) && Bit(b, 8);
        // AVX512F, DQ, BW, VL.
        avx3 = avx2 && Bit(b, 16) && Bit(b, 17) && Bit(b, 30) && Bit(b, 31);
        // VBMI, VBMI2, VAES, VPCLMULQDQ, VNNI, BITALG, VPOPCNTDQ.
        avx3dl = avx3 && Bit(c, 1) && Bit(c, 6) && Bit(c, 9) && Bit(c, 10) && Bit(c, 11) && Bit(c, 12)
            && Bit(c, 14);
    } else {
        avx2 = false;
    }
    std::int64_t targets = (ssse3 ? HWY_SSSE3 : 0) | (sse4 ? HWY_SSE4 : 0) | (avx2 ? HWY_AVX2 : 0)
        | (avx3 ? HWY_AVX3 : 0) | (avx3dl ? HWY_AVX3_DL : 0);
    if (osSaves) {
        std::uint32_t xcr0 = 0, high = 0;
        asm volatile(".byte 0x0F, 0x01, 0xD0" : "=a"(xcr0), "=d"(high) : "c"(0));
        if (!Bit(xcr0, 1))
            targets &= ~(HWY_SSSE3 | HWY_SSE4 | HWY_AVX2 | HWY_AVX3 | HWY_AVX3_DL);
        if (!Bit(xcr0, 2))
            targets &= ~(HWY_AVX2 | HWY_AVX3 | HWY_AVX3_DL);
        // The mask registers and both halves of the 512-bit ones.
        if (!Bit(xcr0, 5) || !Bit(xcr0, 6) || !Bit(xcr0, 7))
            targets &= ~(HWY_AVX3 | HWY_AVX3_DL);
    }
    return targets;
}

#elif HWY_ARCH_ARM_A64 && defined(__linux__)

// NEON as Highway compiles it needs AES; SVE2 its AES too. The two targets
// of one vector length each, SVE_256 and SVE2_128, go with the vectors this
// process was given, which the system tells (PR_SVE_GET_VL) as Highway
// reads them off the vectors themselves.
std::int64_t ArmTargets()
{
    const unsigned long hw = getauxval(AT_HWCAP);
    const unsigned long hw2 = getauxval(AT_HWCAP2);
    std::int64_t targets = 0;
    if (hw & HWCAP_AES)
        targets |= HWY_NEON;
    if (hw & HWCAP_SVE)
        targets |= HWY_SVE;
    if ((hw2 & HWCAP2_SVE2) && (hw2 & HWCAP2_SVEAES))
        targets |= HWY_SVE2;
    if (targets & (HWY_SVE | HWY_SVE2)) {
        const int length = prctl(PR_SVE_GET_VL);
        const int bytes = length < 0 ? 0 : (length & PR_SVE_VL_LEN_MASK);
        if ((targets & HWY_SVE) && bytes == 32)
            targets |= HWY_SVE_256;
        if ((targets & HWY_SVE2) && bytes == 16)
            targets |= HWY_SVE2_128;
    }
    return targets;
}

#endif

std::int64_t DetectTargets()
{
    // The portable fallbacks run everywhere. Elsewhere, as in Highway,
    // the processor is taken to run what the build already requires.
    const std::int64_t fallbacks = HWY_EMU128 | HWY_SCALAR;
#if HWY_ARCH_X86
    return fallbacks | X86Targets();
#elif HWY_ARCH_ARM_A64 && defined(__linux__)
    return fallbacks | ArmTargets();
#else
    return fallbacks | HWY_ENABLED_BASELINE;
#endif
}

std::atomic<std::int64_t> gLeftOut{0};

} // namespace

std::int64_t ProcessorTargets()
{
    // Detected once: a process keeps its processor.
    static const std::int64_t detected = DetectTargets();
    const std::int64_t targets = detected & ~gLeftOut.load(std::memory_order_relaxed);
    return targets != 0 ? targets : HWY_STATIC_TARGET;
}

std::int64_t CheckedTargets()
{
    const std::int64_t fallbacks = HWY_EMU128 | HWY_SCALAR;
#if HWY_ARCH_X86
    return fallbacks | HWY_SSSE3 | HWY_SSE4 | HWY_AVX2 | HWY_AVX3 | HWY_AVX3_DL;
#elif HWY_ARCH_ARM_A64 && defined(__linux__)
    return fallbacks | HWY_NEON | HWY_SVE | HWY_SVE2 | HWY_SVE_256 | HWY_SVE2_128;
#else
    return fallbacks | HWY_ENABLED_BASELINE;
#endif
}

void LeaveOutTargets(std::int64_t targets) { gLeftOut.store(targets, std::memory_order_relaxed); }

} // namespace keykernel
