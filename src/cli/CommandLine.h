#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The command line's arguments, the program's name first, as keycmp keeps
// names: on POSIX the bytes the system passed, whatever their encoding, so
// that a name that is not UTF-8 still opens its file and comes out
// unchanged; on Windows the wide command line in UTF-8, whatever the
// console's code page (CommandLine_unix.cpp, CommandLine_win.cpp).
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// A name so kept, as a path to open.
std::filesystem::path PathOfArgument(const std::string& name);
