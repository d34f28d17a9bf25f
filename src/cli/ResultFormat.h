#pragma once

#include "Options.h"
#include "PairResult.h"

#include <QByteArray>
#include <QString>

// One pair's result as keycmp prints it, in the format asked for, with the
// progress lines, the ties and the grid of agreement where asked. Every
// piece ends with a line break; text is UTF-8.

struct PairOutput {
    const QString& key1Name;
    const QString& key2Name;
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
QByteArray FormatHeader(const Options& options, bool partialRun);
QByteArray FormatPair(const Options& options, const PairOutput& pair);
// Whether a file's name can stand in the format: a TSV field holds no tab
// and no line break, and nothing in it is escaped.
bool NameFits(const Options& options, const QString& name);
