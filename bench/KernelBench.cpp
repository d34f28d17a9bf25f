// Usage: keycompare_bench [runs] [reference-rows]
//
// For each workload: the time to build both permutation tables and the
// kernel's side data, then for each kernel path the time of a whole search
// (all 2^30 pairs unless a full agreement ends it) the way the program runs
// it: rows replayed in order from a RowPipeline. The reference path runs only
// its first rows and is scaled to the whole table.

#include "RowPipeline.h"
#include "RowScan.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

alignas(PermTableAlignment) TPermTable gRows;
alignas(PermTableAlignment) TPermTable gColumns;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Outcome {
    std::vector<RowRecord> improvements; // column and count, in search order
    std::vector<unsigned> improvementRows;
    unsigned rowsSearched = 0;
    bool operator==(const Outcome& o) const
    {
        if (improvements.size() != o.improvements.size() || improvementRows != o.improvementRows)
            return false;
        for (std::size_t i = 0; i < improvements.size(); ++i)
            if (improvements[i].column != o.improvements[i].column || improvements[i].count != o.improvements[i].count)
                return false;
        return true;
    }
};

// What the window does with the records: report each pair that beats the
// best so far and stop at the first full agreement.
Outcome Search(const RowScanner& scanner, unsigned rows)
{
    Outcome outcome;
    RowPipeline pipeline(scanner);
    unsigned best = 0;
    for (unsigned row = 0; row < rows; ++row) {
        const RowRecords& records = pipeline.records(row);
        outcome.rowsSearched = row + 1;
        for (unsigned i = 0; i < records.size; ++i)
            if (records.items[i].count > best) {
                best = records.items[i].count;
                outcome.improvements.push_back(records.items[i]);
                outcome.improvementRows.push_back(row);
            }
        if (records.reachedFullAgreement())
            break;
    }
    pipeline.stop();
    return outcome;
}

struct Workload {
    const char* name;
    TKeyTable key1;
    TKeyTable key2;
};

long PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const unsigned referenceRows = argc > 2 ? static_cast<unsigned>(std::clamp(std::atoi(argv[2]), 1, 32768)) : 256;

    AdviseHugePages(gRows, sizeof gRows);
    AdviseHugePages(gColumns, sizeof gColumns);

    std::vector<Workload> workloads(2);
    workloads[0].name = "key1 all 0, key2 all 1";
    workloads[0].key1.fill(0);
    workloads[0].key2.fill(1);
    workloads[1].name = "two random keys";
    std::mt19937_64 random(20240601);
    for (auto& v : workloads[1].key1)
        v = static_cast<std::uint8_t>(random());
    for (auto& v : workloads[1].key2)
        v = static_cast<std::uint8_t>(random());

    const std::vector<KernelPath> paths = AvailableKernelPaths();
    const KernelPath fastest = FastestKernelPath();
    std::printf("kernel paths:");
    for (KernelPath path : paths)
        std::printf(" %s", KernelPathName(path));
    std::printf("\nruns per figure: %d (median), reference: first %u rows scaled to %zu\n\n", runs,
                referenceRows, PermRowCount);

    for (const Workload& workload : workloads) {
        std::printf("== %s\n", workload.name);
        std::vector<double> builds;
        double firstBuild = 0;
        for (int run = 0; run < runs; ++run) {
            const auto start = Clock::now();
            BuildPermTable(workload.key1, gRows);
            BuildPermTable(workload.key2, gColumns);
            RowScanner scanner(gRows, gColumns, fastest);
            scanner.prepare();
            const double t = Seconds(Clock::now() - start);
            if (run == 0)
                firstBuild = t;
            builds.push_back(t);
        }
        std::printf("  build both tables + prepare (%s): %.1f ms (first run %.1f ms)\n",
                    KernelPathName(fastest), Median(builds) * 1e3, firstBuild * 1e3);

        double referenceFull = 0;
        Outcome fastestOutcome;
        {
            RowScanner scanner(gRows, gColumns, fastest);
            scanner.prepare();
            fastestOutcome = Search(scanner, PermRowCount);
        }
        for (KernelPath path : paths) {
            RowScanner scanner(gRows, gColumns, path);
            scanner.prepare();
            const bool slice = path == KernelPath::Reference;
            const unsigned rows = slice ? referenceRows : static_cast<unsigned>(PermRowCount);
            std::vector<double> times;
            Outcome outcome;
            for (int run = 0; run < (slice ? std::min(runs, 3) : runs); ++run) {
                const auto start = Clock::now();
                outcome = Search(scanner, rows);
                times.push_back(Seconds(Clock::now() - start));
            }
            const double scale = static_cast<double>(PermRowCount) / outcome.rowsSearched;
            const double full = Median(times) * (slice ? scale : 1.0);
            if (slice)
                referenceFull = full;
            // Whether this path found the same improvements as the fastest
            // one, over the rows it searched.
            Outcome prefix = fastestOutcome;
            while (!prefix.improvementRows.empty() && prefix.improvementRows.back() >= outcome.rowsSearched) {
                prefix.improvementRows.pop_back();
                prefix.improvements.pop_back();
            }
            const double pairs = static_cast<double>(outcome.rowsSearched) * PermRowCount;
            std::printf("  %-9s full search %8.3f s%s  %6.2f ns/pair/thread  x%-7.1f rows %u, improvements %zu%s%s\n",
                        KernelPathName(path), full, slice ? " (scaled)" : "         ",
                        Median(times) * 2 / pairs * 1e9, referenceFull / full, outcome.rowsSearched,
                        outcome.improvements.size(),
                        outcome.improvements.empty() ? "" : (", last " + std::to_string(outcome.improvements.back().count)).c_str(),
                        outcome == prefix ? "" : "  MISMATCH");
        }
        std::printf("\n");
    }
    std::printf("peak memory (ru_maxrss): %.1f MiB\n", static_cast<double>(PeakRssKiB()) / 1024.0);
    return 0;
}
