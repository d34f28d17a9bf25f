#pragma once

// POSIX only (Linux's /proc): for the tests of a search that gets fewer
// threads than it asks for.
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline std::size_t ThreadCount()
{
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

// The threads of this process whose real user is its own, which are those
// the kernel counts against the limit: an emulator such as qemu-user keeps
// threads of its own that a change of user does not reach.
inline std::size_t ThreadsOfThisUser()
{
    const std::string uid = "Uid:\t" + std::to_string(::getuid()) + '\t';
    std::size_t count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("Uid:")) {
                count += line.starts_with(uid);
                break;
            }
    }
    return count;
}

// While it lives, this process may start `newThreads` more threads
// (RLIMIT_NPROC). The kernel counts the threads of the whole user, so the
// count is exact under a user of its own (UnprivilegedUser::OfItsOwn); a
// limit of no new thread holds for any user but root, whom no limit binds.
class ThreadLimit {
public:
    explicit ThreadLimit(unsigned newThreads)
    {
        if (::getrlimit(RLIMIT_NPROC, &before_) != 0)
            return;
        const rlimit lowered{static_cast<rlim_t>(ThreadsOfThisUser()) + newThreads, before_.rlim_max};
        active_ = ::setrlimit(RLIMIT_NPROC, &lowered) == 0;
    }
    ~ThreadLimit()
    {
        if (active_)
            ::setrlimit(RLIMIT_NPROC, &before_);
    }
    ThreadLimit(const ThreadLimit&) = delete;
    ThreadLimit& operator=(const ThreadLimit&) = delete;

    bool active() const { return active_; }

private:
    rlimit before_{};
    bool active_ = false;
};
