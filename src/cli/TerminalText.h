#pragma once

#include <string>
#include <string_view>

// Text from files and names made safe to show on a terminal, in keycmp's
// messages: a name or a line of a file may hold any bytes, and a terminal
// acts on some of them (ESC [31m colours it, ESC ] 0; ... BEL sets its
// title). Control characters (C0, DEL, C1) and bytes that are no part of
// UTF-8 become \xHH, HH their value in hex; UTF-8 text stays as it is, so
// a name or a line in UTF-8 reads as written and one in Latin-1 shows its
// bytes rather than wrong characters.
std::string ForTerminal(std::string_view text);

// A quoted line cut to a length one can read in a message: its first
// characters and "...", never cutting a UTF-8 character in two.
std::string Shortened(std::string_view line);
