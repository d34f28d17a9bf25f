#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// A test name that spells out a text of single-byte characters: letters and
// digits as they are, others by name ("Space", "CR", "Nul", "xEF"), joined by
// underscores, so that ctest lists each case by what it reads.
inline std::string ReadableName(std::string_view text)
{
    if (text.empty())
        return "Empty";
    std::string name;
    bool inWord = false;
    for (const char c : text) {
        const unsigned char code = static_cast<unsigned char>(c);
        const bool wordCharacter = (code >= '0' && code <= '9') || (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
        if (wordCharacter && inWord) {
            name += c;
            continue;
        }
        if (!name.empty())
            name += '_';
        inWord = wordCharacter;
        switch (code) {
        case ' ': name += "Space"; break;
        case '\t': name += "Tab"; break;
        case '\r': name += "CR"; break;
        case '\n': name += "LF"; break;
        case '\0': name += "Nul"; break;
        case '+': name += "Plus"; break;
        case '-': name += "Minus"; break;
        case '$': name += "Dollar"; break;
        case '.': name += "Dot"; break;
        default:
            if (wordCharacter) {
                name += c;
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "x%02X", code);
                name += hex;
            }
        }
    }
    return name;
}
