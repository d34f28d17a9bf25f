/*
 * One table of byte strings runs through SplitNameList in both modes and is compared with the
 * names expected. Split by lines, a CR before the LF is dropped; split at NULs, CR and LF stay in
 * the name. Empty names are dropped either way.
 */
#include "NameList.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

TEST(NameListTest, SplitsAtLineEndsOrNulBytes)
{
    using Names = std::vector<std::string>;
    const struct {
        // A row with a NUL inside needs the s suffix, as a plain literal would end there.
        std::string bytes;
        bool null;
        Names names;
    } cases[] = {
        {"", false, {}},
        {"a.txt\nb c.txt\n", false, {"a.txt", "b c.txt"}},
        {"a.txt\nlast", false, {"a.txt", "last"}},
        {"a.txt\r\nb.txt\r\n", false, {"a.txt", "b.txt"}},
        {"\n\na.txt\n\n\nb.txt\n\n", false, {"a.txt", "b.txt"}},
        // Only the CR before a line's end is the list's; others are the name's.
        {"a\rb\n\r\n", false, {"a\rb"}},
        {"one\ntwo\0three"s, false, {"one", "two\0three"s}},
        {"a.txt\0line\nbreak.txt\0"s, true, {"a.txt", "line\nbreak.txt"}},
        {"a\r\0\0b"s, true, {"a\r", "b"}},
        {"\xe9t\xe9.txt\n", false, {"\xe9t\xe9.txt"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitNameList(c.bytes, c.null), c.names) << c.bytes;
}

} // namespace
