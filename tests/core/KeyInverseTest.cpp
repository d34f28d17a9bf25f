/*
 * InvertKey is checked on short keys built from a line of symbols or from integers. A key without
 * unknown or repeated entries yields an inverse, compared by its values or its SymbolLine text.
 * Otherwise the inverse is empty, and the result gives the position of the unknown entry or both
 * positions of the repeated one.
 */
#include "KeyInverse.h"
#include "SymbolKeyLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

SymbolKey Letters(const std::string& line)
{
    // The key is taken straight from the optional, so the line passed must be one that forms a
    // key.
    return *ReadSymbolKeyFromLines([&line](std::size_t i) { return i == 0 ? line : std::string(); }, line.size()).key;
}

SymbolKey Integers(const std::vector<unsigned>& values)
{
    SymbolKey key;
    key.size = values.size();
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Only the low byte is kept, so values should stay below 256.
        key.values[i] = static_cast<std::uint8_t>(values[i]);
        key.known[i] = true;
    }
    return key;
}

TEST(KeyInverseTest, InverseTakesEachEntryBackToItsPosition)
{
    // inv[key[j]] = j.
    const SymbolKey key = Integers({2, 0, 3, 1});
    const KeyInverse integers = InvertKey(key);
    ASSERT_TRUE(integers.inverse);
    EXPECT_EQ(integers.inverse->values, Integers({1, 3, 0, 2}).values);
    EXPECT_EQ(integers.inverse->known, key.known);
    // A keyed alphabet's other form: where each plain letter stands in it.
    const KeyInverse letters = InvertKey(Letters("QWERTYUIOPASDFGHJKLZXCVBNM"));
    ASSERT_TRUE(letters.inverse);
    // A stands at index 10 of the keyed alphabet, so the inverse begins with K, the letter of
    // index 10.
    EXPECT_EQ(SymbolLine(*letters.inverse), "KXVMCNOPHQRSZYIJADLEGWBUFT");
    EXPECT_TRUE(letters.inverse->letters);
    EXPECT_EQ(SymbolLine(*InvertKey(*letters.inverse).inverse), "QWERTYUIOPASDFGHJKLZXCVBNM");
    // Symbols other than A to Z stand in their own order.
    EXPECT_EQ(SymbolLine(*InvertKey(Letters("b1a")).inverse), "ab1");
}

TEST(KeyInverseTest, NamesTheFirstUnknownOrRepeatedEntry)
{
    // Both 3 and 1 repeat; the pair reported is the one whose second entry comes first, 3 at index
    // 3.
    const KeyInverse repeated = InvertKey(Integers({0, 3, 1, 3, 1}));
    EXPECT_FALSE(repeated.inverse);
    EXPECT_FALSE(repeated.unknownAt);
    EXPECT_EQ(repeated.first, 1u);
    EXPECT_EQ(repeated.second, 3u);
    const KeyInverse unknown = InvertKey(Letters("AB?AC"));
    EXPECT_FALSE(unknown.inverse);
    EXPECT_EQ(unknown.unknownAt, 2u);
}

} // namespace
