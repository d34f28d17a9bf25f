/*
 * Characters go to the last line and each break opens another, so even empty input gives one line.
 */
#include "ReferenceLines.h"

std::vector<std::string> ReferenceLines(std::string_view bytes)
{
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            // CR LF counts once: "a\r\nb" gives two lines, "a\n\rb" three.
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back().push_back(bytes[i]);
        }
    }
    return lines;
}

std::string ReferenceViewLine(const std::vector<std::string>& lines, std::size_t index)
{
    return index < lines.size() ? lines[index].substr(0, 4096) : std::string();
}
