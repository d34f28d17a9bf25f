#pragma once

#include <cstddef>
#include <string_view>

// The length in bytes of the UTF-8 character at the start of `text`, 1 to 4,
// or 0 where its first bytes are no UTF-8 character: a stray continuation
// byte, an overlong form, a surrogate, a code above U+10FFFF or a sequence
// cut short. A name on POSIX is bytes, which need not be UTF-8 at all.
std::size_t Utf8CharacterLength(std::string_view text);
