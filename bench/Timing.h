#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

// What every benchmark times with: a steady clock, its durations in seconds,
// and the median of repeated runs, which a busy machine moves less than the
// mean.
using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
