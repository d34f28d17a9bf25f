#pragma once

// POSIX only: for the tests of a write that the file-size limit stops.
#include <csignal>
#include <sys/resource.h>

// While it lives, the process may make no file larger than `bytes`
// (RLIMIT_FSIZE), and SIGXFSZ has its default action, as in a program
// started from a shell: a write past the limit ends the process, so a test
// under it fails by its end where the code writes past the limit. Any user
// may lower the limit and raise it again up to the hard limit.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        ::sigaction(SIGXFSZ, &byDefault, &signalBefore_);
        rlimit lowered{};
        if (::getrlimit(RLIMIT_FSIZE, &before_) == 0) {
            lowered = before_;
            lowered.rlim_cur = bytes;
            active_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
        }
    }
    ~FileSizeLimit()
    {
        if (active_)
            ::setrlimit(RLIMIT_FSIZE, &before_);
        ::sigaction(SIGXFSZ, &signalBefore_, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const { return active_; }

private:
    rlimit before_{};
    struct sigaction signalBefore_ {};
    bool active_ = false;
};
