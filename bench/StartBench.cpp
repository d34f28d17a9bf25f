// Usage: keycmp_start_bench [runs] [keycmp...]
//
// What a start of keycmp costs, side by side in one run: a static C++
// "hello" (the floor), /bin/true, `keycmp --version` and one pair,
// `keycmp KEY1 KEY2`, their runs taking turns so that all see the same
// load; each program named after the runs (another build of keycmp, an
// earlier one) is timed the same way beside them. Shell loops over files
// start keycmp once a file, so each call pays this start.

#include "ProcessRun.h"
#include "Timing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

void WriteRandomKey(const std::filesystem::path& path, std::mt19937_64& random)
{
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 256; ++i)
        out << random() % 256 << '\n';
}

struct Timed {
    std::string name;
    std::vector<std::string> arguments;
    std::vector<double> seconds;
    std::vector<double> processor;
};

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 201;
    std::printf("keycmp_start_bench: %ld processors online, load average %.1f at the start\n",
                sysconf(_SC_NPROCESSORS_ONLN), LoadAverage());

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("keycmp-start-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::mt19937_64 random(40);
    const std::string key1 = (folder / "id.txt").string(), key2 = (folder / "rev.txt").string();
    WriteRandomKey(key1, random);
    WriteRandomKey(key2, random);

    std::vector<Timed> timed{{"static hello", {STATIC_HELLO_PROGRAM}, {}, {}},
                             {"/bin/true", {"/bin/true"}, {}, {}},
                             {"keycmp --version", {KEYCMP_PROGRAM, "--version"}, {}, {}},
                             {"keycmp KEY1 KEY2", {KEYCMP_PROGRAM, key1, key2}, {}, {}}};
    for (int i = 2; i < argc; ++i)
        timed.push_back({std::string(argv[i]) + " KEY1 KEY2", {argv[i], key1, key2}, {}, {}});
    // A first run of each, untimed, brings its files into the page cache.
    for (const Timed& t : timed)
        RunProcess(t.arguments);
    for (int r = 0; r < runs; ++r)
        for (Timed& t : timed) {
            const ProcessRun run = RunProcess(t.arguments);
            t.seconds.push_back(run.seconds);
            t.processor.push_back(run.processorSeconds);
        }
    std::filesystem::remove_all(folder);

    std::printf("\n== whole process, start to exit, median of %d runs taken by turns\n", runs);
    std::printf("  %-48s %9s %11s %16s\n", "program", "wall ms", "processor", "x static hello");
    const double floor = Median(timed.front().seconds);
    for (const Timed& t : timed)
        std::printf("  %-48s %9.2f %9.2f ms %15.2fx\n", t.name.c_str(), Median(t.seconds) * 1e3,
                    Median(t.processor) * 1e3, Median(t.seconds) / floor);
    std::printf("  load average at the end  %.1f\n", LoadAverage());
    return 0;
}
