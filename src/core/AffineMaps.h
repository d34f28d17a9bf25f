#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The re-indexings of a key of `size` entries: position i of row r holds
// the key's entry (start + i * step) mod size, for every start 0..size-1 and
// every step coprime to size, so that every row visits each position once.
// Rows go by step, then start: row r has start r mod size and the
// (r / size)-th step in ascending order. For 256 these are the window's
// rows, PermStart and PermStep of PermTable.h.
//
// The maps compose and undo one another (they form a group), so comparing
// any row of key 1 with any row of key 2 gives a count that row 0 of key 1,
// key 1 itself, reaches against some row of key 2: the counts of key 1
// against each row of key 2 are every count there is, for any size.
class AffineMaps {
public:
    // Keys have 2 to 256 entries.
    static constexpr std::size_t SmallestSize = 2;
    static constexpr std::size_t LargestSize = 256;

    // The maps of one size, made once for the whole run.
    static const AffineMaps& OfSize(std::size_t size);

    std::size_t size() const { return size_; }
    std::size_t rows() const { return steps_.size() * size_; }
    const std::vector<std::uint16_t>& steps() const { return steps_; }
    std::size_t start(std::size_t row) const { return row % size_; }
    std::size_t step(std::size_t row) const { return steps_[row / size_]; }
    // The position row r takes to position i.
    std::size_t position(std::size_t row, std::size_t i) const { return (start(row) + i * step(row)) % size_; }
    // For the h-th step: entry i is -(i * step) mod size, so that the start
    // that takes position i to position j is (j + entry i) mod size.
    const std::uint8_t* backOffsets(std::size_t h) const { return backOffsets_.data() + h * size_; }

private:
    explicit AffineMaps(std::size_t size);

    std::size_t size_;
    std::vector<std::uint16_t> steps_;
    std::vector<std::uint8_t> backOffsets_;
};
