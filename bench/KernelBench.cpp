// Usage: keycompare_bench [runs] [reference-rows] [cooldown-seconds] [path...]
//
// For each workload: the time to build both permutation tables and the
// kernel's side data, then for each kernel path the time of a whole search
// (all 2^30 pairs unless a full agreement ends it) the way the program runs
// it: rows replayed in order from a RowPipeline. The reference path is the
// plain port: the scalar loop on one thread, row after row; it runs only its
// first rows and is scaled to the whole table, since each row costs the same.
// Named paths (as listed in the first line) limit the run to them and the
// reference. Where the process may use fewer CPUs than the machine has cores
// (taskset -c 0,1, a container's CPU set or quota), it also times the
// program's path with a worker for each of those CPUs beside one for each
// core, by turns.

#include "ProcessStats.h"
#include "RowPipeline.h"
#include "RowScan.h"
#include "SearchRows.h"
#include "Timing.h"
#include "UsableCpus.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

alignas(PermTableAlignment) TPermTable gRows;
alignas(PermTableAlignment) TPermTable gColumns;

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

// What the window does with the records: the search's own walk over the
// rows, which reports each pair that beats the best so far and stops at the
// first full agreement.
template <class RecordsOfRow>
Outcome Replay(unsigned rows, RecordsOfRow recordsOf)
{
    Outcome outcome;
    SearchRows(
        rows, recordsOf, [&outcome](unsigned row) { outcome.rowsSearched = row + 1; },
        [&outcome](unsigned row, RowRecord record) {
            outcome.improvements.push_back(record);
            outcome.improvementRows.push_back(row);
        });
    return outcome;
}

// The program's way: rows computed ahead by the pipeline's workers.
Outcome Search(const RowScanner& scanner, unsigned rows, unsigned workers = RowPipeline::DefaultWorkers())
{
    RowPipeline pipeline(scanner, workers);
    return Replay(rows, [&pipeline](unsigned row) -> const RowRecords& { return pipeline.records(row); });
}

// The plain port: one thread, each row scanned when the search reaches it.
Outcome SearchOnOneThread(const RowScanner& scanner, unsigned rows)
{
    RowRecords records;
    return Replay(rows, [&](unsigned row) -> const RowRecords& {
        scanner.scanRows(row, 1, &records);
        return records;
    });
}

struct Workload {
    const char* name;
    TKeyTable key1;
    TKeyTable key2;
};

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const unsigned referenceRows = argc > 2 ? static_cast<unsigned>(std::clamp(std::atoi(argv[2]), 1, 32768)) : 64;
    const int cooldown = argc > 3 ? std::max(0, std::atoi(argv[3])) : 10;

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

    std::vector<KernelPath> paths;
    for (KernelPath path : AvailableKernelPaths()) {
        bool named = argc <= 4 || path.kind == KernelPath::Reference;
        for (int a = 4; a < argc; ++a)
            named = named || KernelPathName(path) == argv[a];
        if (named)
            paths.push_back(path);
    }
    const KernelPath fastest = FastestKernelPath();
    std::printf("kernel paths:");
    for (KernelPath path : paths)
        std::printf(" %s", KernelPathName(path).c_str());
    std::printf("\nruns per figure: %d (median); reference: one thread, first %u rows scaled to %zu; "
                "other paths: the pipeline on %u worker threads; x: the reference's time over the path's\n\n",
                runs, referenceRows, PermRowCount, RowPipeline::DefaultWorkers());

    for (const Workload& workload : workloads) {
        // Lets the processor's clock recover from whatever ran before.
        std::this_thread::sleep_for(std::chrono::seconds(cooldown));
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
                    KernelPathName(fastest).c_str(), Median(builds) * 1e3, firstBuild * 1e3);

        Outcome fastestOutcome;
        {
            RowScanner scanner(gRows, gColumns, fastest);
            scanner.prepare();
            fastestOutcome = Search(scanner, PermRowCount);
        }

        // The paths take turns, run after run, so that their ratios are
        // taken under the same conditions even as the machine's load and
        // clock drift.
        std::vector<std::vector<double>> times(paths.size());
        std::vector<std::vector<double>> processorTimes(paths.size());
        std::vector<Outcome> outcomes(paths.size());
        const auto measure = [&](std::size_t p) {
            RowScanner scanner(gRows, gColumns, paths[p]);
            scanner.prepare();
            const bool reference = paths[p].kind == KernelPath::Reference;
            const auto start = Clock::now();
            const double processorStart = ProcessorSeconds();
            outcomes[p] = reference ? SearchOnOneThread(scanner, referenceRows) : Search(scanner, PermRowCount);
            times[p].push_back(Seconds(Clock::now() - start));
            processorTimes[p].push_back(ProcessorSeconds() - processorStart);
        };
        for (int run = 0; run < runs; ++run)
            for (std::size_t p = 0; p < paths.size(); ++p)
                measure(p);

        double referenceFull = 0;
        double referencePerPair = 0;
        for (std::size_t p = 0; p < paths.size(); ++p) {
            const Outcome& outcome = outcomes[p];
            const bool slice = paths[p].kind == KernelPath::Reference;
            const double scale = static_cast<double>(PermRowCount) / outcome.rowsSearched;
            const double full = Median(times[p]) * (slice ? scale : 1.0);
            const double pairs = static_cast<double>(outcome.rowsSearched) * PermRowCount;
            const double perPair = Median(processorTimes[p]) / pairs;
            if (slice) {
                referenceFull = full;
                referencePerPair = perPair;
            }
            // Whether this path found the same improvements as the fastest
            // one, over the rows it searched.
            Outcome prefix = fastestOutcome;
            while (!prefix.improvementRows.empty() && prefix.improvementRows.back() >= outcome.rowsSearched) {
                prefix.improvementRows.pop_back();
                prefix.improvements.pop_back();
            }
            std::printf("  %-15s full search %8.3f s%s x%-6.1f  processor %7.2f ns/pair x%-6.1f  rows %u, improvements %zu%s%s\n",
                        KernelPathName(paths[p]).c_str(), full, slice ? " (scaled)" : "         ", referenceFull / full,
                        perPair * 1e9, referencePerPair / perPair, outcome.rowsSearched,
                        outcome.improvements.size(),
                        outcome.improvements.empty() ? "" : (", last " + std::to_string(outcome.improvements.back().count)).c_str(),
                        outcome == prefix ? "" : "  MISMATCH");
        }
        std::printf("\n");
    }
    // A search confined to some CPUs: its workers against as many as the
    // machine has cores, on the tables of the last workload.
    const unsigned usable = RowPipeline::DefaultWorkers();
    const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    if (usable < cores) {
        std::this_thread::sleep_for(std::chrono::seconds(cooldown));
        std::printf("== %s, on the %u CPUs this process may use (of %u cores)\n", workloads.back().name,
                    UsableCpuCount(), std::thread::hardware_concurrency());
        RowScanner scanner(gRows, gColumns, fastest);
        scanner.prepare();
        // Wall-clock and processor seconds of each count: on a machine busy
        // with other work more threads take a larger share of its CPUs, which
        // the processor time a pair does not count.
        std::vector<double> own, perCore, ownProcessor, perCoreProcessor;
        for (int run = 0; run < runs; ++run)
            for (const unsigned workers : {usable, cores}) {
                const auto start = Clock::now();
                const double processorStart = ProcessorSeconds();
                Search(scanner, PermRowCount, workers);
                (workers == usable ? own : perCore).push_back(Seconds(Clock::now() - start));
                (workers == usable ? ownProcessor : perCoreProcessor).push_back(ProcessorSeconds() - processorStart);
            }
        const double pairs = static_cast<double>(PermRowCount) * PermRowCount;
        std::printf("  %-15s %u workers: full search %8.3f s, processor %6.2f ns/pair\n", KernelPathName(fastest).c_str(),
                    usable, Median(own), Median(ownProcessor) / pairs * 1e9);
        std::printf("  %-15s %u workers: full search %8.3f s, processor %6.2f ns/pair (a worker a core)\n",
                    KernelPathName(fastest).c_str(), cores, Median(perCore), Median(perCoreProcessor) / pairs * 1e9);
        std::printf("  a worker a core over %u workers: full search x%.2f, processor x%.2f\n\n", usable,
                    Median(perCore) / Median(own), Median(perCoreProcessor) / Median(ownProcessor));
    }

    const long hugePages = HugePagesKiB();
    std::printf("peak memory: %.1f MiB, of it on huge pages: %s\n", static_cast<double>(PeakMemoryKiB()) / 1024.0,
                hugePages < 0 ? "none on this system" : (std::to_string(hugePages) + " KiB").c_str());
    return 0;
}
