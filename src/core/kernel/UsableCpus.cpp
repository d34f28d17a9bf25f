#include "UsableCpus.h"

#include <charconv>
#include <cstdint>

unsigned CpusOfQuota(std::string_view cpuMax)
{
    std::uint64_t quota = 0, period = 0;
    const char* const end = cpuMax.data() + cpuMax.size();
    const auto [quotaEnd, quotaError] = std::from_chars(cpuMax.data(), end, quota);
    if (quotaError != std::errc() || quotaEnd == end || *quotaEnd != ' ')
        return 0;
    const auto [periodEnd, periodError] = std::from_chars(quotaEnd + 1, end, period);
    if (periodError != std::errc() || period == 0 || quota == 0 || (periodEnd != end && *periodEnd != '\n'))
        return 0;
    // A quota of 1.5 periods keeps two CPUs busy three quarters of the time;
    // two workers then use it whole.
    const std::uint64_t cpus = (quota + period - 1) / period;
    return cpus > 0xFFFF ? 0xFFFF : static_cast<unsigned>(cpus);
}
