// Feeds arbitrary file contents through what a key load does to them:
// cutting at NUL and splitting lines, cutting each line to the length the
// conversion sees, converting the first 256 lines and forming the key,
// all-or-nothing. Every step is checked against an independent reading.
#include "IntegerText.h"
#include "KeyTable.h"
#include "KeyText.h"
#include "ReferenceInteger.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Lines as a person reads the file: ended by CR LF, LF or CR, up to the first NUL.
std::vector<std::string> ReferenceLines(std::string_view bytes)
{
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back().push_back(bytes[i]);
        }
    }
    return lines;
}

std::vector<std::string_view> SplitAtBreaks(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find('\n', begin)) != std::string_view::npos; begin = end + 1)
        lines.push_back(text.substr(begin, end - begin));
    lines.push_back(text.substr(begin));
    return lines;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The key the first 256 lines give, or nothing when one of them is not an integer.
template <class Convert>
std::optional<TKeyTable> KeyOf(const std::vector<std::string_view>& lines, Convert convert)
{
    TKeyTable key{};
    for (std::size_t i = 0; i < KeyLength; ++i) {
        const std::string_view line = i < lines.size() ? lines[i].substr(0, MaxLineLength) : std::string_view();
        const auto value = convert(line);
        if (!value)
            return std::nullopt;
        key[i] = static_cast<std::uint8_t>(*value);
    }
    return key;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = NormaliseLineBreaks(bytes);
    const std::vector<std::string_view> lines = SplitAtBreaks(text);
    const std::vector<std::string> expectedLines = ReferenceLines(bytes);
    Check(lines.size() == expectedLines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        Check(lines[i] == expectedLines[i]);

    for (const std::string_view line : lines)
        Check(ParseInteger(line.substr(0, MaxLineLength)) == ReferenceInteger(line.substr(0, MaxLineLength)));
    // Each line on its own as well, so short inputs exercise the syntax directly.
    Check(ParseInteger(bytes) == ReferenceInteger(bytes));

    const auto key = KeyOf(lines, ParseInteger);
    const auto expectedKey = KeyOf(lines, ReferenceInteger);
    Check(key == expectedKey);
    return 0;
}
