#pragma once

#include "BatchPairs.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What a keycmp command line asks for. Names are kept as the system gave
// them: their bytes on POSIX, UTF-8 on Windows (CommandLine.h).
struct Options {
    enum Format { Text, Tsv, Json };

    std::vector<std::string> keys;
    // More names, from a list file (--files-from; "-" is standard input),
    // after those of the command line.
    std::optional<std::string> keysFrom;
    // A second set (--against, --against-from): every key of the first
    // against each of these, rather than the first key against the others.
    bool twoSets = false;
    std::vector<std::string> against;
    std::optional<std::string> againstFrom;
    // The lists' names end at NUL bytes rather than at line ends.
    bool nullSeparated = false;
    // Every pair of the keys, rather than the first against each other.
    bool all = false;
    // One slice of the batch's pairs, or all of them.
    std::optional<Shard> shard;
    // Which pairs are written: those whose count reaches minCount, and of
    // those the best (of the batch) or the bestPerKey (of each first key)
    // where one is above 0.
    int minCount = 0;
    std::size_t best = 0;
    std::size_t bestPerKey = 0;
    bool header = true;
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

// A usage error's text, as keycmp prints it, for exit status 2.
std::string UsageError(const std::string& message);
// What is wrong with the counts of keys in the first set and the second (0
// without one), which with a list file are known once it is read; empty
// when nothing is.
std::string KeyCountError(const Options& options, std::size_t first, std::size_t second);
