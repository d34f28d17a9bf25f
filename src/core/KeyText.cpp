/*
 * Cuts file bytes at the first NUL, makes every line end '\n' and splits the text on that.
 */
#include "KeyText.h"

std::string_view TextOfFile(std::string_view bytes)
{
    return bytes.substr(0, bytes.find('\0'));
}

std::string NormaliseLineBreaks(std::string_view text)
{
    std::string normalised;
    normalised.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            normalised.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            normalised.push_back(c);
        }
    }
    return normalised;
}

std::vector<std::string_view> FirstLines(std::string_view text, std::size_t count)
{
    // The views point into the caller's characters, which must outlive them. With room in count,
    // "a\n" gives "a" and "", and empty text one empty line.
    std::vector<std::string_view> lines;
    while (lines.size() < count) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}
