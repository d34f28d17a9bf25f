#include "AffineMaps.h"

#include <array>
#include <mutex>
#include <numeric>
#include <optional>

AffineMaps::AffineMaps(std::size_t size) : size_(size)
{
    for (std::size_t step = 1; step < size; ++step)
        if (std::gcd(step, size) == 1)
            steps_.push_back(static_cast<std::uint16_t>(step));
    backOffsets_.reserve(steps_.size() * size);
    for (const std::size_t step : steps_)
        for (std::size_t i = 0; i < size; ++i)
            backOffsets_.push_back(static_cast<std::uint8_t>((size - i * step % size) % size));
}

const AffineMaps& AffineMaps::OfSize(std::size_t size)
{
    // Each size made at its first call, once for the whole run: a batch of
    // thousands of pairs asks for one size again and again, and all sizes
    // together would be 3.5 MB of offsets.
    static std::array<std::once_flag, LargestSize + 1> made;
    static std::array<std::optional<AffineMaps>, LargestSize + 1> maps;
    std::call_once(made[size], [size] { maps[size].emplace(AffineMaps(size)); });
    return *maps[size];
}
