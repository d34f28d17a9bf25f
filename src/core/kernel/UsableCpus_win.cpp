#include "UsableCpus.h"

#include <windows.h>

#include <bit>

unsigned UsableCpuCount()
{
    // A process confined to some CPUs (start /affinity, a job object) has a
    // mask narrower than the system's, within one processor group. A process
    // left unconfined may run on every group's processors from Windows 11
    // on, and GetProcessAffinityMask then returns 0 for its threads in
    // several groups.
    DWORD_PTR process = 0, system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) != 0 && process != 0 && process != system)
        return static_cast<unsigned>(std::popcount(process));
    const DWORD all = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    return all != 0 ? static_cast<unsigned>(all) : 1u;
}
