#pragma once

#include "Options.h"
#include "PairResult.h"

#include <string>
#include <string_view>

// One pair's result as keycmp prints it, in the format asked for, with the
// window's progress lines, the ties and the grid of agreement where asked.
// Every piece ends with a line break. Names are data: their bytes go out as
// they came in, in text and TSV, and nothing of them is read as a format.

struct PairOutput {
    std::string_view key1Name;
    std::string_view key2Name;
    const SymbolKey& key1;
    const SymbolKey& key2;
    const PairResult& result;
    // Whether any key of the run holds an entry not known.
    bool partialRun = false;
};

// The header line of a format, empty for those without one. TSV and JSON
// give the positions known under the map where a key of the run holds an
// entry not known or keys have other than 256 entries, and only there, so
// that runs of whole 256-entry keys read as they always have.
std::string FormatHeader(const Options& options, bool partialRun);
std::string FormatPair(const Options& options, const PairOutput& pair);
// Whether a file's name can stand in the format: a TSV field holds no tab
// and no line break, and nothing in it is escaped.
bool NameFits(const Options& options, std::string_view name);
