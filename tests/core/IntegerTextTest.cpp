/*
 * ParseInteger is held first to a table of fixed answers, one named test for each line of text,
 * and then to ReferenceInteger on 300000 random lines and seven near the range limits. The table
 * pins what each form means; the agreement test reaches combinations that the table lacks. In
 * both, an empty optional says that the line as a whole is no integer.
 */
#include "IntegerText.h"

#include "ReadableName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct LineCase {
    std::string line;
    // Empty where the line must be refused, which keeps a refusal apart from the value 0.
    std::optional<std::int32_t> value;
};

class IntegerTextTest : public testing::TestWithParam<LineCase> {};

TEST_P(IntegerTextTest, ConvertsWholeLineOrNothing)
{
    EXPECT_EQ(ParseInteger(GetParam().line), GetParam().value) << "line: '" << GetParam().line << "'";
}

// The two notations part at the top of the range: 2147483648 is refused, while $80000000 is read
// as a bit pattern and gives -2147483648. That value is written -2147483647 - 1 because 2147483648
// does not fit an int literal. Test names are made from the lines and must differ within the
// suite, so each line can stand here only once.
INSTANTIATE_TEST_SUITE_P(
    Lines, IntegerTextTest,
    testing::Values(
        // Decimal, with leading spaces, signs and leading zeros.
        LineCase{"0", 0}, LineCase{"7", 7}, LineCase{"  7", 7}, LineCase{"007", 7}, LineCase{"+12", 12}, LineCase{"-1", -1},
        LineCase{"255", 255}, LineCase{"256", 256}, LineCase{"300", 300}, LineCase{"2147483647", 2147483647},
        LineCase{"-2147483648", -2147483647 - 1}, LineCase{"00000000000000000000042", 42},
        // Hexadecimal prefixes, eight significant digits read as signed.
        LineCase{"0x0C", 12}, LineCase{"0X0c", 12}, LineCase{"$1FF", 511}, LineCase{"x10", 16}, LineCase{"X10", 16},
        LineCase{"$FFFFFFFF", -1}, LineCase{"$80000000", -2147483647 - 1}, LineCase{"$000000000001", 1}, LineCase{"  $ff", 255},
        // Not integers.
        LineCase{"", std::nullopt}, LineCase{"   ", std::nullopt}, LineCase{"7 ", std::nullopt}, LineCase{"\t7", std::nullopt},
        LineCase{"-$10", std::nullopt}, LineCase{"+0x1", std::nullopt}, LineCase{"12.0", std::nullopt}, LineCase{"$", std::nullopt},
        LineCase{"0x", std::nullopt}, LineCase{"x", std::nullopt}, LineCase{"-", std::nullopt}, LineCase{"+", std::nullopt},
        LineCase{"2147483648", std::nullopt}, LineCase{"-2147483649", std::nullopt}, LineCase{"99999999999999999999", std::nullopt},
        LineCase{"$100000000", std::nullopt}, LineCase{"$G", std::nullopt}, LineCase{"1e3", std::nullopt}, LineCase{"- 1", std::nullopt},
        LineCase{"0b101", std::nullopt}, LineCase{"\xEF\xBB\xBF" "1", std::nullopt}, LineCase{"7\r", std::nullopt},
        LineCase{std::string("7\0", 2), std::nullopt}),
    [](const testing::TestParamInfo<LineCase>& testCase) { return ReadableName(testCase.param.line); });

} // namespace

#include "ReferenceInteger.h"

#include <random>

namespace {

TEST(IntegerTextAgreementTest, AgreesWithReferenceOnRandomLines)
{
    // Lines built from the characters the syntax cares about, so that
    // near-misses (a sign before a prefix, nine hex digits, a trailing
    // blank, values next to the range limits) come up often.
    const std::string alphabet = " +-0123456789aAfFgxX$\t.";
    // The fixed seed gives the same lines on every run, so a failure can be repeated.
    std::mt19937 random(2024);
    for (int n = 0; n < 300000; ++n) {
        // Lengths run from 0 to 12, enough for a sign and ten digits with a blank to spare; the
        // spaces are all overwritten below.
        std::string line(random() % 13, ' ');
        for (char& c : line)
            c = alphabet[random() % alphabet.size()];
        ASSERT_EQ(ParseInteger(line), ReferenceInteger(line)) << "line: '" << line << "'";
    }
    // $0FFFFFFFF has nine digits but eight significant ones, $1FFFFFFFF nine; random lines would
    // seldom land on such limits.
    for (const char* line : {"2147483647", "2147483648", "-2147483648", "-2147483649", "$7FFFFFFF", "$0FFFFFFFF", "$1FFFFFFFF"})
        EXPECT_EQ(ParseInteger(line), ReferenceInteger(line)) << line;
}

} // namespace
