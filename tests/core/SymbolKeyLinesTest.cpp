/*
 * Feeds lists of text lines to the key reader and checks either the key it gives or the fault it
 * reports. A table of cases covers integer lines and a single line of letters, with "?" for an
 * unknown entry in both. Keys are compared through a text form of their entries, so a failure
 * prints readable values.
 */
#include "SymbolKeyLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

SymbolKeyFromLines Read(const std::vector<std::string>& lines, std::size_t size)
{
    return ReadSymbolKeyFromLines([&lines](std::size_t i) { return i < lines.size() ? lines[i] : std::string(); }, size);
}

// The entries as text: each value in decimal, "?" where not known.
std::string Entries(const SymbolKey& key)
{
    std::string out;
    for (std::size_t i = 0; i < key.size; ++i) {
        if (i != 0)
            out += ' ';
        // The value is promoted to int, so 65 prints as "65" and not as "A".
        out += key.known[i] ? std::to_string(key.values[i]) : std::string("?");
    }
    return out;
}

struct LinesCase {
    const char* name;
    std::vector<std::string> lines;
    std::size_t size;
    SymbolKeyFromLines::Fault fault;
    std::size_t badLine;
    const char* entries;
    bool letters;
};

struct SymbolKeyLinesTest : testing::TestWithParam<LinesCase> {};

TEST_P(SymbolKeyLinesTest, ReadsEntriesOrNamesTheFault)
{
    const LinesCase& c = GetParam();
    const SymbolKeyFromLines read = Read(c.lines, c.size);
    EXPECT_EQ(read.fault, c.fault);
    // The bad line has a meaning only for this fault; cases with other faults carry a 0 there that
    // is not compared.
    if (c.fault == SymbolKeyFromLines::NotAnInteger) {
        EXPECT_EQ(read.badLine, c.badLine);
    }
    ASSERT_EQ(read.key.has_value(), c.fault == SymbolKeyFromLines::None);
    if (read.key) {
        EXPECT_EQ(read.key->size, c.size);
        EXPECT_EQ(Entries(*read.key), c.entries);
        EXPECT_EQ(read.key->letters, c.letters);
    }
}

using F = SymbolKeyFromLines::Fault;
// In the first case the size is 4, so -1 becomes 3 and $1F, which is 31, becomes 31 % 4 = 3.
// Letters are not reduced: "A" stays 65, its character code, even for size 4.
const LinesCase LinesCases[] = {
    // Integers mod the size, never negative; "?" not known; later lines unread.
    {"IntegersModSize", {"3", "-1", "?", "$1F", "never read"}, 4, F::None, 0, "3 3 ? 3", false},
    {"LettersWithUnknown", {"AB?D"}, 4, F::None, 0, "65 66 ? 68", true},
    {"LettersWithEmptySecondLine", {"BA", ""}, 2, F::None, 0, "66 65", true},
    // A line of digits that is an integer is the first of integer lines.
    {"DigitsAreAnIntegerLine", {"10"}, 2, F::NotAnInteger, 1, "", false},
    {"LettersOfWrongLength", {"ABC"}, 4, F::WrongLength, 0, "", false},
    // For 256, a line that is not 256 letters long is read as the window reads it.
    {"ShortLineOf256IsNoInteger", {"ABC"}, 256, F::NotAnInteger, 0, "", false},
    {"SecondLineMakesIntegerLines", {"AB", "CD"}, 2, F::NotAnInteger, 0, "", false},
    {"TooFewLines", {"1", "?"}, 3, F::NotAnInteger, 2, "", false},
    {"UnknownWithBlankIsNoInteger", {"1", "? "}, 2, F::NotAnInteger, 1, "", false},
    {"NothingKnownInLines", {"?", "?"}, 2, F::NothingKnown, 0, "", false},
    {"NothingKnownInLetters", {"???"}, 3, F::NothingKnown, 0, "", false},
};

INSTANTIATE_TEST_SUITE_P(Lines, SymbolKeyLinesTest, testing::ValuesIn(LinesCases),
                         [](const testing::TestParamInfo<LinesCase>& c) { return std::string(c.param.name); });

TEST(SymbolKeyLinesTest, LettersOf256AndTheirLine)
{
    std::string line(256, 'x');
    line[7] = '?';
    const SymbolKeyFromLines read = Read({line}, 256);
    // The checks below dereference the key, so the test has to end here without one.
    ASSERT_TRUE(read.key);
    EXPECT_TRUE(read.key->letters);
    EXPECT_EQ(read.key->known.count(), 255u);
    EXPECT_EQ(SymbolLine(*read.key), line);
}

} // namespace
