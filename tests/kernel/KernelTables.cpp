/*
 * Keeps one pair of tables for the kernel tests, fills them with repeatable bytes, plants columns
 * that agree with a row, and gets expected records from the reference path. FillRandom overwrites
 * both tables, so it comes before any PlantColumn, and ReferenceRecords describes the tables as
 * they stand when it is called.
 */
#include "KernelTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

alignas(PermTableAlignment) TPermTable gRows;
alignas(PermTableAlignment) TPermTable gColumns;

std::uint64_t SplitMix(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void Fill(TPermTable& table, std::uint64_t& state, unsigned alphabet)
{
    for (auto& row : table)
        for (std::size_t i = 0; i < KeyLength; i += 8) {
            // One 64-bit draw gives eight entries, lowest byte first, so the row length must be a
            // multiple of 8.
            std::uint64_t bits = SplitMix(state);
            for (std::size_t b = 0; b < 8; ++b, bits >>= 8)
                row[i + b] = static_cast<std::uint8_t>((bits & 0xFF) % alphabet);
        }
}

} // namespace

TPermTable& TestRows() { return gRows; }
TPermTable& TestColumns() { return gColumns; }

void FillRandom(std::uint64_t seed, unsigned alphabet)
{
    // Both fills draw from one running state, so the columns continue the sequence instead of
    // repeating the rows.
    std::uint64_t state = seed;
    Fill(gRows, state, alphabet);
    Fill(gColumns, state, alphabet);
}

void PlantColumn(unsigned row, unsigned column, unsigned differing)
{
    std::memcpy(gColumns[column], gRows[row], KeyLength);
    // With `differing` at 100 the positions are 0, 2, 5 and so on up to 253. They are distinct up
    // to 256; beyond that some repeat, and a second flip would undo the first. At 0 the loop, and
    // with it the division, is skipped.
    for (unsigned n = 0; n < differing; ++n) {
        // Spread the changed positions over the whole row, every chunk of it.
        const unsigned i = n * static_cast<unsigned>(KeyLength) / differing;
        gColumns[column][i] = static_cast<std::uint8_t>(gColumns[column][i] ^ 0x80);
    }
}

std::vector<RowRecords> ReferenceRecords(unsigned first, unsigned count)
{
    std::vector<RowRecords> out(count);
    RowScanner reference(gRows, gColumns, KernelPath::Reference);
    reference.prepare();
    // The reference takes milliseconds per row; two threads halve the wait.
    const unsigned half = count / 2;
    // The threads write separate parts of `out`: for a count of 5, two rows here and three below.
    // The join must come before the return, since the helper uses locals by reference.
    std::thread helper([&] { reference.scanRows(first, half, out.data()); });
    reference.scanRows(first + half, count - half, out.data() + half);
    helper.join();
    return out;
}

void ExpectSameRecords(const RowRecords& expected, const RowRecords& actual, unsigned row)
{
    // A failure leaves only this function, not the calling test, and keeps the loop from comparing
    // records that one side lacks.
    ASSERT_EQ(expected.size, actual.size) << "row " << row;
    for (unsigned i = 0; i < expected.size; ++i) {
        EXPECT_EQ(expected.items[i].column, actual.items[i].column) << "row " << row << " record " << i;
        EXPECT_EQ(expected.items[i].count, actual.items[i].count) << "row " << row << " record " << i;
    }
}
