#include "ProcessStats.h"

#include <windows.h>
#include <psapi.h>

namespace {

double Seconds(const FILETIME& time)
{
    // In units of 100 ns.
    const ULONGLONG ticks = (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime;
    return static_cast<double>(ticks) * 1e-7;
}

} // namespace

double ProcessorSeconds()
{
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    return Seconds(kernel) + Seconds(user);
}

long PeakMemoryKiB()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}

// Windows gives large pages only to a program holding a privilege, and only
// by asking for them; the benchmark asks for none.
long HugePagesKiB()
{
    return -1;
}
