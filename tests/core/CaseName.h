#pragma once

#include <cctype>
#include <cstdio>
#include <string>

// A test name that spells out the bytes of a case, so that a failing case
// says which one it is: runs of letters and digits as they are, other
// bytes by name or hex code, joined by underscores ("Space_Space_7",
// "1_Cr_Lf_2", "xEF_xBB_xBF_1"); an empty text is "Empty".
inline std::string SpelledCaseName(const std::string& bytes)
{
    std::string name;
    bool inWord = false;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 && byte < 0x80) {
            if (!inWord && !name.empty())
                name += '_';
            name += c;
            inWord = true;
            continue;
        }
        if (!name.empty())
            name += '_';
        inWord = false;
        switch (c) {
        case ' ': name += "Space"; break;
        case '\t': name += "Tab"; break;
        case '\r': name += "Cr"; break;
        case '\n': name += "Lf"; break;
        case '\0': name += "Nul"; break;
        case '+': name += "Plus"; break;
        case '-': name += "Minus"; break;
        case '$': name += "Dollar"; break;
        case '.': name += "Dot"; break;
        default: {
            char hex[4];
            std::snprintf(hex, sizeof hex, "x%02X", byte);
            name += hex;
        }
        }
    }
    return name.empty() ? "Empty" : name;
}
