/*
 * ReadKeyFromLines pulls its lines through a callback, so the tests see which lines it asks for as
 * well as what it returns. When the first 256 lines are integers, their low bytes form the key;
 * otherwise there is no key, and the index of the first line that fails is given.
 */
#include "KeyLines.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

// Serves `lines` as a view would, empty past the last, and notes the highest line asked for.
struct Lines {
    std::vector<std::string> lines;
    std::size_t highestAsked = 0;

    // highestAsked is not reset here, so a fresh Lines is needed for each reading that checks it.
    KeyFromLines read()
    {
        return ReadKeyFromLines([this](std::size_t i) {
            highestAsked = std::max(highestAsked, i);
            return i < lines.size() ? lines[i] : std::string();
        });
    }
};

TEST(KeyLinesTest, FormsKeyFromLowBytesOfFirst256Lines)
{
    // More lines than a key needs, so that reading too far would show in highestAsked.
    Lines view{std::vector<std::string>(300, "7")};
    view.lines[0] = "300";
    view.lines[1] = "-1";
    view.lines[2] = "  $1FF";
    view.lines[255] = "0x0C";
    view.lines[256] = "not a number, and never read";
    const KeyFromLines read = view.read();
    ASSERT_TRUE(read.key);
    // 300 is 256 + 44, so 44 is left; -1 and $1FF (511) both leave 255.
    EXPECT_EQ((*read.key)[0], 44);
    EXPECT_EQ((*read.key)[1], 255);
    EXPECT_EQ((*read.key)[2], 255);
    EXPECT_EQ((*read.key)[3], 7);
    EXPECT_EQ((*read.key)[255], 12);
    EXPECT_EQ(view.highestAsked, 255u);
}

TEST(KeyLinesTest, NamesFirstBadLineAndFormsNoKey)
{
    const struct {
        std::size_t lineCount;
        std::size_t badLine;
        std::size_t expected;
    } cases[] = {
        {256, 0, 0},
        {256, 100, 100},
        {256, 255, 255},
        // Too short: the first line past the end is empty, so not an integer.
        {255, 300, 255},
        {0, 300, 0},
    };
    for (const auto& [lineCount, badLine, expected] : cases) {
        Lines view{std::vector<std::string>(lineCount, "1")};
        // A badLine of 300 plants nothing: every line is good and only the shortage is tested. The
        // trailing blank is what spoils a planted line.
        if (badLine < lineCount)
            view.lines[badLine] = "1 ";
        const KeyFromLines read = view.read();
        EXPECT_FALSE(read.key) << lineCount << " lines, bad line " << badLine;
        EXPECT_EQ(read.firstBadLine, expected) << lineCount << " lines, bad line " << badLine;
    }
}

} // namespace
