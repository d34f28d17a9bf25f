// Prints the kernel paths this processor runs, Reference first, and the one
// the program takes, as "paths: Reference HighwayNEON" and "chosen:
// HighwayNEON". The emulated arm64 runs read it to check that each
// processor they emulate gets the path meant for it.
#include "RowScan.h"

#include <cstdio>

int main()
{
    std::printf("paths:");
    for (KernelPath path : AvailableKernelPaths())
        std::printf(" %s", KernelPathName(path).c_str());
    std::printf("\nchosen: %s\n", KernelPathName(FastestKernelPath()).c_str());
    return 0;
}
