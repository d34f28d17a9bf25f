#pragma once

#include <string>
#include <vector>

// Other programs timed from start to exit, as POSIX starts them.

// A run of a program, its output dropped: its wall time, the processor time
// of all its threads (which the machine's other work does not inflate as
// much), and its peak memory.
struct ProcessRun {
    double seconds = 0;
    long peakKiB = 0;
    double processorSeconds = 0;
};

ProcessRun RunProcess(const std::vector<std::string>& arguments);
// The median time and processor time of `runs` runs, and the highest peak.
ProcessRun MedianRun(const std::vector<std::string>& arguments, int runs);

// The machine's load average over the last minute, or -1.
double LoadAverage();
