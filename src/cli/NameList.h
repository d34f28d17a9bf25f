#pragma once

#include <string>
#include <string_view>
#include <vector>

// The names of a list file (--files-from, --against-from), in order: each
// ends at a NUL byte with --null, as find -print0 writes them, and otherwise
// at a line's end, a CR before the LF dropped so that a list written on
// Windows reads alike. Empty names are skipped, a last one unended too.
std::vector<std::string> SplitNameList(std::string_view bytes, bool nullSeparated);
