#include "ExhaustiveCompare.h"
#include "TestKeys.h"

#include <gtest/gtest.h>

namespace {

struct ExhaustiveCompareTest : testing::TestWithParam<testkeys::Pair> {};

// The whole search, all rows of both tables through the kernel (the first
// rows of the first table in a build under the sanitizers, SearchedRows.h),
// gives what row 0 of the first table alone gives: the same lines, the same
// best count and row, the same ties; and its best pair is on row 0.
TEST_P(ExhaustiveCompareTest, RowZeroGivesTheWholeSearchsResult)
{
    const auto& [name, key1, key2] = GetParam();
    const PairResult whole = CompareExhaustive(key1, key2, true);
    EXPECT_EQ(whole.bestP1, 0);
    for (const ProgressLine& line : whole.progress)
        EXPECT_EQ(line.p1, 0);
    const PairResult rowZero = ComparePair(key1, key2, true);
    EXPECT_EQ(rowZero.progress, whole.progress);
    EXPECT_EQ(rowZero.bestCount, whole.bestCount);
    EXPECT_EQ(rowZero.row, whole.row);
    EXPECT_EQ(rowZero.ties, whole.ties);
    EXPECT_EQ(rowZero, whole);
}

INSTANTIATE_TEST_SUITE_P(Pairs, ExhaustiveCompareTest, testing::ValuesIn(testkeys::PairsThatMatter()),
                         [](const testing::TestParamInfo<testkeys::Pair>& pair) { return pair.param.name; });

} // namespace
