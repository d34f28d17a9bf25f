#pragma once

// POSIX only (Linux's /proc): for the tests of a search that gets fewer
// threads than it asks for.
#include "UnprivilegedUser.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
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
// count is exact where this process is the user's only one
// (ThreadsCountedAlone); a limit of no new thread holds for any user but
// root, whom no limit binds.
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

// Enters a user namespace of its own for good, the first time it is asked,
// and says whether this process is in one. Linux (from 5.14) counts the
// thread limit's threads by namespace, so there it counts the threads of this
// process alone. Only a process with a single thread can enter one, so a
// program with threads asks before it starts any; and only where the system
// lets users create namespaces. The user is mapped to itself inside, so that
// /proc and getuid() name it as ThreadsOfThisUser expects.
inline bool InUserNamespaceOfItsOwn()
{
    static const bool entered = [] {
        const std::string map = std::to_string(::geteuid()) + ' ' + std::to_string(::geteuid()) + " 1\n";
        if (::unshare(CLONE_NEWUSER) != 0)
            return false;
        const int file = ::open("/proc/self/uid_map", O_WRONLY | O_CLOEXEC);
        const bool mapped = file >= 0 && ::write(file, map.data(), map.size()) == static_cast<ssize_t>(map.size());
        if (file >= 0)
            ::close(file);
        return mapped;
    }();
    return entered;
}

// While it lives, the thread limit counts the threads of this process alone,
// so that a limit of some new threads is exact: as root, whom no limit
// binds, under a user of its own (UnprivilegedUser::OfItsOwn); as any other
// user, in a user namespace of its own (InUserNamespaceOfItsOwn), which it
// does not leave. Where neither can be, inactive.
class ThreadsCountedAlone {
public:
    ThreadsCountedAlone() : active_(user_.wasRoot() ? user_.active() : InUserNamespaceOfItsOwn()) {}
    ThreadsCountedAlone(const ThreadsCountedAlone&) = delete;
    ThreadsCountedAlone& operator=(const ThreadsCountedAlone&) = delete;

    bool active() const { return active_; }

private:
    // Declared first, so that it runs as its user before active_ is set.
    const UnprivilegedUser user_{UnprivilegedUser::OfItsOwn()};
    const bool active_;
};

// Whether ThreadsCountedAlone can be taken here, asked of a child process so
// that this one stays where it is.
inline bool CanCountThreadsAlone()
{
    if (::geteuid() == 0)
        return true;
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(::unshare(CLONE_NEWUSER) == 0 ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
