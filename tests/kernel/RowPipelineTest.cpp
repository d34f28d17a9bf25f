#include "RowPipeline.h"

#include "KernelTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#ifndef _WIN32
#include "ThreadLimit.h"
#include "UnprivilegedUser.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#endif

namespace {

// The first full agreement of the table, late in its row: a caller that
// stops there leaves the workers busy far ahead of it.
constexpr unsigned StopRow = 9;

class RowPipelineTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FillRandom(11, 256);
        PlantColumn(StopRow, 32767, 0);
        PlantColumn(3, 20000, 4);
        // Every later row agrees fully with one of the first 61 columns, a
        // different one from row to row, so it ends within them: the workers
        // run far ahead at little cost, even under emulation or sanitizers.
        for (unsigned row = StopRow + 1; row < PermRowCount; ++row)
            std::memcpy(TestRows()[row], TestColumns()[row % 61], KeyLength);
    }
};

// Rows asked in order, skipping some and jumping across many blocks, the way
// a caller that drops rows would.
std::vector<unsigned> AskedRows()
{
    std::vector<unsigned> rows;
    for (unsigned r = 0; r < 700; ++r)
        rows.push_back(r);
    for (unsigned r = 901; r < 1300; r += 7)
        rows.push_back(r);
    for (unsigned r = PermRowCount - 300; r < PermRowCount; ++r)
        rows.push_back(r);
    return rows;
}

TEST_F(RowPipelineTest, GivesTheScannersRecordsRowByRow)
{
    RowScanner scanner(TestRows(), TestColumns(), FastestKernelPath());
    scanner.prepare();
    RowPipeline pipeline(scanner);
    for (unsigned row : AskedRows()) {
        RowRecords expected;
        scanner.scanRows(row, 1, &expected);
        ExpectSameRecords(expected, pipeline.records(row), row);
    }
}

// The way the search uses it: replay rows until the first full agreement,
// then stop with the workers still far ahead.
TEST_F(RowPipelineTest, StopsAtTheFirstFullAgreement)
{
    RowScanner scanner(TestRows(), TestColumns(), FastestKernelPath());
    scanner.prepare();
    std::vector<RowRecords> expected(StopRow + 1);
    scanner.scanRows(0, StopRow + 1, expected.data());
    RowPipeline pipeline(scanner);
    unsigned row = 0;
    for (;; ++row) {
        const RowRecords& records = pipeline.records(row);
        ExpectSameRecords(expected[row], records, row);
        if (records.reachedFullAgreement())
            break;
    }
    EXPECT_EQ(row, StopRow);
    pipeline.stop();
    EXPECT_THROW(pipeline.records(row + 1), std::logic_error);
    pipeline.stop(); // a second stop, then the destructor, must be harmless
}

// The reference path is slow enough that its workers are mid-block at any
// moment; the destructor must still stop and join them.
TEST_F(RowPipelineTest, ReferencePathAgreesAndStopsMidBlock)
{
    const std::vector<RowRecords> expected = ReferenceRecords(0, 6);
    RowScanner scanner(TestRows(), TestColumns(), KernelPath::Reference);
    RowPipeline pipeline(scanner);
    for (unsigned row = 0; row < 6; ++row)
        ExpectSameRecords(expected[row], pipeline.records(row), row);
}

TEST_F(RowPipelineTest, DestroyedWithoutAnyRowAsked)
{
    RowScanner scanner(TestRows(), TestColumns(), FastestKernelPath());
    scanner.prepare();
    { RowPipeline pipeline(scanner); }
    // A fresh pipeline on the same scanner still starts from the first row.
    RowPipeline again(scanner);
    RowRecords expected;
    scanner.scanRows(0, 1, &expected);
    ExpectSameRecords(expected, again.records(0), 0);
}

#ifndef _WIN32
// Where the system lets it start only some of its workers, or none (a
// thread limit, RLIMIT_NPROC, in a child process under a user of its own):
// the same records, over every block the rows cross, and no more threads.
class RowPipelineThreadLimitTest : public RowPipelineTest, public testing::WithParamInterface<unsigned> {};

TEST_P(RowPipelineThreadLimitTest, GivesTheSameRecordsWithTheThreadsItGets)
{
    const unsigned newThreads = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a user of its own, which root can take";
    if (newThreads >= std::thread::hardware_concurrency())
        GTEST_SKIP() << "the pipeline starts no more workers than this processor has threads";
    RowScanner scanner(TestRows(), TestColumns(), FastestKernelPath());
    scanner.prepare();
    const std::vector<unsigned> rows = AskedRows();
    std::vector<RowRecords> expected(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        scanner.scanRows(rows[i], 1, &expected[i]);

    // The child reports what went wrong by its exit code and a line.
    EXPECT_EXIT(
        {
            const UnprivilegedUser user(UnprivilegedUser::OfItsOwn());
            const ThreadLimit limit(newThreads);
            if (!user.active() || !limit.active())
                std::_Exit(2);
            const std::size_t threadsBefore = ThreadCount();
            RowPipeline pipeline(scanner);
            if (ThreadCount() != threadsBefore + newThreads) {
                std::fprintf(stderr, "%zu threads started\n", ThreadCount() - threadsBefore);
                std::_Exit(3);
            }
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const RowRecords& actual = pipeline.records(rows[i]);
                if (actual.size != expected[i].size
                    || std::memcmp(actual.items, expected[i].items, actual.size * sizeof(RowRecord)) != 0) {
                    std::fprintf(stderr, "row %u differs\n", rows[i]);
                    std::_Exit(4);
                }
            }
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Limits, RowPipelineThreadLimitTest, testing::Values(0u, 2u),
                         [](const testing::TestParamInfo<unsigned>& row) {
                             return row.param == 0 ? std::string("NoThread") : "Workers" + std::to_string(row.param);
                         });
#endif

TEST_F(RowPipelineTest, RejectsGoingBackOrPastTheTable)
{
    RowScanner scanner(TestRows(), TestColumns(), FastestKernelPath());
    scanner.prepare();
    RowPipeline pipeline(scanner);
    pipeline.records(1000);
    EXPECT_THROW(pipeline.records(10), std::logic_error);
    EXPECT_THROW(pipeline.records(PermRowCount), std::out_of_range);
}

} // namespace
