/*
 * Asks the kernel about the calling process itself, through its CPU clock, its resource usage and
 * its entry in /proc.
 */
#include "ProcessStats.h"

#include <sys/resource.h>
#include <time.h>

#include <cstdio>

double ProcessorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long PeakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long HugePagesKiB()
{
    std::FILE* f = std::fopen("/proc/self/smaps_rollup", "r");
    if (f == nullptr)
        return -1;
    char line[256];
    long kib = -1;
    // Other lines fail to match and leave kib at -1; "AnonHugePages:   2048 kB" gives 2048.
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::sscanf(line, "AnonHugePages: %ld kB", &kib) == 1)
            break;
    std::fclose(f);
    return kib;
}
