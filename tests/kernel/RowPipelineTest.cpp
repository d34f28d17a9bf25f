#include "RowPipeline.h"

#include "KernelTables.h"
#include "SearchRows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef _WIN32
#include "ThreadLimit.h"

#include <cstdio>
#include <cstdlib>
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

// The blocks of the fast paths' rows that the rows up to `last` cross.
unsigned BlocksUpTo(unsigned last) { return last / 128 + 1; }

// What is wrong with the blocks a pipeline scanned for rows that crossed
// `crossed` blocks, or empty: each block once, and on the caller's thread
// only where no worker started, since a block scanned again for each of its
// rows makes the search over ten times slower, and the window's thread has
// events to serve.
std::string ScansProblem(const RowPipeline& pipeline, unsigned crossed)
{
    const RowPipeline::Scans scans = pipeline.scans();
    const bool alone = pipeline.workers() == 0;
    if (scans.onCallersThread == (alone ? crossed : 0) && (!alone || scans.blocks == crossed))
        return {};
    return std::to_string(scans.blocks) + " blocks scanned, " + std::to_string(scans.onCallersThread)
        + " on the caller's thread, for rows across " + std::to_string(crossed) + " with "
        + std::to_string(pipeline.workers()) + " workers";
}

#ifndef _WIN32
// More workers than any case's thread limit lets start, whatever the CPUs
// of the machine: the limit, not the CPU count, decides how many start.
constexpr unsigned WorkersAskedUnderLimit = 4;

// Runs `body(pipeline)` in a child process where the system lets the
// pipeline start only `newThreads` of its workers (a thread limit,
// RLIMIT_NPROC, over the threads of this process alone), after checking
// that exactly those started. `body` says what is wrong, or nothing; the
// child reports it by its exit code and a line.
template <class Body>
void ExpectInLimitedChild(const RowScanner& scanner, unsigned newThreads, Body body)
{
    EXPECT_EXIT(
        {
            const ThreadsCountedAlone counted;
            // A limit of no new thread binds every user but root as it is.
            if (!counted.active() && (newThreads != 0 || ::geteuid() == 0))
                std::_Exit(2);
            const ThreadLimit limit(newThreads);
            if (!limit.active())
                std::_Exit(2);
            const std::size_t threadsBefore = ThreadCount();
            RowPipeline pipeline(scanner, WorkersAskedUnderLimit);
            if (ThreadCount() != threadsBefore + newThreads || pipeline.workers() != newThreads) {
                std::fprintf(stderr, "%zu threads started, %u workers\n", ThreadCount() - threadsBefore,
                             pipeline.workers());
                std::_Exit(3);
            }
            const std::string problem = body(pipeline);
            if (!problem.empty()) {
                std::fprintf(stderr, "%s\n", problem.c_str());
                std::_Exit(4);
            }
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// Why a thread-limit case cannot run here, or empty where it can.
std::string WhyNotLimited(unsigned newThreads)
{
    if (newThreads != 0 && !CanCountThreadsAlone())
        return "a limit of some threads needs a user namespace or root";
    return {};
}

// Where the system lets it start only some of its workers, or none: the
// same records, over every block the rows cross, and no more threads; each
// block scanned once, on the caller's thread only where no worker started.
class RowPipelineThreadLimitTest : public RowPipelineTest, public testing::WithParamInterface<unsigned> {};

TEST_P(RowPipelineThreadLimitTest, GivesTheSameRecordsWithTheThreadsItGets)
{
    const unsigned newThreads = GetParam();
    if (const std::string why = WhyNotLimited(newThreads); !why.empty())
        GTEST_SKIP() << why;
    RowScanner scanner(TestRows(), TestColumns(), FastestKernelPath());
    scanner.prepare();
    const std::vector<unsigned> rows = AskedRows();
    std::vector<RowRecords> expected(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        scanner.scanRows(rows[i], 1, &expected[i]);
    unsigned crossed = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        crossed += i == 0 || rows[i] / 128 != rows[i - 1] / 128;

    ExpectInLimitedChild(scanner, newThreads, [&](RowPipeline& pipeline) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const RowRecords& actual = pipeline.records(rows[i]);
            if (actual.size != expected[i].size
                || std::memcmp(actual.items, expected[i].items, actual.size * sizeof(RowRecord)) != 0)
                return "row " + std::to_string(rows[i]) + " differs";
        }
        return ScansProblem(pipeline, crossed);
    });
}

INSTANTIATE_TEST_SUITE_P(Limits, RowPipelineThreadLimitTest, testing::Values(0u, 2u),
                         [](const testing::TestParamInfo<unsigned>& row) {
                             return row.param == 0 ? std::string("NoThread") : "Workers" + std::to_string(row.param);
                         });
#endif

// The search's walk over the pipeline, with improvements on both sides of
// the blocks' edges (the last row of a block, the first of the next, two in
// one row, a tie that is none) and in a later block, up to a full agreement
// on one of those rows: the same improvements as the rows scanned in one go,
// however many workers the pipeline gets.
enum class Workers { All, NoneAsked, NoneAllowed, TwoAllowed };

struct WalkCase {
    Workers workers;
    unsigned stopRow;
};

struct Improvement {
    unsigned row, column, count;
    friend bool operator==(const Improvement&, const Improvement&) = default;
};

template <class RecordsOf>
std::vector<Improvement> Walk(RecordsOf&& recordsOf)
{
    std::vector<Improvement> walk;
    SearchRows(
        PermRowCount, recordsOf, [](unsigned) {},
        [&walk](unsigned row, RowRecord record) { walk.push_back({row, record.column, record.count}); });
    return walk;
}

class RowPipelineWalkTest : public testing::TestWithParam<WalkCase> {
protected:
    void SetUp() override
    {
        // Rows and columns of random bytes agree in a few positions at most,
        // so only the planted columns stand out.
        FillRandom(23, 256);
        const unsigned stopRow = GetParam().stopRow;
        struct Planted {
            unsigned row, column, differing;
        };
        for (const Planted p : {Planted{127, 1000, 100}, {128, 20, 90}, {128, 32000, 80}, {255, 5, 60},
                                {256, 7, 50}, {300, 100, 50}, {640, 12345, 30}})
            if (p.row < stopRow)
                PlantColumn(p.row, p.column, p.differing);
        PlantColumn(stopRow, 31111, 0);
    }
};

TEST_P(RowPipelineWalkTest, ImprovesAcrossBlocksUpToTheFullAgreement)
{
    const auto [workers, stopRow] = GetParam();
    const bool limited = workers == Workers::NoneAllowed || workers == Workers::TwoAllowed;
#ifndef _WIN32
    const unsigned newThreads = workers == Workers::TwoAllowed ? 2 : 0;
    if (const std::string why = limited ? WhyNotLimited(newThreads) : std::string(); !why.empty())
        GTEST_SKIP() << why;
#endif
    RowScanner scanner(TestRows(), TestColumns(), FastestKernelPath());
    scanner.prepare();
    std::vector<RowRecords> rows(stopRow + 1);
    scanner.scanRows(0, stopRow + 1, rows.data());
    const std::vector<Improvement> expected = Walk([&rows](unsigned row) -> const RowRecords& { return rows.at(row); });
    ASSERT_EQ(expected.back(), (Improvement{stopRow, 31111, KeyLength}));

    const auto problemOf = [&](RowPipeline& pipeline) {
        if (Walk([&pipeline](unsigned row) -> const RowRecords& { return pipeline.records(row); }) != expected)
            return std::string("other improvements");
        return ScansProblem(pipeline, BlocksUpTo(stopRow));
    };
    if (!limited) {
        const unsigned asked = workers == Workers::All ? RowPipeline::DefaultWorkers() : 0;
        RowPipeline pipeline(scanner, asked);
        EXPECT_EQ(pipeline.workers(), asked);
        EXPECT_EQ(problemOf(pipeline), "");
        return;
    }
#ifndef _WIN32
    ExpectInLimitedChild(scanner, newThreads, problemOf);
#endif
}

std::vector<WalkCase> WalkCases()
{
    std::vector<WalkCase> cases;
    for (Workers workers : {Workers::All, Workers::NoneAsked,
#ifndef _WIN32
                            // A thread limit is a POSIX one.
                            Workers::NoneAllowed, Workers::TwoAllowed
#endif
         })
        for (unsigned stopRow : {127u, 128u, 255u, 700u})
            cases.push_back({workers, stopRow});
    return cases;
}

std::string WalkCaseName(const testing::TestParamInfo<WalkCase>& row)
{
    static const char* const workers[] = {"AllWorkers", "NoneAsked", "NoneAllowed", "TwoAllowed"};
    return std::string(workers[static_cast<int>(row.param.workers)]) + "StopsInRow" + std::to_string(row.param.stopRow);
}

INSTANTIATE_TEST_SUITE_P(Blocks, RowPipelineWalkTest, testing::ValuesIn(WalkCases()), WalkCaseName);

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
