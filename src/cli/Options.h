#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

// What a keycmp command line asks for.
struct Options {
    enum Format { Text, Tsv, Json };

    QStringList keys;
    // Every pair of the keys, rather than the first against each other.
    bool all = false;
    Format format = Text;
    bool ties = false;
    bool show = false;
    bool progress = false;
    // Where the result list goes, for two keys only; empty for none.
    QString report;
    bool exhaustive = false;
    unsigned threads = 0;
    // The keys' entries, 2 to 256.
    std::size_t size = 256;
    // Each key but the first compared as its inverse.
    bool inverse = false;
};

// The options, or else what to print and the exit status: the help or the
// version on standard output with 0, a usage error on standard error with 2.
struct ParsedOptions {
    std::optional<Options> options;
    QString output;
    QString error;
    int status = 0;
};

ParsedOptions ParseOptions(const QStringList& arguments);
