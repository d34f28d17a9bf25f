/*
 * Checks the numbering of key pairs and its division into shards against lists built by plain
 * nested loops. Shapes() puts each BatchPairs beside its expected list, and the first two tests
 * walk these lists index by index. The others use fixed values for a single row, a million keys
 * and the parsing of shard texts. Pair indices count from 0, shards from 1, and a span excludes
 * its end.
 */
#include "BatchPairs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct Shape {
    const char* name;
    BatchPairs pairs;
    // The pairs as keycmp has always written them, by plain loops.
    std::vector<KeyPair> expected;
};

// Three keys give (0,1), (0,2), (1,2); none or one key gives no pairs.
std::vector<KeyPair> AllPairsByLoops(std::uint64_t keys)
{
    std::vector<KeyPair> pairs;
    for (std::uint64_t i = 0; i < keys; ++i)
        for (std::uint64_t j = i + 1; j < keys; ++j)
            pairs.push_back({i, j});
    return pairs;
}

// The second set's keys are numbered on from the first's: sets of 3 and 5 give 15 pairs, from
// (0,3) to (2,7).
std::vector<KeyPair> TwoSetsByLoops(std::uint64_t first, std::uint64_t second)
{
    std::vector<KeyPair> pairs;
    for (std::uint64_t i = 0; i < first; ++i)
        for (std::uint64_t j = 0; j < second; ++j)
            pairs.push_back({i, first + j});
    return pairs;
}

std::vector<Shape> Shapes()
{
    std::vector<Shape> shapes;
    for (std::uint64_t keys : {0, 1, 2, 3, 7, 40})
        shapes.push_back({"all", BatchPairs::AllPairs(keys), AllPairsByLoops(keys)});
    for (auto [first, second] : {std::pair{1, 0}, {1, 1}, {1, 9}, {0, 4}, {3, 5}, {6, 1}})
        shapes.push_back({"sets", BatchPairs::TwoSets(first, second), TwoSetsByLoops(first, second)});
    return shapes;
}

TEST(BatchPairsTest, NumbersThePairsInTheOrderWritten)
{
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(std::string(shape.name) + " of " + std::to_string(shape.expected.size()));
        ASSERT_EQ(shape.pairs.size(), shape.expected.size());
        for (std::uint64_t i = 0; i < shape.expected.size(); ++i) {
            ASSERT_EQ(shape.pairs.at(i), shape.expected[i]) << i;
            if (i + 1 < shape.expected.size()) {
                ASSERT_EQ(shape.pairs.after(shape.expected[i]), shape.expected[i + 1]) << i;
            }
        }
    }
}

TEST(BatchPairsTest, SlicesJoinedInOrderAreTheBatchEachPairOnceAndBalanced)
{
    for (const Shape& shape : Shapes()) {
        const std::uint64_t size = shape.expected.size();
        // The last two counts exceed the number of pairs, so some slices must be empty.
        for (std::uint64_t n : {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{3}, std::uint64_t{4}, std::uint64_t{7},
                                size + 1, size + 5}) {
            SCOPED_TRACE(std::string(shape.name) + " of " + std::to_string(size) + " in " + std::to_string(n));
            std::uint64_t next = 0;
            std::uint64_t shortest = size;
            std::uint64_t longest = 0;
            for (std::uint64_t k = 1; k <= n; ++k) {
                const Span slice = ShardPairs(size, {k, n});
                // Each slice starts where the one before ended; with the last ending at size, no
                // pair is missed or repeated.
                ASSERT_EQ(slice.begin, next) << k;
                ASSERT_LE(slice.begin, slice.end) << k;
                next = slice.end;
                shortest = std::min(shortest, slice.end - slice.begin);
                longest = std::max(longest, slice.end - slice.begin);

                // Every key a slice's pairs name lies in the keys it reads.
                const auto keys = shape.pairs.keysOf(slice);
                for (std::uint64_t p = slice.begin; p < slice.end; ++p) {
                    const KeyPair pair = shape.expected[p];
                    ASSERT_TRUE(keys[0].contains(pair.first)) << p;
                    ASSERT_TRUE(keys[1].contains(pair.second)) << p;
                }
            }
            EXPECT_EQ(next, size);
            // The 21 pairs of 7 keys in 4 slices, for example, must split into lengths of 5 and 6.
            EXPECT_LE(longest - shortest, 1u);
        }
    }
}

TEST(BatchPairsTest, ASliceOfOneFirstKeyNamesOnlyItsPairsPartners)
{
    // One row of all pairs of ten keys: key 2 with keys 5 to 7.
    const BatchPairs all = BatchPairs::AllPairs(10);
    // Keys 0 and 1 come first in 9 and 8 pairs, so key 2's row starts at index 17 with (2,3).
    // Index 19 is then (2,5), and the end, 22, lies just after (2,7).
    const auto keys = all.keysOf({9 + 8 + 2, 9 + 8 + 5});
    EXPECT_EQ(keys[0], (Span{2, 3}));
    EXPECT_EQ(keys[1], (Span{5, 8}));
    EXPECT_EQ(all.keysOf({4, 4}), (std::array<Span, 2>{}));
}

TEST(BatchPairsTest, AMillionKeysNumberWithoutOverflow)
{
    const std::uint64_t keys = 1'000'000;
    const BatchPairs all = BatchPairs::AllPairs(keys);
    EXPECT_EQ(all.size(), keys * (keys - 1) / 2);
    EXPECT_EQ(all.at(0), (KeyPair{0, 1}));
    // Key 0 has a pair with each of the other keys, at indices 0 to keys - 2; the next index
    // starts key 1's row.
    EXPECT_EQ(all.at(keys - 2), (KeyPair{0, keys - 1}));
    EXPECT_EQ(all.at(keys - 1), (KeyPair{1, 2}));
    EXPECT_EQ(all.at(all.size() - 1), (KeyPair{keys - 2, keys - 1}));
    const Span last = ShardPairs(all.size(), {1000, 1000});
    EXPECT_EQ(last.end, all.size());
    // The 499,999,500,000 pairs divide by 1000 exactly, so the slices are equally long.
    EXPECT_EQ(last.end - last.begin, all.size() / 1000);
    EXPECT_EQ(all.keysOf(last)[1].end, keys);
}

TEST(BatchPairsTest, ReadsAShardAsIndexSlashCount)
{
    // A leading zero is accepted, a sign or a space is not. The last count is 2 to the power of
    // 64, one more than 64 bits hold.
    const struct {
        const char* text;
        std::optional<Shard> shard;
    } cases[] = {
        {"1/1", Shard{1, 1}}, {"3/4", Shard{3, 4}}, {"07/10", Shard{7, 10}}, {"0/4", {}}, {"5/4", {}}, {"1/0", {}},
        {"", {}}, {"4", {}}, {"1/", {}}, {"/2", {}}, {"+1/2", {}}, {"-1/2", {}}, {"1/2 ", {}}, {" 1/2", {}},
        {"1//2", {}}, {"1/2/3", {}}, {"a/2", {}}, {"1/18446744073709551616", {}},
    };
    for (const auto& c : cases) {
        const auto shard = ParseShard(c.text);
        ASSERT_EQ(shard.has_value(), c.shard.has_value()) << c.text;
        if (shard) {
            EXPECT_EQ(shard->index, c.shard->index) << c.text;
            EXPECT_EQ(shard->count, c.shard->count) << c.text;
        }
    }
}

} // namespace
