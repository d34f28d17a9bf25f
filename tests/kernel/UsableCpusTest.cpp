/*
 * Checks how many CPUs a search uses: a quota's text must turn into the right CPU count, and a
 * pipeline must start one worker for each CPU left to it. The search test scans a planted row
 * directly with the scanner, then pins itself to two CPUs and builds the pipeline, whose records
 * for that row must match the direct scan.
 */
#include "RowPipeline.h"
#include "UsableCpus.h"

#include "KernelTables.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include "ThreadLimit.h"

#include <sched.h>
#endif

namespace {

struct QuotaCase {
    const char* cpuMax;
    unsigned cpus;
};

class CpusOfQuotaTest : public testing::TestWithParam<QuotaCase> {};

TEST_P(CpusOfQuotaTest, RoundsTheQuotaUpToWholeCpus)
{
    EXPECT_EQ(CpusOfQuota(GetParam().cpuMax), GetParam().cpus) << '"' << GetParam().cpuMax << '"';
}

// The count is quota over period, rounded up: 150000 / 100000 gives 2 and 1000 / 100000 gives 1.
// The answer is 0 for "max", for a zero quota or period, and for text that is not two plain
// numbers.
INSTANTIATE_TEST_SUITE_P(CpuMax, CpusOfQuotaTest,
                         testing::Values(QuotaCase{"max 100000", 0}, QuotaCase{"200000 100000", 2},
                                         QuotaCase{"200000 100000\n", 2}, QuotaCase{"150000 100000", 2},
                                         QuotaCase{"1000 100000", 1}, QuotaCase{"100000 100000", 1},
                                         QuotaCase{"400000 50000", 8}, QuotaCase{"100000 0", 0},
                                         QuotaCase{"0 100000", 0}, QuotaCase{"", 0}, QuotaCase{"200000", 0},
                                         QuotaCase{"-1 100000", 0}, QuotaCase{"2e5 100000", 0}));

// Confines this process's threads to two of the CPUs it may use while it
// lives, as taskset -c 0,1 or a container's CPU set would.
class PinnedToTwoCpus {
public:
    PinnedToTwoCpus()
    {
#ifdef _WIN32
        DWORD_PTR system = 0;
        if (::GetProcessAffinityMask(::GetCurrentProcess(), &before_, &system) == 0)
            return;
        DWORD_PTR two = 0;
        // Collects the two lowest set bits: from binary 1100 it skips 1 and 2 and keeps 4 and 8.
        // With fewer than two set, the shift runs out to 0 and ends the loop.
        for (DWORD_PTR bit = 1; bit != 0 && std::popcount(two) < 2; bit <<= 1)
            two |= before_ & bit;
        pinned_ = std::popcount(two) == 2 && ::SetProcessAffinityMask(::GetCurrentProcess(), two) != 0;
#else
        if (::sched_getaffinity(0, sizeof before_, &before_) != 0)
            return;
        cpu_set_t two;
        CPU_ZERO(&two);
        for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&two) < 2; ++cpu)
            if (CPU_ISSET(cpu, &before_))
                CPU_SET(cpu, &two);
        // On Linux, pid 0 means the calling thread, and threads it starts later inherit its mask,
        // so the pin must come before the workers start.
        pinned_ = CPU_COUNT(&two) == 2 && ::sched_setaffinity(0, sizeof two, &two) == 0;
#endif
    }
    ~PinnedToTwoCpus()
    {
        if (!pinned_)
            return;
#ifdef _WIN32
        ::SetProcessAffinityMask(::GetCurrentProcess(), before_);
#else
        ::sched_setaffinity(0, sizeof before_, &before_);
#endif
    }
    PinnedToTwoCpus(const PinnedToTwoCpus&) = delete;
    PinnedToTwoCpus& operator=(const PinnedToTwoCpus&) = delete;

    bool pinned() const { return pinned_; }

private:
#ifdef _WIN32
    DWORD_PTR before_ = 0;
#else
    cpu_set_t before_{};
#endif
    bool pinned_ = false;
};

// A search on two of the machine's CPUs starts two workers, not one for each
// of its cores, and finds what it finds with all of them.
TEST(UsableCpusTest, SearchPinnedToTwoCpusStartsTwoWorkers)
{
    if (UsableCpuCount() < 2)
        GTEST_SKIP() << "needs two CPUs or more to pin to two of them";
    FillRandom(5, 256);
    PlantColumn(200, 17, 0);
    RowScanner scanner(TestRows(), TestColumns(), FastestKernelPath());
    scanner.prepare();
    RowRecords expected;
    scanner.scanRows(200, 1, &expected);

    // Declared before the pipeline and so destroyed after it: the old mask returns only once the
    // pipeline is gone.
    const PinnedToTwoCpus pinned;
    ASSERT_TRUE(pinned.pinned());
    EXPECT_EQ(UsableCpuCount(), 2u);
#ifndef _WIN32
    const std::size_t threadsBefore = ThreadCount();
#endif
    RowPipeline pipeline(scanner);
    EXPECT_EQ(pipeline.workers(), 2u);
#ifndef _WIN32
    EXPECT_EQ(ThreadCount(), threadsBefore + 2);
#endif
    ExpectSameRecords(expected, pipeline.records(200), 200);
}

} // namespace
