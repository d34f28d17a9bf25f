#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// A batch's progress on standard error: the pairs done, of how many, and the time left at the rate so far,
// on one line that fits the terminal's width, so that redrawing it never
// wraps. It is wiped before anything else goes to the terminal, when the
// batch ends, and when Ctrl-C, TERM or HUP ends the program.
class ProgressBar {
public:
    // Where the person has not asked for it, it waits for the batch to run
    // a second, so that a short batch does not flash it.
    enum class Showing { Never,
                         AfterASecond,
                         Always };
    ProgressBar(std::uint64_t total, Showing showing);
    ~ProgressBar() { wipe(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void advance(std::uint64_t done);
    void wipe();

private:
    using Clock = std::chrono::steady_clock;
    std::uint64_t total_;
    Showing showing_;
    // The blanks between two carriage returns that wipe what is drawn;
    // empty while nothing is.
    std::string wiping_;
    Clock::time_point start_;
    Clock::time_point drawn_;
};
