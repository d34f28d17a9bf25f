#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A second, deliberately plain reading of a file's lines, as a person reads
// them: up to the first NUL byte, each line ended by CR LF, a lone LF or a
// lone CR; a break at the very end leaves an empty last line.
std::vector<std::string> ReferenceLines(std::string_view bytes);

// Line `index` of those as a key's view must hand it out: at most 4096
// characters, and empty past the last line.
std::string ReferenceViewLine(const std::vector<std::string>& lines, std::size_t index);
