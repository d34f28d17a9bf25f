#pragma once

#include "PermTable.h"

#include <cstdint>
#include <string>
#include <vector>

// The search compares one row of a first table with every row ("column") of a
// second one, in column order, and keeps each count that beats all earlier
// ones. A row's records are the columns whose count beats every earlier
// column of the same row, the first against a floor of 0; they end at the
// first column that agrees in all 256 positions. Whatever best count the
// search holds when it reaches the row, the improvements it reports there are
// exactly the records whose count is above it, so rows can be computed ahead.
struct RowRecord {
    std::uint16_t column;
    std::uint16_t count;
};

struct RowRecords {
    std::uint16_t size = 0;
    RowRecord items[KeyLength + 1];

    bool reachedFullAgreement() const { return size != 0 && items[size - 1].count == KeyLength; }
};

// A way of counting: the plain loop every other path is checked against, the
// byte-compare kernel compiled for one instruction-set target, or the
// hand-written AVX-512 bit planes.
struct KernelPath {
    enum Kind : std::uint8_t { Reference, Highway, Avx512 };
    Kind kind = Reference;
    // The Highway path's target, one of Highway's HWY_* bits; 0 otherwise.
    std::int64_t target = 0;

    KernelPath(Kind k = Reference, std::int64_t t = 0) : kind(k), target(t) {}
    friend bool operator==(const KernelPath&, const KernelPath&) = default;
};

// A name of plain letters, digits and underscores, such as "HighwayAVX2".
std::string KernelPathName(KernelPath path);
// The paths this processor can run, Reference first and the fastest last.
std::vector<KernelPath> AvailableKernelPaths();
KernelPath FastestKernelPath();

// Computes row records of `rows` against `columns` with one kernel path.
// prepare() builds whatever the path keeps beside the tables and must run
// after the tables are filled and before scanRows(); the tables must not
// change until the scanner is done with them. scanRows() may run on several
// threads at once; prepare() must not overlap any scan. A path that keeps
// data beside the tables holds it in static storage shared by all scanners:
// scanRows() on a scanner of that path throws std::logic_error once another
// scanner of the same path has been prepared since.
class RowScanner {
public:
    RowScanner(const TPermTable& rows, const TPermTable& columns, KernelPath path);

    void prepare();
    // Fills out[0 .. count) with the records of rows first .. first + count - 1.
    void scanRows(unsigned first, unsigned count, RowRecords* out) const;
    KernelPath path() const { return path_; }

private:
    const TPermTable& rows_;
    const TPermTable& columns_;
    KernelPath path_;
    // Paths that keep data beside the tables keep it in one static buffer, so
    // only the scanner prepared last may scan; this tells a stale one apart.
    std::uint64_t preparedGeneration_ = 0;
};
