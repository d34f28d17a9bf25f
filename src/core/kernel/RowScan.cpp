#include "RowScan.h"

#include "KernelPaths.h"

#include <atomic>
#include <stdexcept>

namespace {

// Bumped by every prepare() of a path with static side data, so a scanner can
// tell whether that data is still its own.
std::atomic<std::uint64_t> gPreparedGeneration{0};

bool CpuRuns(KernelPath path)
{
    __builtin_cpu_init();
    switch (path) {
    case KernelPath::Reference:
    case KernelPath::Baseline:
        // SSE2 is part of every x86-64 processor.
        return true;
    case KernelPath::Avx2:
        return __builtin_cpu_supports("avx2");
    case KernelPath::Avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
            && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vpopcntdq");
    }
    return false;
}

bool KeepsStaticData(KernelPath path) { return path == KernelPath::Avx512; }

} // namespace

const char* KernelPathName(KernelPath path)
{
    switch (path) {
    case KernelPath::Reference: return "Reference";
    case KernelPath::Baseline: return "Baseline";
    case KernelPath::Avx2: return "Avx2";
    case KernelPath::Avx512: return "Avx512";
    }
    return "?";
}

std::vector<KernelPath> AvailableKernelPaths()
{
    std::vector<KernelPath> paths;
    for (KernelPath path : {KernelPath::Reference, KernelPath::Baseline, KernelPath::Avx2, KernelPath::Avx512})
        if (CpuRuns(path))
            paths.push_back(path);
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
    keykernel::PrepareAvx512(columns_);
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

    switch (path_) {
    case KernelPath::Reference:
        keykernel::ScanRowsReference(rows_, columns_, first, count, out);
        break;
    case KernelPath::Baseline:
        keykernel::ScanRowsBaseline(rows_, columns_, first, count, out);
        break;
    case KernelPath::Avx2:
        keykernel::ScanRowsAvx2(rows_, columns_, first, count, out);
        break;
    case KernelPath::Avx512:
        keykernel::ScanRowsAvx512(rows_, first, count, out);
        break;
    }
}
