/*
 * Walks text one UTF-8 character at a time, to escape it or to cut it. Utf8CharacterLength gives 0
 * where no character starts, and both walks then step over a single byte, so they advance on any
 * input.
 */
#include "TerminalText.h"

#include "Utf8.h"

namespace {

// A line of a binary file can be 4096 bytes of noise.
constexpr std::size_t QuotedLength = 60;

// Expects one whole character, not empty. A two-byte control such as C2 9B counts too, and
// ForTerminal then escapes both its bytes, as \xC2\x9B.
bool IsControl(std::string_view character)
{
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1)
        return lead < 0x20 || lead == 0x7F;
    // U+0080 to U+009F.
    return character.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
}

void AppendEscaped(std::string& out, std::string_view bytes)
{
    constexpr char hex[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out.append("\\x").append(1, hex[byte >> 4]).append(1, hex[byte & 0xF]);
    }
}

} // namespace

std::string ForTerminal(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = Utf8CharacterLength(text);
        const std::string_view character = text.substr(0, length == 0 ? 1 : length);
        if (length == 0 || IsControl(character))
            AppendEscaped(out, character);
        else
            out.append(character);
        text.remove_prefix(character.size());
    }
    return out;
}

std::string Shortened(std::string_view line)
{
    if (line.size() <= QuotedLength)
        return std::string(line);
    std::size_t end = 0;
    // The limit is in bytes and is tested before each character, so the last may run past it: a
    // three-byte character starting at byte 59 of a 100-byte line puts the cut at 62.
    while (end < QuotedLength) {
        const std::size_t length = Utf8CharacterLength(line.substr(end));
        end += length == 0 ? 1 : length;
    }
    return std::string(line.substr(0, end)) + "...";
}
