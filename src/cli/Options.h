#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What a keycmp command line asks for. Names are kept as the system gave
// them: their bytes on POSIX, UTF-8 on Windows (CommandLine.h).
struct Options {
    enum Format { Text, Tsv, Json };

    std::vector<std::string> keys;
    // Every pair of the keys, rather than the first against each other.
    bool all = false;
    Format format = Text;
    bool ties = false;
    bool show = false;
    // The window's p1=... p2=... c=... lines: each pair that beat every
    // pair before it.
    bool improvements = false;
    // Where the result list goes, for two keys only; "-" is standard output.
    std::optional<std::string> report;
    bool exhaustive = false;
    unsigned threads = 0;
    // The bar on standard error; by default only where that is a terminal.
    std::optional<bool> progressBar;
    // The keys' entries, 2 to 256.
    std::size_t size = 256;
    // Each key but the first compared as its inverse.
    bool inverse = false;
};

// The options, or else what to print and the exit status: the help or the
// version on standard output with 0, a usage error on standard error with 2.
struct ParsedOptions {
    std::optional<Options> options;
    std::string output;
    std::string error;
    int status = 0;
};

// `arguments` are the command line's, the program's name first.
ParsedOptions ParseOptions(const std::vector<std::string>& arguments);
