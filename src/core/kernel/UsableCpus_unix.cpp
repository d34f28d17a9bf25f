#include "UsableCpus.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

namespace {

// The CPUs of this thread's affinity mask, which every thread it starts
// inherits. The set grows until it holds the kernel's mask, which can name
// more CPUs than cpu_set_t has room for; 0 where the system does not say.
unsigned AffinityCpus()
{
    for (int cpus = CPU_SETSIZE; cpus <= (1 << 20); cpus *= 2) {
        const std::unique_ptr<cpu_set_t, void (*)(cpu_set_t*)> set(CPU_ALLOC(cpus), [](cpu_set_t* s) { CPU_FREE(s); });
        if (!set)
            return 0;
        const std::size_t size = CPU_ALLOC_SIZE(cpus);
        if (::sched_getaffinity(0, size, set.get()) == 0)
            return static_cast<unsigned>(CPU_COUNT_S(size, set.get()));
        if (errno != EINVAL)
            return 0;
    }
    return 0;
}

// The folder of this process's cgroup in the cgroup v2 hierarchy, or an
// empty path where there is none (cgroup v1 alone, no /proc).
std::filesystem::path CgroupFolder()
{
    std::ifstream groups("/proc/self/cgroup");
    std::string group;
    for (std::string line; std::getline(groups, line);)
        if (line.starts_with("0::"))
            group = line.substr(3);
    if (group.empty())
        return {};
    // mountinfo: ID PARENT MAJOR:MINOR ROOT MOUNTPOINT OPTIONS... - TYPE ...
    std::ifstream mounts("/proc/self/mountinfo");
    for (std::string line; std::getline(mounts, line);) {
        const std::size_t dash = line.find(" - ");
        if (dash == std::string::npos || line.compare(dash + 3, 8, "cgroup2 ") != 0)
            continue;
        std::istringstream fields(line.substr(0, dash));
        std::string skip, root, mountPoint;
        fields >> skip >> skip >> skip >> root >> mountPoint;
        // Inside a cgroup namespace the mount's root is the namespace's, and
        // the group is named from there.
        if (root != "/" && group.starts_with(root))
            group.erase(0, root.size());
        return std::filesystem::path(mountPoint) / std::filesystem::path(group).relative_path();
    }
    return {};
}

// The fewest CPUs that a quota of this cgroup or of one above it allows; 0
// where none sets one. Every cgroup up to the hierarchy's root has its
// cgroup.controllers.
unsigned QuotaCpus()
{
    unsigned fewest = 0;
    std::error_code error;
    for (std::filesystem::path folder = CgroupFolder();
         !folder.empty() && std::filesystem::exists(folder / "cgroup.controllers", error);
         folder = folder.parent_path()) {
        std::ifstream file(folder / "cpu.max");
        std::string text;
        if (std::getline(file, text)) {
            const unsigned cpus = CpusOfQuota(text);
            if (cpus != 0 && (fewest == 0 || cpus < fewest))
                fewest = cpus;
        }
        if (folder == folder.parent_path())
            break;
    }
    return fewest;
}

} // namespace

unsigned UsableCpuCount()
{
    unsigned cpus = AffinityCpus();
    if (cpus == 0)
        cpus = std::thread::hardware_concurrency();
    const unsigned quota = QuotaCpus();
    if (quota != 0 && (cpus == 0 || quota < cpus))
        cpus = quota;
    return std::max(cpus, 1u);
}
