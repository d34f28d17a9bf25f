#include "RowPipeline.h"

#include "KernelTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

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
