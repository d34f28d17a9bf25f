/*
 * Checks how a row number splits into a start and an odd step, and that each row of a built table
 * holds the key read from that start by that step, modulo 256. The fixture tests share one table,
 * so each builds it from its own key before reading it.
 */
#include "PermTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// At 32768 rows of 256 bytes the table takes 8 MiB, which static storage keeps off the stack.
TPermTable Table;

struct PermTableFixture : testing::Test {
    TPermTable* table = &Table;
};

TEST(PermIndexTest, LowByteIsStartHighByteGivesOddStep)
{
    EXPECT_EQ(PermStart(0), 0);
    EXPECT_EQ(PermStep(0), 1);
    EXPECT_EQ(PermStart(256), 0);
    EXPECT_EQ(PermStep(256), 3);
    EXPECT_EQ(PermStart(32767), 255);
    EXPECT_EQ(PermStep(32767), 255);
    EXPECT_EQ(PermStart(0x1234), 0x34);
    EXPECT_EQ(PermStep(0x1234), 2 * 0x12 + 1);
}

TEST_F(PermTableFixture, IdentityKeyGivesTheAffineMapsThemselves)
{
    TKeyTable identity;
    for (std::size_t i = 0; i < KeyLength; ++i)
        identity[i] = static_cast<std::uint8_t>(i);
    BuildPermTable(identity, *table);

    for (const std::size_t row : {0u, 1u, 255u, 256u, 12345u, 32767u})
        for (std::size_t i = 0; i < KeyLength; ++i)
            ASSERT_EQ((*table)[row][i], (PermStart(static_cast<PermIndex>(row)) + i * PermStep(static_cast<PermIndex>(row))) % 256)
                << "row " << row << " entry " << i;
    // Row 32767 has start 255 and step 255, so entry 255 is (255 + 255 * 255) % 256 = 255 * 256 %
    // 256 = 0.
    EXPECT_EQ((*table)[32767][0], 255);
    EXPECT_EQ((*table)[32767][255], 0);
    EXPECT_EQ((*table)[256][3], 9);
}

TEST_F(PermTableFixture, EveryRowHoldsTheKeysValuesAndZeroKeyGivesZeroRows)
{
    std::mt19937 random(7);
    TKeyTable key;
    // Values below 20 must repeat in the key, so comparing sorted copies checks how often each
    // value occurs, not just which ones do.
    for (auto& value : key)
        value = static_cast<std::uint8_t>(random() % 20);
    BuildPermTable(key, *table);
    auto sortedKey = key;
    std::sort(sortedKey.begin(), sortedKey.end());
    for (std::size_t row = 0; row < PermRowCount; row += 97) {
        std::array<std::uint8_t, KeyLength> values;
        std::copy(std::begin((*table)[row]), std::end((*table)[row]), values.begin());
        std::sort(values.begin(), values.end());
        ASSERT_EQ(values, sortedKey) << "row " << row;
    }

    BuildPermTable(TKeyTable{}, *table);
    EXPECT_TRUE(std::all_of(&(*table)[0][0], &(*table)[0][0] + sizeof(TPermTable), [](std::uint8_t b) { return b == 0; }));
}

} // namespace
