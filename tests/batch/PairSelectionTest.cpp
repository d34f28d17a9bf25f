#include "PairSelection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

struct Offered {
    std::uint64_t firstKey;
    int count;
    int order;
};

// What a rule keeps, plainly: the pairs that reach the count, and of those
// the best of each group (the whole batch, or each first key's run), sorted
// by count alone so that equal counts keep the batch's order.
std::vector<int> Plainly(const std::vector<Offered>& batch, SelectionRule rule)
{
    std::vector<int> kept;
    for (std::size_t begin = 0; begin < batch.size();) {
        std::size_t end = begin + 1;
        while (end < batch.size() && (!rule.perFirstKey || batch[end].firstKey == batch[begin].firstKey))
            ++end;
        std::vector<Offered> group;
        for (std::size_t i = begin; i < end; ++i)
            if (batch[i].count >= rule.minCount)
                group.push_back(batch[i]);
        if (rule.best > 0) {
            std::stable_sort(group.begin(), group.end(), [](const Offered& a, const Offered& b) { return a.count > b.count; });
            group.resize(std::min(group.size(), rule.best));
        }
        for (const Offered& o : group)
            kept.push_back(o.order);
        begin = end;
    }
    return kept;
}

TEST(PairSelectionTest, KeepsWhatTheRuleSaysInTheOrderWritten)
{
    // Few counts, so that most pairs tie; first keys in runs of 1 to 30.
    std::mt19937 random(40);
    std::vector<Offered> batch;
    for (std::uint64_t key = 0; batch.size() < 400; ++key) {
        const int run = 1 + static_cast<int>(random() % 30);
        for (int i = 0; i < run; ++i)
            batch.push_back({key, static_cast<int>(random() % 6), static_cast<int>(batch.size())});
    }
    const struct {
        const char* name;
        SelectionRule rule;
    } cases[] = {
        {"every pair", {}},
        {"min count", {4, 0, false}},
        {"min count above all", {6, 0, false}},
        {"best one", {0, 1, false}},
        {"best ten", {0, 10, false}},
        {"best of more than there are", {0, 1000, false}},
        {"best among those that reach", {3, 25, false}},
        {"best one per first key", {0, 1, true}},
        {"best three per first key", {0, 3, true}},
        {"best two per first key that reach", {5, 2, true}},
    };
    for (const auto& c : cases) {
        PairSelection<int> selection(c.rule);
        std::vector<int> out;
        for (const Offered& o : batch)
            selection.offer(o.firstKey, o.count, o.order, out);
        selection.finish(out);
        EXPECT_EQ(out, Plainly(batch, c.rule)) << c.name;
    }
}

TEST(PairSelectionTest, WritesEveryPairAsItComesUnlessItKeepsTheBest)
{
    PairSelection<int> every({2, 0, false});
    std::vector<int> out;
    every.offer(0, 2, 7, out);
    every.offer(0, 1, 8, out);
    EXPECT_EQ(out, std::vector<int>{7});

    // Each first key's best is written once the next first key begins.
    PairSelection<int> perKey({0, 1, true});
    out.clear();
    perKey.offer(0, 3, 1, out);
    perKey.offer(0, 5, 2, out);
    EXPECT_TRUE(out.empty());
    perKey.offer(1, 1, 3, out);
    EXPECT_EQ(out, std::vector<int>{2});
    perKey.finish(out);
    EXPECT_EQ(out, (std::vector<int>{2, 3}));
}

} // namespace
