#pragma once

// POSIX only: for the tests that need the kernel to treat them as any user.
#include <sys/types.h>
#include <unistd.h>

// While it lives, a process that runs as root runs as `user` instead, and no
// capability overrides file permissions or the thread limit any more. Root
// gives up its real and effective user and keeps the saved one to take them
// back. A process that is not root stays as it is.
class UnprivilegedUser {
public:
    static constexpr uid_t Nobody = 65534;

    explicit UnprivilegedUser(uid_t user = Nobody) : active_(!wasRoot_ || ::setresuid(user, user, 0) == 0) {}
    ~UnprivilegedUser()
    {
        if (wasRoot_ && active_)
            (void)::setresuid(0, 0, 0);
    }
    UnprivilegedUser(const UnprivilegedUser&) = delete;
    UnprivilegedUser& operator=(const UnprivilegedUser&) = delete;

    // A user that no other process runs as (no account has a number this
    // high), for a limit that counts the threads of the whole user.
    static uid_t OfItsOwn() { return 2'000'000'000 + static_cast<uid_t>(::getpid()); }

    bool active() const { return active_; }
    // Only root can take a user of its own.
    bool wasRoot() const { return wasRoot_; }

private:
    const bool wasRoot_ = ::geteuid() == 0;
    const bool active_;
};
