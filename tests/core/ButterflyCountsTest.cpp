#include "ButterflyCounts.h"
#include "MapCounts.h"
#include "PairResult.h"
#include "TestKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Every map's count straight from its definition, for steps 2h + 1 and
// starts s: the positions i with key1[i] = key2[(s + i * step) mod 256].
MapCounts BruteForceCounts(const TKeyTable& key1, const TKeyTable& key2)
{
    MapCounts counts{};
    for (unsigned h = 0; h < 128; ++h)
        for (unsigned s = 0; s < 256; ++s) {
            unsigned agree = 0;
            for (unsigned i = 0; i < 256; ++i)
                agree += key1[i] == key2[(s + i * (2 * h + 1)) & 0xFF];
            counts[h * 256 + s] = static_cast<std::uint16_t>(agree);
        }
    return counts;
}

// The pairs every suite compares, and those that stress the butterflies'
// byte lanes: a copy shuffled so that its counts of 0 stay 0 though a full
// agreement is possible by the values' multiplicities; keys of one and two
// values whose counts sit at 0, 128 and 256; a key against its own
// re-indexings by steps with high bits set.
std::vector<testkeys::Pair> ButterflyPairs()
{
    std::vector<testkeys::Pair> pairs = testkeys::PairsThatMatter();
    TKeyTable shuffled = testkeys::Random(11);
    const TKeyTable original = shuffled;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937_64(12));
    pairs.push_back({"ShuffledCopy", original, shuffled});
    pairs.push_back({"OneValueAgainstTwo", testkeys::Filled(7), testkeys::Periodic(2)});
    pairs.push_back({"AlternatingAgainstItself", testkeys::Periodic(2), testkeys::Periodic(2)});
    pairs.push_back({"ReindexedByStep255", testkeys::Random(13), testkeys::Reindexed(testkeys::Random(13), 200, 255)});
    pairs.push_back({"ReindexedByStep129", testkeys::Random(14, 3), testkeys::Reindexed(testkeys::Random(14, 3), 1, 129)});
    pairs.push_back({"SixteenValues", testkeys::Random(15, 16), testkeys::Random(16, 16)});
    return pairs;
}

std::string PathAndPairName(const testing::TestParamInfo<std::tuple<ButterflyPath, testkeys::Pair>>& info)
{
    return std::string(ButterflyPathName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
}

struct ButterflyCountsTest : testing::TestWithParam<std::tuple<ButterflyPath, testkeys::Pair>> {};

// Each path the processor runs counts every map, modulo 256 and exactly,
// and takes each step's largest count, as the definition and the votes do,
// so the results, ties and lines are the votes' too, read from every count
// or from the steps' largest.
TEST_P(ButterflyCountsTest, CountsEveryMapAsTheVotesAndTheDefinition)
{
    const auto& [path, pair] = GetParam();
    MapCounts butterflies, votes;
    CountByButterflies(pair.key1, pair.key2, path, butterflies);
    CountMaps(pair.key1, pair.key2, CountMethod::Votes, votes);
    ButterflyCounts modulo;
    CountByButterflies(pair.key1, pair.key2, path, modulo);
    const MapCounts expected = BruteForceCounts(pair.key1, pair.key2);
    for (std::size_t n = 0; n < PermRowCount; ++n) {
        ASSERT_EQ(votes[n], expected[n]) << "row " << n << " by votes";
        ASSERT_EQ(butterflies[n], expected[n]) << "row " << n;
    }
    for (std::size_t h = 0; h < modulo.maxima.size(); ++h) {
        ASSERT_EQ(modulo.maxima[h], *std::max_element(expected.begin() + 256 * h, expected.begin() + 256 * (h + 1)))
            << "step " << h;
        for (std::size_t s = 0; s < 256; ++s)
            ASSERT_EQ(modulo.modulo256[h * 256 + s], expected[h * 256 + s] % 256) << "step " << h << ", start " << s;
    }
    const PairResult byVotes = ResultFromMapCounts(votes, true);
    EXPECT_EQ(ResultFromMapCounts(butterflies, true), byVotes);
    EXPECT_EQ(ResultFromButterflyCounts(modulo, pair.key1, pair.key2, true), byVotes);
}

// The paths this processor runs, Portable (which every one runs) among
// them: Avx2 and Portable are taken on a processor with AVX-512 too.
INSTANTIATE_TEST_SUITE_P(Paths, ButterflyCountsTest,
                         testing::Combine(testing::ValuesIn(AvailableButterflyPaths()), testing::ValuesIn(ButterflyPairs())),
                         PathAndPairName);

TEST(ButterflyPathsTest, PortableFirstFastestLast)
{
    const std::vector<ButterflyPath> paths = AvailableButterflyPaths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), ButterflyPath::Portable);
    EXPECT_EQ(paths.back(), FastestButterflyPath());
    EXPECT_TRUE(std::is_sorted(paths.begin(), paths.end()));
}

// Many random keys of every alphabet, on the fastest path: the counts of a
// pair, and the same pair swapped, as the votes give them.
TEST(ButterflyCountsManyKeysTest, AgreesWithTheVotesOnRandomKeysOfEveryAlphabet)
{
    for (unsigned seed = 0; seed < 64; ++seed) {
        const unsigned alphabet = 1 + seed * 4;
        const TKeyTable key1 = testkeys::Random(100 + seed, alphabet), key2 = testkeys::Random(200 + seed, alphabet);
        for (const auto& [first, second] : {std::pair(key1, key2), std::pair(key2, key1)}) {
            MapCounts butterflies, votes;
            CountByButterflies(first, second, FastestButterflyPath(), butterflies);
            CountMaps(first, second, CountMethod::Votes, votes);
            ASSERT_EQ(butterflies, votes) << "seed " << seed << ", alphabet " << alphabet;
        }
    }
}

} // namespace
