#pragma once

#include "RowScan.h"

#include <cstdint>
#include <vector>

// Two tables shared by all kernel tests: 16 MiB is too much to build per
// test, and the AVX-512 path keeps one static copy of column data anyway.
TPermTable& TestRows();
TPermTable& TestColumns();

// Fills both tables with independent random bytes below `alphabet` (1..256),
// unlike tables built from keys, so any row or column can hold anything.
void FillRandom(std::uint64_t seed, unsigned alphabet);

// Makes column `column` agree with row `row` in exactly 256 - `differing`
// positions, by copying the row and flipping the top bit of `differing`
// positions spread over its whole length.
void PlantColumn(unsigned row, unsigned column, unsigned differing);

// Records by the reference path, for the rows first .. first + count - 1.
std::vector<RowRecords> ReferenceRecords(unsigned first, unsigned count);

void ExpectSameRecords(const RowRecords& expected, const RowRecords& actual, unsigned row);
