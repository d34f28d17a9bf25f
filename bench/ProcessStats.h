#pragma once

// What the benchmark reads of its own process, in the way of the system it
// runs on (ProcessStats_unix.cpp, ProcessStats_win.cpp).

// The processor time of all the process's threads: on a machine shared with
// other work it shows what a path costs, where the wall clock also shows
// how long it waited for a core.
double ProcessorSeconds();

// The most memory the process has had resident at once.
long PeakMemoryKiB();

// How much of the process the kernel backed with transparent huge pages, or
// -1 where the system does not say.
long HugePagesKiB();
