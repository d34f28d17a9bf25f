#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A second, deliberately different reading of the key-file integer syntax:
// it classifies the whole line first and only then converts it with the
// standard library, so a slip in the program's one-pass parser shows as a
// disagreement.
std::optional<std::int32_t> ReferenceInteger(std::string_view line);
