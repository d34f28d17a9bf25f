#include "MapCounts.h"
#include "PairResult.h"
#include "ResultReport.h"
#include "TestKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

namespace {

TPermTable Columns;

// The count of every row of key 2's table against key 1, plainly, from the
// table itself.
MapCounts CountsFromTable(const TKeyTable& key1, const TKeyTable& key2)
{
    BuildPermTable(key2, Columns);
    MapCounts counts{};
    for (std::size_t n = 0; n < PermRowCount; ++n)
        for (std::size_t i = 0; i < KeyLength; ++i)
            counts[n] = static_cast<std::uint16_t>(counts[n] + (key1[i] == Columns[n][i]));
    return counts;
}

struct MapCountsTest : testing::TestWithParam<testkeys::Pair> {};

// Every way counts every map exactly as the table's rows compare.
TEST_P(MapCountsTest, EveryMethodGivesTheTableCounts)
{
    const auto& [name, key1, key2] = GetParam();
    const MapCounts expected = CountsFromTable(key1, key2);
    for (const CountMethod method : {CountMethod::Votes, CountMethod::Sweep, CountMethod::Butterflies}) {
        MapCounts counts;
        CountMaps(key1, key2, method, counts);
        for (std::size_t n = 0; n < PermRowCount; ++n)
            ASSERT_EQ(counts[n], expected[n]) << "row " << n << " by method " << static_cast<int>(method);
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, MapCountsTest, testing::ValuesIn(testkeys::PairsThatMatter()),
                         [](const testing::TestParamInfo<testkeys::Pair>& pair) { return pair.param.name; });

// The votes are cheaper where few pairs of positions hold equal values, the
// butterflies wherever more do, two random keys' 256 among them.
TEST(CheaperCountMethodTest, VotesForFewEqualPairsButterfliesOtherwise)
{
    // One pair of equal values: the 9s.
    TKeyTable one1 = testkeys::Filled(0), one2 = testkeys::Filled(1);
    one1[5] = one2[17] = 9;
    EXPECT_EQ(CheaperCountMethod(testkeys::Filled(0), testkeys::Filled(1)), CountMethod::Votes);
    EXPECT_EQ(CheaperCountMethod(one1, one2), CountMethod::Votes);
    EXPECT_EQ(CheaperCountMethod(testkeys::Affine(1, 0), testkeys::Affine(255, 255)), CountMethod::Butterflies);
    EXPECT_EQ(CheaperCountMethod(testkeys::Random(1), testkeys::Random(2)), CountMethod::Butterflies);
    EXPECT_EQ(CheaperCountMethod(testkeys::Filled(0), testkeys::Filled(0)), CountMethod::Butterflies);
    // The number itself, up to every pair of positions of one value.
    EXPECT_EQ(EqualPairs(one1, one2), 1u);
    EXPECT_EQ(EqualPairs(testkeys::Periodic(2), testkeys::Periodic(2)), 2u * 128 * 128);
    EXPECT_EQ(EqualPairs(testkeys::Filled(0), testkeys::Filled(0)), 256u * 256);
    // Stopped past a bound: exact up to it, above it past it.
    EXPECT_EQ(EqualPairs(one1, one2, 0), 1u);
    EXPECT_EQ(EqualPairs(testkeys::Periodic(2), testkeys::Periodic(2), 2u * 128 * 128), 2u * 128 * 128);
    EXPECT_GT(EqualPairs(testkeys::Filled(0), testkeys::Filled(0), 32), 32u);
}

// The result as the search's walk defines it, row by row over every count:
// each count above every one before makes a line, up to the first full
// agreement; the ties are every row of the best count.
PairResult WalkedResult(std::span<const std::uint16_t> counts, std::uint16_t full)
{
    PairResult result;
    for (std::size_t n = 0; n < counts.size() && result.bestCount != full; ++n)
        if (counts[n] > result.bestCount) {
            result.bestCount = counts[n];
            result.row = static_cast<PermIndex>(n);
            result.progress.push_back({0, result.row, result.bestCount});
        }
    for (std::size_t n = 0; n < counts.size() && result.bestCount != 0; ++n)
        if (counts[n] == result.bestCount)
            result.ties.push_back(static_cast<PermIndex>(n));
    return result;
}

struct CountsCase {
    const char* name;
    std::uint16_t fill;
    std::vector<std::pair<std::size_t, std::uint16_t>> set;
};

// Tables of counts on the edges of the blocks the result skips: lines at a
// step's first and last start and at the edges of 16 counts, the best in the
// very last row, ties spread over steps and blocks, a full agreement in a
// step's middle with a tie and higher-looking rows after it, every count
// equal, and a new best in every step.
std::vector<CountsCase> CountsCases()
{
    std::vector<CountsCase> cases = {
        {"BestInTheLastRow", 3, {{32767, 9}}},
        {"LinesAtEdges", 1, {{15, 2}, {16, 3}, {255, 4}, {256, 5}, {511, 6}, {32512, 7}}},
        {"TiesSpreadOverSteps", 0, {{5, 7}, {300, 7}, {9000, 7}, {20000, 6}, {32767, 7}}},
        {"FullAgreementStopsTheLines", 2, {{40, 100}, {1000, 256}, {1001, 255}, {5000, 256}, {6000, 200}}},
        {"AllEqual", 4, {}},
        {"AllZero", 0, {}},
        {"EveryStepANewBest", 0, {}},
    };
    for (std::size_t h = 0; h < 128; ++h)
        cases.back().set.push_back({h * 256 + (h * 37) % 256, static_cast<std::uint16_t>(h + 1)});
    return cases;
}

struct ResultFromCountsTest : testing::TestWithParam<CountsCase> {};

// Blocks of 64 counts skipped by their largest, or the butterflies' steps
// by theirs, counts of 256 wrapped: the walk's result each way; and the same for 312 counts, a size
// that ends inside a block.
TEST_P(ResultFromCountsTest, SkippedBlocksGiveTheWalksResult)
{
    const CountsCase& table = GetParam();
    MapCounts counts;
    counts.fill(table.fill);
    for (const auto& [row, count] : table.set)
        counts[row] = count;
    // The butterflies' form of the same counts, for keys whose position 0
    // agrees at the starts of the counts of 256 only (which no step holds
    // beside a 0).
    ButterflyCounts butterflies;
    const TKeyTable key1 = testkeys::Filled(0);
    TKeyTable key2 = testkeys::Filled(1);
    for (std::size_t n = 0; n < PermRowCount; ++n) {
        butterflies.modulo256[n] = static_cast<std::uint8_t>(counts[n]);
        if (counts[n] == 256)
            key2[PermStart(static_cast<PermIndex>(n))] = 0;
    }
    for (std::size_t h = 0; h < butterflies.maxima.size(); ++h)
        butterflies.maxima[h] = *std::max_element(counts.begin() + 256 * h, counts.begin() + 256 * (h + 1));
    const PairResult walked = WalkedResult(counts, 256);
    EXPECT_EQ(ResultFromMapCounts(counts, true), walked);
    EXPECT_EQ(ResultFromButterflyCounts(butterflies, key1, key2, true), walked);
    PairResult withoutTies = walked;
    withoutTies.ties.clear();
    EXPECT_EQ(ResultFromButterflyCounts(butterflies, key1, key2, false), withoutTies);
    const std::span<const std::uint16_t> some(counts.data(), 312);
    EXPECT_EQ(ResultFromCounts(some, 26, true), WalkedResult(some, 26));
}

INSTANTIATE_TEST_SUITE_P(Tables, ResultFromCountsTest, testing::ValuesIn(CountsCases()),
                         [](const testing::TestParamInfo<CountsCase>& table) { return table.param.name; });

// The lines of the identity against its reversal: each later count doubles
// the one before, and the search stops at the reversal itself.
TEST(PairResultTest, IdentityAgainstReverseGivesEightLines)
{
    const PairResult result = ComparePair(testkeys::Affine(1, 0), testkeys::Affine(255, 255), true);
    ASSERT_EQ(result.progress.size(), 8u);
    EXPECT_EQ(result.progress[0], (ProgressLine{0, 1, 2}));
    EXPECT_EQ(result.progress[1], (ProgressLine{0, 259, 4}));
    EXPECT_EQ(result.progress[2], (ProgressLine{0, 775, 8}));
    for (std::size_t k = 1; k < result.progress.size(); ++k) {
        EXPECT_EQ(result.progress[k].p1, 0);
        EXPECT_EQ(result.progress[k].count, 2 * result.progress[k - 1].count);
    }
    EXPECT_EQ(result.progress.back(), (ProgressLine{0, 32767, 256}));
    EXPECT_EQ(result.bestCount, 256);
    EXPECT_EQ(result.row, 32767);
    EXPECT_EQ(result.ties, std::vector<PermIndex>{32767});
}

// No value in common: no line, no map, no tie; a count of 0 is reached by
// every row and names none.
TEST(PairResultTest, NoValueInCommonGivesNothing)
{
    const PairResult result = ComparePair(testkeys::Filled(0), testkeys::Filled(1), true);
    EXPECT_TRUE(result.progress.empty());
    EXPECT_EQ(result.bestCount, 0);
    EXPECT_EQ(result.row, 0);
    EXPECT_TRUE(result.ties.empty());
}

// The row's map holds the key at exactly the count's positions, and every
// tie reaches the count.
TEST(PairResultTest, RowAndTiesReachTheCount)
{
    const TKeyTable key1 = testkeys::Periodic(4), key2 = testkeys::Random(6, 4);
    MapCounts counts;
    CountMaps(key1, key2, CountMethod::Votes, counts);
    const PairResult result = ResultFromMapCounts(counts, true);
    const TKeyTable mapped = testkeys::Reindexed(key2, PermStart(result.row), PermStep(result.row));
    unsigned agree = 0;
    for (std::size_t i = 0; i < KeyLength; ++i)
        agree += key1[i] == mapped[i];
    EXPECT_EQ(agree, result.bestCount);
    ASSERT_GT(result.ties.size(), 1u);
    EXPECT_EQ(result.ties.front(), result.row);
    for (const PermIndex tie : result.ties)
        EXPECT_EQ(counts[tie], result.bestCount);
    EXPECT_EQ(result.ties.size(), static_cast<std::size_t>(std::count(counts.begin(), counts.end(), result.bestCount)));
    EXPECT_FALSE(ComparePair(key1, key2, false).ties.size());
}

TEST(ResultReportTest, ValuesThreeEmptyLinesAndTheCount)
{
    const TKeyTable key = testkeys::Affine(255, 255);
    const std::vector<std::string> lines = ResultReportLines(key, 17);
    ASSERT_EQ(lines.size(), 260u);
    EXPECT_EQ(lines[0], "255");
    EXPECT_EQ(lines[255], "0");
    EXPECT_EQ(lines[256], "");
    EXPECT_EQ(lines[258], "");
    EXPECT_EQ(lines[259], "Common keys found = 17");
    EXPECT_EQ(ProgressLineText(0, 32767, 256), "p1=0 p2=32767 c=256");
}

TEST(ResultReportTest, FileIsTheLinesEachEndedByCrLf)
{
    const TKeyTable key = testkeys::Affine(255, 255);
    std::string expected;
    for (const std::string& line : ResultReportLines(key, 17))
        expected += line + "\r\n";
    EXPECT_EQ(ResultReportFile(key, 17), expected);
    // As the window's view holds its text: a typed last line has no break.
    const std::vector<std::string> typed{"Memo3", "typed"};
    EXPECT_EQ(ResultFileBytes(typed), "Memo3\r\ntyped");
    EXPECT_EQ(ResultFileBytes({}), "");
}

} // namespace
