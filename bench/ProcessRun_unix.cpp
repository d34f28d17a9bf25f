/*
 * Spawns a program, waits for it and turns that child's own resource usage into a ProcessRun, one
 * run after another when a median is wanted.
 */
#include "ProcessRun.h"

#include "Timing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

double SecondsOf(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

} // namespace

ProcessRun RunProcess(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    // The first argument is taken as a path, without a search of PATH; a failed start ends the
    // calling process too.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    // wait4 reports this child alone, where RUSAGE_CHILDREN would add up the times of all children
    // waited for.
    wait4(pid, &status, 0, &usage);
    posix_spawn_file_actions_destroy(&actions);
    return {Seconds(Clock::now() - start), usage.ru_maxrss, SecondsOf(usage.ru_utime) + SecondsOf(usage.ru_stime)};
}

ProcessRun MedianRun(const std::vector<std::string>& arguments, int runs)
{
    std::vector<double> times, processor;
    long peak = 0;
    for (int r = 0; r < runs; ++r) {
        const ProcessRun run = RunProcess(arguments);
        times.push_back(run.seconds);
        processor.push_back(run.processorSeconds);
        peak = std::max(peak, run.peakKiB);
    }
    // Each median is taken by itself, so the two may come from different runs; of four runs it is
    // the third smallest.
    return {Median(times), peak, Median(processor)};
}


double LoadAverage()
{
    double load = -1;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = -1;
        std::fclose(f);
    }
    return load;
}
