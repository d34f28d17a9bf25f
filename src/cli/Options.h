#pragma once

#include "BatchPairs.h"
#include "PairSelection.h"

#include <QString>
#include <QStringList>

#include <optional>

// What a keycmp command line asks for.
struct Options {
    enum Format { Text, Tsv, Json };

    QStringList keys;
    // More names, from a list file (--files-from), after those of the
    // command line; empty for none.
    QString keysFrom;
    // A second set (--against, --against-from): every key of the first
    // against each of these, rather than the first key against the others.
    bool twoSets = false;
    QStringList against;
    QString againstFrom;
    // The lists' names end at NUL bytes rather than at line ends.
    bool nullSeparated = false;
    // Every pair of the keys, rather than the first against each other.
    bool all = false;
    // One slice of the batch's pairs, or all of them.
    std::optional<Shard> shard;
    // Which pairs are written.
    SelectionRule selection;
    bool header = true;
    Format format = Text;
    bool ties = false;
    bool show = false;
    bool progress = false;
    // Where the result list goes, for two keys only; empty for none.
    QString report;
    bool exhaustive = false;
    unsigned threads = 0;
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

// A usage error's text, as keycmp prints it, for exit status 2.
QString UsageError(const QString& message);
// What is wrong with the counts of keys in the first set and the second (0
// without one), once the lists are read; empty when nothing is.
QString KeyCountError(const Options& options, qsizetype first, qsizetype second);
