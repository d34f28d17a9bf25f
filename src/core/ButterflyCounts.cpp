/*
 * Counts the agreements of two keys under every map, by running the butterfly passes built for one
 * vector width. The caller names a path, which is checked against the processor and then
 * dispatched; the passes leave a byte modulo 256 for each map and an exact maximum for each step.
 * StepCounts widens one step's bytes to exact counts, and the MapCounts overload does that for
 * every step in turn. What the processor can run is found once and then shared by all threads.
 */
#include "ButterflyCounts.h"

#include "ButterflyPaths.h"

#include <stdexcept>

namespace {

#if KEYCORE_X86_64_PATHS
// GCC's own check, which also asks whether the system saves the wider
// registers; no library needs loading for it. Once, for every thread.
struct X86Features {
    bool avx2, avx512;
    X86Features()
    {
        __builtin_cpu_init();
        avx2 = __builtin_cpu_supports("avx2");
        avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
            && __builtin_cpu_supports("avx512vbmi");
    }
};

const X86Features& Features()
{
    static const X86Features features;
    return features;
}
#endif

bool CpuRuns(ButterflyPath path)
{
    switch (path) {
    case ButterflyPath::Portable:
        return true;
#if KEYCORE_X86_64_PATHS
    case ButterflyPath::Avx2:
        return Features().avx2;
    case ButterflyPath::Avx512:
        return Features().avx512;
#else
    case ButterflyPath::Avx2:
    case ButterflyPath::Avx512:
        return false;
#endif
    }
    // Only a value outside the enumerators gets here; it counts as not runnable, so
    // CountByButterflies throws for it.
    return false;
}

} // namespace

const char* ButterflyPathName(ButterflyPath path)
{
    switch (path) {
    case ButterflyPath::Portable: return "Portable";
    case ButterflyPath::Avx2: return "Avx2";
    case ButterflyPath::Avx512: return "Avx512";
    }
    return "Unknown";
}

std::vector<ButterflyPath> AvailableButterflyPaths()
{
    std::vector<ButterflyPath> paths;
    // The order matters: FastestButterflyPath takes the last entry that runs, so a new path
    // belongs here by its speed.
    for (const ButterflyPath path : {ButterflyPath::Portable, ButterflyPath::Avx2, ButterflyPath::Avx512})
        if (CpuRuns(path))
            paths.push_back(path);
    return paths;
}

ButterflyPath FastestButterflyPath()
{
    // The list is never empty, since CpuRuns accepts Portable everywhere.
    static const ButterflyPath fastest = AvailableButterflyPaths().back();
    return fastest;
}

void CountByButterflies(const TKeyTable& key1, const TKeyTable& key2, ButterflyPath path, ButterflyCounts& counts)
{
    // Checked before the dispatch, as a path's wider instructions would fault on a processor
    // without them.
    if (!CpuRuns(path))
        throw std::invalid_argument("this processor cannot run the requested butterfly path");
    switch (path) {
    case ButterflyPath::Portable:
        keycore_butterfly::portable::CountMaps(key1.data(), key2.data(), counts.modulo256.data(), counts.maxima.data());
        break;
#if KEYCORE_X86_64_PATHS
    case ButterflyPath::Avx2:
        keycore_butterfly::avx2::CountMaps(key1.data(), key2.data(), counts.modulo256.data(), counts.maxima.data());
        break;
    case ButterflyPath::Avx512:
        keycore_butterfly::avx512::CountMaps(key1.data(), key2.data(), counts.modulo256.data(), counts.maxima.data());
        break;
#else
    // Not reached: CpuRuns has already refused both paths on this architecture.
    case ButterflyPath::Avx2:
    case ButterflyPath::Avx512:
        break;
#endif
    }
}

// The keys must be the ones counted, as they tell a wrapped 256 from a true 0. With both keys 0,
// 1, ... 255 and step 0, every byte is 0: start 0 finds key2[0] equal to key1[0] and becomes 256,
// start 1 compares 1 with 0 and stays 0.
void StepCounts(const ButterflyCounts& counts, const TKeyTable& key1, const TKeyTable& key2, std::size_t step,
                std::uint16_t* to)
{
    const std::uint8_t* const from = counts.modulo256.data() + step * KeyLength;
    for (std::size_t start = 0; start < KeyLength; ++start)
        to[start] = from[start];
    // A step of a full agreement holds counts of 0 and 256 alike as 0: a
    // start is 256 exactly where position 0 agrees, since every other count
    // lies in 0..255.
    if (counts.maxima[step] == KeyLength)
        for (std::size_t start = 0; start < KeyLength; ++start)
            if (from[start] == 0 && key2[start] == key1[0])
                to[start] = KeyLength;
}

void CountByButterflies(const TKeyTable& key1, const TKeyTable& key2, ButterflyPath path, MapCounts& counts)
{
    ButterflyCounts butterflies;
    CountByButterflies(key1, key2, path, butterflies);
    for (std::size_t step = 0; step < butterflies.maxima.size(); ++step)
        StepCounts(butterflies, key1, key2, step, counts.data() + step * KeyLength);
}
