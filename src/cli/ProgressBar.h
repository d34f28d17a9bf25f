#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

// A batch's progress on standard error, only where that is a terminal and
// only once the batch has run for a second: the pairs done, of how many, and
// the time left at the rate so far. It is wiped before anything else goes to
// the terminal and when the batch ends.
class ProgressBar {
public:
    explicit ProgressBar(std::uint64_t total);
    ~ProgressBar() { wipe(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void advance(std::uint64_t done);
    void wipe();

private:
    using Clock = std::chrono::steady_clock;
    std::uint64_t total_;
    bool terminal_;
    bool shown_ = false;
    Clock::time_point start_;
    Clock::time_point drawn_;
};
