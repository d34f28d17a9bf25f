// Usage: keycmp_bench [runs] [keys]
//
// keycmp's speed, side by side in one run: the ways of counting a pair's
// maps, on one thread, per kind of key, the butterflies on every path the
// processor runs, beside the way chosen before them (the votes, or the sweep
// where values repeat often); the whole process for one pair, and
// its whole search beside the window's search on the same kernel path; one
// key against `keys` files in one folder (10,000 by default); every pair of
// a growing number of keys, with where the time goes, and every pair of
// 1,000 keys in-process on every CPU this process may use, the way chosen
// now beside the way chosen before; and each run's peak memory; keys with
// entries not known beside whole ones, and alphabets of 26 letters one pair
// and every pair of thousands of them at a time. keycmp is the one built
// beside this benchmark.

#include "ButterflyCounts.h"
#include "CoreClock.h"
#include "ExhaustiveCompare.h"
#include "KeyFile.h"
#include "MapCounts.h"
#include "Options.h"
#include "PairResult.h"
#include "ProcessRun.h"
#include "SymbolKeyLines.h"
#include "ResultFormat.h"
#include "RowPipeline.h"
#include "RowScan.h"
#include "TableSearch.h"
#include "Timing.h"
#include "UsableCpus.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

TKeyTable RandomKey(std::mt19937_64& random, unsigned alphabet)
{
    TKeyTable key;
    for (auto& v : key)
        v = static_cast<std::uint8_t>(random() % alphabet);
    return key;
}

double MiB(long kib) { return static_cast<double>(kib) / 1024.0; }

alignas(PermTableAlignment) TPermTable gRows;
alignas(PermTableAlignment) TPermTable gColumns;

// The kernel's way to row 0's records: key 2's whole table, then key 1
// against each of its rows.
unsigned KernelRowZero(const TKeyTable& key1, const TKeyTable& key2)
{
    std::copy(key1.begin(), key1.end(), gRows[0]);
    BuildPermTable(key2, gColumns);
    RowScanner scanner(gRows, gColumns, FastestKernelPath());
    scanner.prepare();
    RowRecords records;
    scanner.scanRows(0, 1, &records);
    return records.size == 0 ? 0 : records.items[records.size - 1].count;
}

// The window's search, as its compare runs it, without the window: both
// tables, the scanner of the fastest path, the row pipeline and the walk.
double WindowSearch(const TKeyTable& key1, const TKeyTable& key2)
{
    const auto start = Clock::now();
    BuildPermTable(key1, gRows);
    BuildPermTable(key2, gColumns);
    TableSearch(gRows, gColumns).run([](unsigned) {}, [](unsigned, RowRecord) {});
    return Seconds(Clock::now() - start);
}

// A random permutation of the `size` letters from 'A' on (of the bytes from
// 'A' on, past Z, for larger sizes), written as one line.
SymbolKey RandomAlphabet(std::mt19937_64& random, std::size_t size)
{
    std::string line;
    for (std::size_t i = 0; i < size; ++i)
        line += static_cast<char>('A' + i);
    std::shuffle(line.begin(), line.end(), random);
    return *ReadSymbolKeyFromLines([&line](std::size_t i) { return i == 0 ? line : std::string(); }, size).key;
}

// The median time of one pair's result, in microseconds.
template <class Compare>
double PairMicroseconds(int runs, Compare&& compare)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        const auto start = Clock::now();
        (void)compare();
        times.push_back(Seconds(Clock::now() - start));
    }
    return Median(times) * 1e6;
}

// The way keycmp chose before the butterflies: the votes up to 2048 pairs of
// equal values, the sweep above.
CountMethod MethodBefore(const TKeyTable& key1, const TKeyTable& key2)
{
    return EqualPairs(key1, key2) <= 2048 ? CountMethod::Votes : CountMethod::Sweep;
}

const char* MethodName(CountMethod method)
{
    switch (method) {
    case CountMethod::Votes: return "votes";
    case CountMethod::Sweep: return "sweep";
    case CountMethod::Butterflies: return "butterflies";
    }
    return "unknown";
}

// A pair's counts and result by one way, as keycmp takes them without ties.
PairResult CountAndResult(const TKeyTable& key1, const TKeyTable& key2, CountMethod method)
{
    MapCounts counts;
    CountMaps(key1, key2, method, counts);
    return ResultFromMapCounts(counts, false);
}

// Every pair of the keys on `threads` threads, each pair's counts and result
// by `compare`: the wall time.
template <class Compare>
double AllPairsInProcess(const std::vector<TKeyTable>& keys, unsigned threads, Compare compare)
{
    std::atomic<std::size_t> next{0};
    std::atomic<unsigned> checksum{0};
    const auto start = Clock::now();
    const auto work = [&] {
        unsigned sum = 0;
        for (std::size_t i; (i = next.fetch_add(1)) < keys.size();)
            for (std::size_t j = i + 1; j < keys.size(); ++j)
                sum += compare(keys[i], keys[j]).bestCount;
        checksum += sum;
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& thread : pool)
        thread.join();
    return Seconds(Clock::now() - start);
}

void WriteKey(const std::filesystem::path& path, const TKeyTable& key)
{
    std::ofstream file(path, std::ios::binary);
    for (const std::uint8_t v : key)
        file << static_cast<unsigned>(v) << "\r\n";
}


} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const int keyCount = argc > 2 ? std::max(1000, std::atoi(argv[2])) : 10000;
    const std::string keycmp = KEYCMP_PROGRAM;
    std::printf("keycmp_bench: %ld processors online, load average %.1f at the start; keycmp threads %u; kernel path %s\n",
                sysconf(_SC_NPROCESSORS_ONLN), LoadAverage(), UsableCpuCount(),
                KernelPathName(FastestKernelPath()).c_str());

    const double hz = CoreClockHz(100);
    std::printf("core clock (dependent adds) %.2f GHz; butterfly paths:", hz / 1e9);
    for (const ButterflyPath path : AvailableButterflyPaths())
        std::printf(" %s", ButterflyPathName(path));
    std::printf(" (the last one keycmp's)\n");

    std::mt19937_64 random(35);
    std::printf("\n== counting every map of one pair and its result, one thread, median of %d, microseconds\n", 10 * runs);
    std::printf("  %-30s %7s %8s %8s %8s", "keys", "equal", "votes", "sweep", "row 0");
    for (const ButterflyPath path : AvailableButterflyPaths())
        std::printf(" %9s", ButterflyPathName(path));
    std::printf("  %-12s %-7s %s\n", "chosen", "before", "before / chosen");
    struct Kind {
        const char* name;
        TKeyTable key1, key2;
    };
    std::vector<Kind> kinds;
    for (const auto& [name, alphabet] : {std::pair{"random bytes", 256u}, {"values below 64", 64u}, {"values below 16", 16u},
                                         {"values below 4", 4u}, {"all one value", 1u}})
        kinds.push_back({name, RandomKey(random, alphabet), RandomKey(random, alphabet)});
    // Few values in common, where the votes win; a key against a
    // re-indexing of itself (a count of 256); two values (tens of thousands
    // of ties).
    {
        TKeyTable low = RandomKey(random, 128), high = RandomKey(random, 128);
        for (auto& v : high)
            v = static_cast<std::uint8_t>(v + 128);
        for (std::size_t i = 0; i < 12; ++i)
            high[i * 20] = low[i * 7];
        kinds.push_back({"12 values shared once", low, high});
        const TKeyTable key = RandomKey(random, 256);
        TKeyTable reindexed;
        for (std::size_t i = 0; i < KeyLength; ++i)
            reindexed[i] = key[(77 + i * 201) & 0xFF];
        kinds.push_back({"a key and its re-indexing", key, reindexed});
        kinds.push_back({"values below 2", RandomKey(random, 2), RandomKey(random, 2)});
    }
    const auto medianMicroseconds = [&](auto count) {
        std::vector<double> times;
        for (int r = 0; r < 10 * runs; ++r) {
            const auto start = Clock::now();
            count();
            times.push_back(Seconds(Clock::now() - start));
        }
        return Median(times) * 1e6;
    };
    std::vector<std::pair<ButterflyPath, double>> randomPairByPath;
    for (const Kind& kind : kinds) {
        const double votes = medianMicroseconds([&] { (void)CountAndResult(kind.key1, kind.key2, CountMethod::Votes); });
        const double sweep = medianMicroseconds([&] { (void)CountAndResult(kind.key1, kind.key2, CountMethod::Sweep); });
        const double kernel = medianMicroseconds([&] { (void)KernelRowZero(kind.key1, kind.key2); });
        std::printf("  %-30s %7zu %8.1f %8.1f %8.1f", kind.name, EqualPairs(kind.key1, kind.key2), votes, sweep, kernel);
        double butterflies = 0;
        for (const ButterflyPath path : AvailableButterflyPaths()) {
            butterflies = medianMicroseconds([&] {
                ButterflyCounts counts;
                CountByButterflies(kind.key1, kind.key2, path, counts);
                (void)ResultFromButterflyCounts(counts, kind.key1, kind.key2, false);
            });
            std::printf(" %9.2f", butterflies);
            if (&kind == &kinds.front())
                randomPairByPath.emplace_back(path, butterflies);
        }
        const CountMethod chosen = CheaperCountMethod(kind.key1, kind.key2), before = MethodBefore(kind.key1, kind.key2);
        const double chosenTime = chosen == CountMethod::Votes ? votes : butterflies;
        std::printf("  %-12s %-7s x%.1f\n", MethodName(chosen), MethodName(before),
                    (before == CountMethod::Votes ? votes : sweep) / chosenTime);
    }
    // Where a random pair's time goes: the counts alone, by each path, and
    // the result taken from them, from the steps' largest counts as keycmp
    // takes it, beside every count made exact and read (CountByButterflies
    // into MapCounts and ResultFromMapCounts, the same for every way of
    // counting).
    if (hz > 0) {
        const Kind& pair = kinds.front();
        ButterflyCounts counts;
        MapCounts exact;
        for (const auto& [path, microseconds] : randomPairByPath) {
            // The fastest call too, which the machine's other work can only
            // slow: a floor beside the median.
            std::vector<double> alone;
            for (int r = 0; r < 100 * runs; ++r) {
                const auto start = Clock::now();
                CountByButterflies(pair.key1, pair.key2, path, counts);
                alone.push_back(Seconds(Clock::now() - start));
            }
            const double everyCount = medianMicroseconds([&] {
                CountByButterflies(pair.key1, pair.key2, path, exact);
                (void)ResultFromMapCounts(exact, false);
            });
            std::printf("  random bytes by %-8s %6.0f cycles a pair (%.2f us at %.2f GHz; every count exact and read "
                        "%6.0f, x%.2f); the counts alone %6.0f cycles, fastest of %d %6.0f\n",
                        ButterflyPathName(path), microseconds * 1e-6 * hz, microseconds, hz / 1e9, everyCount * 1e-6 * hz,
                        everyCount / microseconds, Median(alone) * hz, 100 * runs,
                        *std::min_element(alone.begin(), alone.end()) * hz);
        }
        const double fromMaxima =
            medianMicroseconds([&] { (void)ResultFromButterflyCounts(counts, pair.key1, pair.key2, false); });
        const double fromEvery = medianMicroseconds([&] { (void)ResultFromMapCounts(exact, false); });
        std::printf("  the result from the counts alone: from the steps' largest %6.0f cycles (%.2f us), from every count "
                    "%6.0f (%.2f us), x%.1f\n",
                    fromMaxima * 1e-6 * hz, fromMaxima, fromEvery * 1e-6 * hz, fromEvery, fromEvery / fromMaxima);
    }

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("keycmp-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::vector<std::string> names;
    for (int k = 0; k < keyCount; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "k%05d.txt", k);
        WriteKey(folder / name, RandomKey(random, 256));
        names.push_back((folder / name).string());
    }

    std::printf("\n== one pair, whole process, median of %d\n", runs);
    const ProcessRun one = MedianRun({keycmp, names[0], names[1]}, runs);
    std::printf("  keycmp KEY1 KEY2                         %8.1f ms   peak %.1f MiB\n", one.seconds * 1e3, MiB(one.peakKiB));
    // The whole search and the window's take turns, on the same two keys,
    // so that their ratio is taken under the same load.
    const TKeyTable key1 = ReadKeyFile(names[0]), key2 = ReadKeyFile(names[1]);
    std::vector<double> exhaustive, window;
    long exhaustivePeak = 0;
    for (int r = 0; r < std::max(3, runs / 2); ++r) {
        const ProcessRun run = RunProcess({keycmp, "--exhaustive", names[0], names[1]});
        exhaustive.push_back(run.seconds);
        exhaustivePeak = std::max(exhaustivePeak, run.peakKiB);
        window.push_back(WindowSearch(key1, key2));
    }
    std::printf("  keycmp --exhaustive KEY1 KEY2            %8.3f s    peak %.1f MiB\n", Median(exhaustive), MiB(exhaustivePeak));
    std::printf("  the window's search, same path, in-process %6.3f s    --exhaustive / window x%.2f\n", Median(window),
                Median(exhaustive) / Median(window));

    std::printf("\n== batches, whole process, median of %d\n", std::max(3, runs / 3));
    std::vector<std::string> against{keycmp, "--format", "tsv"};
    against.insert(against.end(), names.begin(), names.end());
    const ProcessRun many = MedianRun(against, std::max(3, runs / 3));
    std::printf("  one key against %d keys in one folder  %8.3f s    processor %.2f s   peak %.1f MiB\n", keyCount - 1,
                many.seconds, many.processorSeconds, MiB(many.peakKiB));
    for (const int n : {125, 250, 500, 1000}) {
        std::vector<std::string> all{keycmp, "--all", "--format", "tsv"};
        all.insert(all.end(), names.begin(), names.begin() + n);
        const ProcessRun run = MedianRun(all, n == 1000 ? 3 : std::max(3, runs / 3));
        const double pairs = n * (n - 1) / 2.0;
        std::printf("  --all over %4d keys (%6.0f pairs)        %8.3f s    %6.2f us a pair   processor %7.2f s   peak %.1f MiB\n",
                    n, pairs, run.seconds, run.seconds / pairs * 1e6, run.processorSeconds, MiB(run.peakKiB));
    }

    // Where the time of --all goes, on one thread, for 1,000 keys.
    std::printf("\n== --all over 1000 keys, one thread, in-process, by part\n");
    const int n = 1000;
    std::vector<TKeyTable> keys;
    auto start = Clock::now();
    for (int k = 0; k < n; ++k)
        keys.push_back(ReadKeyFile(names[static_cast<std::size_t>(k)]));
    const double reading = Seconds(Clock::now() - start);
    Options tsv;
    tsv.format = Options::Tsv;
    const std::string name1 = "a.txt", name2 = "b.txt";
    const SymbolKey shown1 = SymbolKeyOf(keys[0]), shown2 = SymbolKeyOf(keys[1]);
    double counting = 0, formatting = 0;
    std::size_t bytes = 0;
    for (int i = 0; i < 100; ++i)
        for (int j = i + 1; j < n; ++j) {
            start = Clock::now();
            const PairResult result = ComparePair(keys[static_cast<std::size_t>(i)], keys[static_cast<std::size_t>(j)], false);
            const auto counted = Clock::now();
            bytes += static_cast<std::size_t>(FormatPair(tsv, {name1, name2, shown1, shown2, result}).size());
            counting += Seconds(counted - start);
            formatting += Seconds(Clock::now() - counted);
        }
    // The way chosen before, over the same pairs in a loop of its own, so
    // that neither way finds the other's data in the caches.
    start = Clock::now();
    for (int i = 0; i < 100; ++i)
        for (int j = i + 1; j < n; ++j) {
            const TKeyTable &first = keys[static_cast<std::size_t>(i)], &second = keys[static_cast<std::size_t>(j)];
            (void)CountAndResult(first, second, MethodBefore(first, second));
        }
    const double countingBefore = Seconds(Clock::now() - start);
    const double sampled = 100 * (2.0 * n - 101) / 2;
    const double scale = n * (n - 1) / 2.0 / sampled;
    std::printf("  reading the 1000 files   %8.3f s\n", reading);
    std::printf("  counting and the result  %8.3f s   (%.2f us a pair, %.0f pairs timed)\n", counting * scale,
                counting / sampled * 1e6, sampled);
    std::printf("  the same, as before      %8.3f s   (%.2f us a pair; before / now x%.1f)\n", countingBefore * scale,
                countingBefore / sampled * 1e6, countingBefore / counting);
    std::printf("  formatting TSV           %8.3f s   (%.2f us a pair, %zu bytes; %.0f %% of a pair's counting and formatting)\n",
                formatting * scale, formatting / sampled * 1e6, bytes, 100 * formatting / (formatting + counting));

    // The whole --all of 1,000 keys in-process on as many threads as keycmp
    // takes (one for each CPU the process may use, up to 16), the way chosen
    // now and before by turns.
    const unsigned cpus = RowPipeline::DefaultWorkers();
    const std::vector<ButterflyPath> paths = AvailableButterflyPaths();
    std::vector<double> now, before;
    std::vector<std::vector<double>> byPath(paths.size());
    for (int r = 0; r < 3; ++r) {
        now.push_back(AllPairsInProcess(keys, cpus, [](const TKeyTable& a, const TKeyTable& b) { return ComparePair(a, b, false); }));
        before.push_back(AllPairsInProcess(
            keys, cpus, [](const TKeyTable& a, const TKeyTable& b) { return CountAndResult(a, b, MethodBefore(a, b)); }));
        for (std::size_t p = 0; p < paths.size(); ++p)
            byPath[p].push_back(AllPairsInProcess(keys, cpus, [path = paths[p]](const TKeyTable& a, const TKeyTable& b) {
                ButterflyCounts counts;
                CountByButterflies(a, b, path, counts);
                return ResultFromButterflyCounts(counts, a, b, false);
            }));
    }
    std::printf("\n== every pair of 1000 keys, in-process on %u threads, as keycmp runs it, median of 3\n", cpus);
    std::printf("  counts and result, chosen now    %8.3f s   (%.2f us a pair)\n", Median(now), Median(now) / 499500 * 1e6);
    std::printf("  counts and result, as before     %8.3f s   before / now x%.1f\n", Median(before), Median(before) / Median(now));
    for (std::size_t p = 0; p < paths.size(); ++p)
        std::printf("  butterflies by %-8s for all   %8.3f s   before / this x%.1f\n", ButterflyPathName(paths[p]),
                    Median(byPath[p]), Median(before) / Median(byPath[p]));

    // Keys of 256 with entries not known, counted as two whole keys whose
    // unknown entries hold values the other key never knows, against the
    // same keys whole.
    std::printf("\n== keys of 256 with 16 entries not known beside whole ones, one thread, median of %d, microseconds\n", 10 * runs);
    std::printf("  %-34s %9s %9s %9s\n", "keys", "whole", "partial", "partial/whole");
    for (const auto& kind : kinds) {
        const TKeyTable& first = kind.key1;
        const TKeyTable& second = kind.key2;
        SymbolKey partial2 = SymbolKeyOf(second);
        for (std::size_t i = 240; i < KeyLength; ++i)
            partial2.known[i] = false;
        const SymbolKey whole1 = SymbolKeyOf(first);
        const double whole = PairMicroseconds(10 * runs, [&] { return ComparePair(first, second, false); });
        const double part = PairMicroseconds(10 * runs, [&] { return CompareKeys(whole1, partial2, false); });
        std::printf("  %-34s %9.1f %9.1f %9.2fx\n", kind.name, whole, part, part / whole);
    }

    std::printf("\n== alphabets of 26 letters (312 maps a pair)\n");
    std::vector<SymbolKey> alphabets;
    for (int k = 0; k < keyCount; ++k)
        alphabets.push_back(RandomAlphabet(random, 26));
    std::printf("  one pair, one thread, median of %d         %8.3f us\n", 100 * runs,
                PairMicroseconds(100 * runs, [&] { return CompareKeys(alphabets[0], alphabets[1], false); }));
    const std::filesystem::path letters = folder / "letters";
    std::filesystem::create_directories(letters);
    std::vector<std::string> alphabetNames;
    for (int k = 0; k < keyCount; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "a%05d.txt", k);
        std::ofstream(letters / name, std::ios::binary) << SymbolLine(alphabets[static_cast<std::size_t>(k)]) << "\n";
        alphabetNames.push_back((letters / name).string());
    }
    for (const int count : {1000, keyCount}) {
        std::vector<std::string> all{keycmp, "--all", "--size", "26", "--format", "tsv"};
        all.insert(all.end(), alphabetNames.begin(), alphabetNames.begin() + count);
        const ProcessRun run = MedianRun(all, count == keyCount ? 1 : 3);
        const double pairs = count * (count - 1) / 2.0;
        std::printf("  --all --size 26 over %5d alphabets (%9.0f pairs) %8.3f s   %6.3f us a pair   processor %7.2f s   peak %.1f MiB\n",
                    count, pairs, run.seconds, run.seconds / pairs * 1e6, run.processorSeconds, MiB(run.peakKiB));
    }
    std::printf("  load average at the end  %.1f\n", LoadAverage());
    std::filesystem::remove_all(folder);
    return 0;
}
