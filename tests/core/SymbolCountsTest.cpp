/*
 * Compares two symbol keys under the maps i -> (start + i * step) mod size and checks the fast
 * counting against a plain walk over every map. The cases cover sizes 2 to 256, unknown positions,
 * repeated symbols and keys with nothing in common. Each case is checked twice: the count of every
 * row, then the result derived from the counts. Full keys of 256 entries must also give what
 * ComparePair gives.
 */
#include "AffineMaps.h"
#include "MapCounts.h"
#include "PairResult.h"
#include "TestKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

// A key of `size` entries: a random permutation of 0..size-1 when
// `alphabet` is 0, otherwise random symbols below it; `unknown` random
// positions not known.
SymbolKey RandomSymbolKey(std::uint64_t seed, std::size_t size, unsigned alphabet, std::size_t unknown)
{
    std::mt19937_64 random(seed);
    SymbolKey key;
    key.size = size;
    std::vector<std::uint8_t> values(size);
    // The size may be 256 at most: the values 0..255 just fit a byte, and beyond that they would
    // repeat.
    std::iota(values.begin(), values.end(), std::uint8_t{0});
    std::shuffle(values.begin(), values.end(), random);
    for (std::size_t i = 0; i < size; ++i) {
        key.values[i] = alphabet == 0 ? values[i] : static_cast<std::uint8_t>(random() % alphabet);
        key.known[i] = true;
    }
    // The shuffled values now serve as positions. They are distinct, so exactly `unknown` entries
    // are cleared, provided `unknown` is not above the size.
    std::shuffle(values.begin(), values.end(), random);
    for (std::size_t k = 0; k < unknown; ++k)
        key.known[values[k]] = false;
    return key;
}

SymbolKey Filled(std::size_t size, std::uint8_t value)
{
    // The seed does not matter: an alphabet of 1 makes each symbol 0, and the fill replaces them.
    // The call serves to set the size and mark every position known.
    SymbolKey key = RandomSymbolKey(0, size, 1, 0);
    key.values.fill(value);
    return key;
}

// Key 2 re-indexed so that (start, step) takes it to key 1:
// out[(start + i * step) mod size] = key[i].
SymbolKey Undone(const SymbolKey& key, std::size_t start, std::size_t step)
{
    // The step must share no factor with the size, or some positions would keep the entries of
    // this copy. For size 26, start 5 and step 19, entries 0, 1 and 2 go to 5, 24 and 43 % 26 =
    // 17.
    SymbolKey out = key;
    for (std::size_t i = 0; i < key.size; ++i) {
        const std::size_t j = (start + i * step) % key.size;
        out.values[j] = key.values[i];
        out.known[j] = key.known[i];
    }
    return out;
}

// Every map of the size, plainly: the steps found by trying every number,
// each map's count and known positions by walking it.
struct BruteForce {
    // Parallel lists indexed by row. Steps ascend, and all starts of one step come before the next
    // step; the tests rely on AffineMaps numbering its rows in the same order.
    std::vector<std::size_t> starts, steps, counts, known;

    BruteForce(const SymbolKey& key1, const SymbolKey& key2)
    {
        const std::size_t n = key1.size;
        for (std::size_t step = 1; step < n; ++step) {
            // A step that shares a factor with the size would visit some positions repeatedly and
            // others not at all, so it is no map of the whole key.
            if (std::gcd(step, n) != 1)
                continue;
            for (std::size_t start = 0; start < n; ++start) {
                std::size_t count = 0, both = 0;
                for (std::size_t i = 0; i < n; ++i) {
                    const std::size_t j = (start + i * step) % n;
                    const bool bothKnown = key1.known[i] && key2.known[j];
                    both += bothKnown;
                    // An unknown entry still has a value in the key, so equal values count only
                    // where both positions are known.
                    count += bothKnown && key1.values[i] == key2.values[j];
                }
                starts.push_back(start);
                steps.push_back(step);
                counts.push_back(count);
                known.push_back(both);
            }
        }
    }
};

struct Case {
    std::string name;
    SymbolKey key1;
    SymbolKey key2;
};

std::vector<Case> Cases()
{
    // The same seed and arguments give the same key again, so a case that passes a key and its
    // Undone copy has a known best map. With start 17 and step 5 that is row 2 * 256 + 17 = 529,
    // since 5 is the third odd step.
    const SymbolKey permutation = RandomSymbolKey(1, 256, 0, 0);
    SymbolKey lastRowsUnknown = Undone(permutation, 17, 5);
    for (std::size_t i = 240; i < 256; ++i)
        lastRowsUnknown.known[i] = false;
    // With a single known entry no count exceeds 1. For each of the 128 steps exactly one start
    // brings that entry onto its equal in the permutation, so 128 maps tie.
    SymbolKey oneKnown = RandomSymbolKey(2, 256, 0, 255);
    return {
        {"Size256LastRowsUnknown", permutation, lastRowsUnknown},
        {"Size256BothPartial", RandomSymbolKey(3, 256, 0, 40), Undone(RandomSymbolKey(3, 256, 0, 40), 9, 77)},
        {"Size256OneKnownEntry", oneKnown, permutation},
        {"Size256RepeatsPartial", RandomSymbolKey(4, 256, 4, 100), RandomSymbolKey(5, 256, 4, 3)},
        {"Size255Units", RandomSymbolKey(6, 255, 0, 0), Undone(RandomSymbolKey(6, 255, 0, 0), 200, 254)},
        {"Size26Decimation", RandomSymbolKey(7, 26, 0, 0), Undone(RandomSymbolKey(7, 26, 0, 0), 5, 19)},
        {"Size26Partial", RandomSymbolKey(8, 26, 0, 5), RandomSymbolKey(9, 26, 0, 2)},
        {"Size36FewSymbols", RandomSymbolKey(10, 36, 3, 0), RandomSymbolKey(11, 36, 3, 0)},
        {"Size2", RandomSymbolKey(12, 2, 0, 0), RandomSymbolKey(13, 2, 0, 0)},
        {"Size2OneUnknownEach", RandomSymbolKey(14, 2, 0, 1), RandomSymbolKey(15, 2, 0, 1)},
        {"Size36NothingInCommon", Filled(36, 1), Filled(36, 2)},
    };
}

struct SymbolCountsTest : testing::TestWithParam<Case> {};

// The votes count every map as walking it does, in the order of the rows.
TEST_P(SymbolCountsTest, VotesGiveEveryMapsCount)
{
    const auto& [name, key1, key2] = GetParam();
    const BruteForce expected(key1, key2);
    const AffineMaps& maps = AffineMaps::OfSize(key1.size);
    // Stops here on a mismatch, because the loop below indexes the expected lists by the rows of
    // `maps`.
    ASSERT_EQ(maps.rows(), expected.counts.size());
    // A count can reach 256, one more than a byte holds.
    std::vector<std::uint16_t> counts(maps.rows());
    CountMapsByVotes(key1, key2, counts);
    for (std::size_t r = 0; r < maps.rows(); ++r) {
        ASSERT_EQ(maps.start(r), expected.starts[r]) << "row " << r;
        ASSERT_EQ(maps.step(r), expected.steps[r]) << "row " << r;
        ASSERT_EQ(counts[r], expected.counts[r]) << "row " << r;
    }
}

// The result is the first map of the highest count, with the positions both
// keys know under it and every map that ties with it.
TEST_P(SymbolCountsTest, ResultIsTheFirstBestMap)
{
    const auto& [name, key1, key2] = GetParam();
    const BruteForce expected(key1, key2);
    const PairResult result = CompareKeys(key1, key2, true);
    const std::size_t best = *std::max_element(expected.counts.begin(), expected.counts.end());
    // The search runs from the front, so among tied maps the lowest row is taken.
    const auto first = static_cast<std::size_t>(
        std::find(expected.counts.begin(), expected.counts.end(), best) - expected.counts.begin());
    EXPECT_EQ(result.bestCount, best);
    // When nothing matches, row 0 is expected and `known` is still that of row 0: 36 for the two
    // filled keys of size 36.
    EXPECT_EQ(result.row, best == 0 ? 0 : first);
    EXPECT_EQ(result.known, expected.known[result.row]);
    std::vector<PermIndex> ties;
    // Without the test for 0, keys with nothing in common would be expected to tie on every map,
    // 12 * 36 = 432 of them for size 36.
    for (std::size_t r = 0; best != 0 && r < expected.counts.size(); ++r)
        if (expected.counts[r] == best)
            ties.push_back(static_cast<PermIndex>(r));
    EXPECT_EQ(result.ties, ties);
    // An empty progress is allowed only when nothing matches. The next check alone would miss a
    // lost progress whenever the best row is 0.
    ASSERT_FALSE(best != 0 && result.progress.empty());
    EXPECT_EQ(result.progress.empty() ? 0u : result.progress.back().p2, result.row);
}

// The names become part of the test names, so each case needs a unique one of letters and digits.
INSTANTIATE_TEST_SUITE_P(Keys, SymbolCountsTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& c) { return c.param.name; });

// Full 256-entry keys give exactly the window's result, whichever way
// they are counted.
TEST(SymbolCountsTest, FullKeysOf256GiveTheWindowsResult)
{
    // Each pair goes through CompareKeys and also through votes turned into a result, so a
    // difference shows which of the two routes departs from ComparePair.
    for (const testkeys::Pair& pair : testkeys::PairsThatMatter()) {
        const PairResult expected = ComparePair(pair.key1, pair.key2, true);
        EXPECT_EQ(CompareKeys(SymbolKeyOf(pair.key1), SymbolKeyOf(pair.key2), true), expected) << pair.name;
        MapCounts counts;
        CountMapsByVotes(SymbolKeyOf(pair.key1), SymbolKeyOf(pair.key2), counts);
        EXPECT_EQ(ResultFromMapCounts(counts, true), expected) << pair.name;
    }
}

TEST(AffineMapsTest, StepsAreTheUnitsAndRowsOf256AreTheWindows)
{
    // 26 is 2 * 13, so the steps are the odd numbers below it except 13.
    EXPECT_EQ(AffineMaps::OfSize(26).steps(), (std::vector<std::uint16_t>{1, 3, 5, 7, 9, 11, 15, 17, 19, 21, 23, 25}));
    EXPECT_EQ(AffineMaps::OfSize(2).rows(), 2u);
    // 255 is 3 * 5 * 17, which leaves 2 * 4 * 16 = 128 steps without a common factor.
    EXPECT_EQ(AffineMaps::OfSize(255).steps().size(), 128u);
    const AffineMaps& window = AffineMaps::OfSize(256);
    ASSERT_EQ(window.rows(), PermRowCount);
    // Row 259 is 256 + 3, so start 3 and step 3; row 775 is 3 * 256 + 7, so start 7 and step 7.
    for (const std::size_t row : {0u, 1u, 255u, 256u, 259u, 775u, 32767u}) {
        EXPECT_EQ(window.start(row), PermStart(static_cast<PermIndex>(row))) << row;
        EXPECT_EQ(window.step(row), PermStep(static_cast<PermIndex>(row))) << row;
    }
}

} // namespace
