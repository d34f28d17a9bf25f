/*
 * Skips leading spaces, chooses hexadecimal or decimal by the prefix, and gives a value only when
 * everything left is digits, so a tab, a trailing space or a bare prefix gives nullopt. Both
 * converters check the characters, drop leading zeros and bound the digit count before from_chars
 * runs, which is why its error result is not looked at.
 */
#include "ReferenceInteger.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

bool AllOf(std::string_view text, int (*predicate)(int))
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [predicate](char c) { return predicate(static_cast<unsigned char>(c)) != 0; });
}

// The digits without their leading zeros; empty for a value of zero.
std::string_view Significant(std::string_view digits)
{
    const auto first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

std::optional<std::int32_t> Hex(std::string_view digits)
{
    if (!AllOf(digits, isxdigit))
        return std::nullopt;
    digits = Significant(digits);
    if (digits.size() > 8)
        return std::nullopt;
    std::uint32_t value = 0;
    // For "0x0" no digits are left here, so from_chars fails and value keeps its 0. Eight digits
    // fill all 32 bits, and "xFFFFFFFF" becomes -1.
    std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> Decimal(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    if (!AllOf(text, isdigit))
        return std::nullopt;
    text = Significant(text);
    // Ten digits reach at most 9999999999, which fits the 64-bit magnitude; the range check then
    // accepts -2147483648 and refuses 2147483648.
    if (text.size() > 10)
        return std::nullopt;
    std::int64_t magnitude = 0;
    std::from_chars(text.data(), text.data() + text.size(), magnitude);
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace

std::optional<std::int32_t> ReferenceInteger(std::string_view line)
{
    std::size_t blanks = 0;
    while (blanks < line.size() && line[blanks] == ' ')
        ++blanks;
    line.remove_prefix(blanks);
    if (line.size() >= 2 && line[0] == '0' && (line[1] == 'x' || line[1] == 'X'))
        return Hex(line.substr(2));
    if (!line.empty() && (line[0] == '$' || line[0] == 'x' || line[0] == 'X'))
        return Hex(line.substr(1));
    return Decimal(line);
}
