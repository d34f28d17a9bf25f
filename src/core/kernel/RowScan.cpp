#include "RowScan.h"

#include "KernelPaths.h"
#include "ProcessorTargets.h"

#include <hwy/targets.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace {

// Bumped by every prepare() of a path with static side data, so a scanner can
// tell whether that data is still its own.
std::atomic<std::uint64_t> gPreparedGeneration{0};

#if KEYKERNEL_AVX512
// Only where the Highway path runs its own AVX-512 target too, which every
// processor with these four has: a processor the kernel is told to treat as
// one without AVX-512 (LeaveOutTargets) is then one for this path as well.
bool CpuRunsAvx512()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
        && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vpopcntdq")
        && (keykernel::ProcessorTargets() & HWY_AVX3) != 0;
}
#endif

bool CpuRuns(KernelPath path)
{
    switch (path.kind) {
    case KernelPath::Reference:
        return path.target == 0;
    case KernelPath::Highway:
        // One target bit, compiled here and run by this processor.
        return path.target != 0 && (path.target & (path.target - 1)) == 0
            && (path.target & keykernel::HighwayTargets() & keykernel::ProcessorTargets()) != 0;
    case KernelPath::Avx512:
#if KEYKERNEL_AVX512
        return path.target == 0 && CpuRunsAvx512();
#else
        return false;
#endif
    }
    return false;
}

bool KeepsStaticData(KernelPath path) { return path.kind == KernelPath::Avx512; }

} // namespace

std::string KernelPathName(KernelPath path)
{
    switch (path.kind) {
    case KernelPath::Reference: return "Reference";
    // Highway's own names, such as AVX2, NEON or SVE2_128.
    case KernelPath::Highway: return std::string("Highway") + hwy::TargetName(path.target);
    case KernelPath::Avx512: return "Avx512";
    }
    return "Unknown";
}

std::vector<KernelPath> AvailableKernelPaths()
{
    std::vector<KernelPath> paths{KernelPath::Reference};
    // Highway numbers its targets from the best, bit 0 up, so the highest
    // bit comes first here.
    for (int bit = 62; bit >= 0; --bit) {
        const KernelPath path(KernelPath::Highway, std::int64_t{1} << bit);
        if (CpuRuns(path))
            paths.push_back(path);
    }
    // Except that AVX2 goes after the x86 targets above it, all AVX-512 ones.
    // On this kernel's byte compares those gain nothing over AVX2 and cost
    // the whole core its clock, the window's thread included: 7.3 to 7.5 ns
    // a pair against 6.5 to 6.6 for AVX2 in the same benchmark run, and a
    // full compare in the window about a quarter slower. The hand-written
    // Avx512 path, another algorithm, still comes after every Highway one.
    // On an AMD Zen 5, whose AVX-512 keeps the clock, keycompare_floor_bench
    // gives, in cycles a pair on one thread: Avx512 2.6, HighwayAVX3 4.4,
    // HighwayAVX2 5.3 to 5.7 (its floor 4.5 to 5.0), HighwaySSE4 and SSSE3
    // 13; so there Avx512 is the one chosen, and on the processors without
    // AVX-512, HighwayAVX2, at more than twice the speed of the 128-bit paths.
    const auto avx2 = std::find(paths.begin(), paths.end(), KernelPath(KernelPath::Highway, HWY_AVX2));
    if (avx2 != paths.end())
        std::rotate(avx2, avx2 + 1, paths.end());
    if (CpuRuns(KernelPath::Avx512))
        paths.push_back(KernelPath::Avx512);
    return paths;
}

KernelPath FastestKernelPath() { return AvailableKernelPaths().back(); }

RowScanner::RowScanner(const TPermTable& rows, const TPermTable& columns, KernelPath path)
    : rows_(rows), columns_(columns), path_(path)
{
    if (!CpuRuns(path))
        throw std::invalid_argument("this processor cannot run the requested kernel path");
}

void RowScanner::prepare()
{
    if (!KeepsStaticData(path_))
        return;
#if KEYKERNEL_AVX512
    keykernel::PrepareAvx512(columns_);
#endif
    preparedGeneration_ = gPreparedGeneration.fetch_add(1, std::memory_order_relaxed) + 1;
}

void RowScanner::scanRows(unsigned first, unsigned count, RowRecords* out) const
{
    if (first > PermRowCount || count > PermRowCount - first)
        throw std::out_of_range("row range outside the table");
    if (count == 0)
        return;
    if (KeepsStaticData(path_)
        && (preparedGeneration_ == 0
            || preparedGeneration_ != gPreparedGeneration.load(std::memory_order_relaxed)))
        throw std::logic_error("scanner not prepared, or another scanner was prepared since");

    switch (path_.kind) {
    case KernelPath::Reference:
        keykernel::ScanRowsReference(rows_, columns_, first, count, out);
        break;
    case KernelPath::Highway:
        keykernel::ScanRowsHighway(path_.target, rows_, columns_, first, count, out);
        break;
    case KernelPath::Avx512:
#if KEYKERNEL_AVX512
        keykernel::ScanRowsAvx512(rows_, first, count, out);
#endif
        break;
    }
}
