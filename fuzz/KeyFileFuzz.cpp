// Feeds arbitrary file contents through what a key load does to them, with
// the program's own functions: the text of the file, its line breaks, the
// integer conversion and the key formed from the first 256 lines, all or
// nothing. Every step is checked against an independent reading. How the
// view splits the text into lines is checked against the same reading in
// the window tests, which have a view.
#include "IntegerText.h"
#include "KeyLines.h"
#include "KeyText.h"
#include "ReferenceInteger.h"
#include "ReferenceLines.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? "" : "\n") + lines[i];
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = ReferenceLines(bytes);
    Check(NormaliseLineBreaks(TextOfFile(bytes)) == Joined(lines));

    const auto viewLine = [&lines](std::size_t i) { return ReferenceViewLine(lines, i); };
    for (std::size_t i = 0; i < lines.size(); ++i)
        Check(ParseInteger(viewLine(i)) == ReferenceInteger(viewLine(i)));
    // The whole input as one line as well, so short inputs exercise the syntax directly.
    Check(ParseInteger(bytes) == ReferenceInteger(bytes));

    // The reference key: the low bytes of the first 256 lines' values, unless
    // one of them has none.
    std::vector<std::optional<std::int32_t>> values(KeyLength);
    for (std::size_t i = 0; i < KeyLength; ++i)
        values[i] = ReferenceInteger(viewLine(i));
    const auto bad = std::find(values.begin(), values.end(), std::nullopt);
    const KeyFromLines read = ReadKeyFromLines(viewLine);
    if (bad == values.end()) {
        TKeyTable expected;
        std::transform(values.begin(), values.end(), expected.begin(), [](auto value) { return static_cast<std::uint8_t>(*value & 0xFF); });
        Check(read.key == expected);
    } else {
        Check(!read.key && read.firstBadLine == static_cast<std::size_t>(bad - values.begin()));
    }
    return 0;
}
