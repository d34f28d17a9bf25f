/*
 * File bytes pass through TextOfFile and then NormaliseLineBreaks, and only the final text is
 * compared, so each case covers both steps. The text is cut at the first NUL, and bytes other than
 * line ends, a UTF-8 byte order mark among them, come through unchanged.
 */
#include "KeyText.h"

#include "ReadableName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TextCase {
    std::string bytes;
    std::string text;
};

class KeyTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(KeyTextTest, EveryLineEndBecomesOneBreakAndTextEndsAtNul)
{
    EXPECT_EQ(NormaliseLineBreaks(TextOfFile(GetParam().bytes)), GetParam().text);
}

// LF CR is two line ends, as is CR CR LF; only CR LF counts as one. The explicit string lengths
// keep the bytes from the NUL on.
INSTANTIATE_TEST_SUITE_P(Texts, KeyTextTest,
                         testing::Values(TextCase{"1\r\n2\r\n", "1\n2\n"}, TextCase{"1\n2\n", "1\n2\n"}, TextCase{"1\r2\r", "1\n2\n"},
                                         TextCase{"1\r\r\n2\n\r3", "1\n\n2\n\n3"}, TextCase{"1\n\n2", "1\n\n2"},
                                         TextCase{std::string("1\n2\0" "3\n", 6), "1\n2"}, TextCase{std::string("\0" "1", 2), ""},
                                         TextCase{"\r", "\n"}, TextCase{"", ""},
                                         TextCase{"\xEF\xBB\xBF" "7\xFF\t", "\xEF\xBB\xBF" "7\xFF\t"}),
                         [](const testing::TestParamInfo<TextCase>& testCase) { return ReadableName(testCase.param.bytes); });

} // namespace
