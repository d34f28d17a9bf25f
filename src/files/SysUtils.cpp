/*
 * Converts single-byte text to UTF-8 and builds the error for a line that is not an integer,
 * converting the line for the message only.
 */
#include "SysUtils.h"

namespace {

// The one home of the wording; a line is any text, never a format.
constexpr char InvalidIntegerEnd[] = "' is not a valid integer value";

} // namespace

std::string Latin1ToUtf8(std::string_view text)
{
    std::string utf8;
    utf8.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, a byte from 0x80 up would be negative and pass for ASCII below.
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            utf8 += c;
        } else {
            // Two bytes reach up to 0xFF: 0xE9 becomes 0xC3 0xA9.
            utf8 += static_cast<char>(0xC0 | code >> 6);
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

std::string InvalidIntegerText(std::string_view line)
{
    std::string text(1, '\'');
    return text.append(line).append(InvalidIntegerEnd);
}

Exception InvalidIntegerError(std::string_view line, std::size_t index)
{
    return Exception(InvalidIntegerText(Latin1ToUtf8(line)), {index, std::string(line), {}});
}
