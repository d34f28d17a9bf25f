#pragma once

#include <string_view>

// The CPUs this process may run on: those of its affinity mask (taskset, a
// container's CPU set, a job's processor mask), and no more than its cgroup's
// CPU quota allows where one is set. At least 1. The machine's core count
// (std::thread::hardware_concurrency) overstates it there, and a search that
// starts a worker for each core then runs several workers on each CPU it has.
unsigned UsableCpuCount();

// The CPUs that a cgroup's cpu.max ("QUOTA PERIOD", in microseconds) lets a
// process keep busy: the quota over the period, rounded up; 0 where the
// text sets no quota ("max ...") or is no such text.
unsigned CpusOfQuota(std::string_view cpuMax);
