#include "AffineMaps.h"

#include <algorithm>
#include <numeric>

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
    // About 20,000 steps for all sizes together, made at the first call: a
    // batch of thousands of pairs asks for one size again and again.
    static const std::vector<AffineMaps> all = [] {
        std::vector<AffineMaps> maps;
        maps.reserve(LargestSize + 1);
        for (std::size_t n = 0; n <= LargestSize; ++n)
            maps.push_back(AffineMaps(std::max(n, SmallestSize)));
        return maps;
    }();
    return all[size];
}
